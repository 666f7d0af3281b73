/*
 * Runs the compose-and-pay screen for a new mission. The inputs are made once, wait in a hidden
 * holder, and move into their row's cell when that cell is first made; draft() reads them back
 * whenever the total or the checks need them. Every end of editing, stepper tap and school choice
 * recounts the total through SendMissionRules. Publishing checks the draft, freezes it with the
 * chosen school ids, uploads any pictures, sends the mission and, given an id in the answer, opens
 * the payment screen; m_publishing blocks a second publication and school choosing until the
 * answer or a failure clears it.
 */
#include "missions/SendMissionViewController.h"

#include "missions/ChooseSchoolViewChotroller.h"
#include "missions/SendMissionPictureStrip.h"
#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/device/CameraPermission.h"
#include "platform/device/CameraPicker.h"
#include "platform/device/PhotoPicker.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Background.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/GetData.h"
#include "shell/GetUrl.h"
#include "shell/ScreenRegistry.h"
#include "shell/UploadImageTool.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/Customkongjian.h"
#include "shell/widgets/ImageHelper.h"

#include <QFontMetricsF>
#include <QJsonValue>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcSendMission, "quillora.missions.send")

const char* const kSendPath = "v3/vkt/api/send_mission";
const char* const kNotice = "严禁发布虚假，任务的佣金金额跟任务实际任务不一致信息，否则将进行封号处理，同时佣金不退。";
constexpr double kToastSeconds = 1.0;
// The line under a stepper's value and unit.
constexpr int kStepperValueLine = 60;

// Colours are given as "#rrggbb" text and read by getColor.
QColor hex(const char* text)
{
    return getColor(QString::fromLatin1(text));
}

void addLine(QWidget* parent, const QRect& frame)
{
    colouredView(parent, frame, hex("#e2e2e2"));
}

// Labels are shown right away, since they may be added to a parent already on screen.
Label* addLabel(QWidget* parent, const QRectF& frame, const QString& text, double fontSize, const QColor& color)
{
    Label* label = Customkongjian::createLableWithFrame(frame, text, fontSize, color, 1, false, false, 0, parent);
    label->show();
    return label;
}

}  // namespace

SendMissionViewController::SendMissionViewController() = default;

SendMissionViewController::~SendMissionViewController()
{
    // The table is detached from this controller before it goes, so no data-source or delegate
    // call reaches a destroyed object.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

int SendMissionViewController::rowCount() const
{
    // Kind 1 has six rows, kind 2 seven and kind 3 eight.
    return kind() + 5;
}

SendMissionRules::Draft SendMissionViewController::draft() const
{
    // A draft of what the inputs hold now; an input not yet made reads as empty text.
    SendMissionRules::Draft d;
    d.kind = kind();
    d.schools = static_cast<int>(m_schoolArray.size());
    d.describe = m_describeTextView ? m_describeTextView->text() : QString();
    d.commission = m_moneyTextFiled ? m_moneyTextFiled->text() : QString();
    d.places = m_peopleTextFiled ? m_peopleTextFiled->text() : QString();
    d.webLink = m_webLink ? m_webLink->text() : QString();
    return d;
}

void SendMissionViewController::toast(const QString& text)
{
    Toast::showText(view(), text, kToastSeconds);
}

// ---- Set-up

void SendMissionViewController::viewDidLoad()
{
    // Inputs come first: the table's cells adopt them, the bar's first countMoney reads them, and
    // keyboard avoidance is given the three one-line fields.
    BaseviewController::viewDidLoad();
    buildInputs();
    buildTable();
    buildBottomBar();
    m_keyboard = std::make_unique<KeyboardAvoidance>(
        weak_from_this(), QList<QWidget*>{m_moneyTextFiled.data(), m_peopleTextFiled.data(), m_webLink.data()},
        KeyboardAvoidance::Mode::KeepInputVisible);
    setTitle(kind() == 1 ? QStringLiteral("发布单人任务") : QStringLiteral("发布多人任务"));
}

void SendMissionViewController::buildInputs()
{
    // One instance of each input for the life of the screen; each row's cell takes its own
    // when the cell is made. Until then they wait, hidden, in a holder of the view.
    auto* holder = new QWidget(view());
    holder->hide();
    const int W = Window::screenSize().width();

    auto* describe = new TextView(holder);
    describe->setObjectName(QStringLiteral("describeTextView"));
    describe->setGeometry(13, 11, W - 26, 119);
    describe->setFont(systemFont(14));
    describe->setReturnKeyType(ReturnKeyType::Done);
    // The prompt stands in the description as grey text; it is cleared, and the colour darkened,
    // when editing begins on it, and firstFailure treats it as empty.
    describe->setText(QString::fromUtf8(SendMissionRules::kDescribePrompt));
    describe->setTextColor(hex("#c7c7c7"));
    TextView::Delegate describeDelegate;
    describeDelegate.didBeginEditing = [](TextView* input) {
        if (input->text() == QString::fromUtf8(SendMissionRules::kDescribePrompt)) {
            input->setText(QString());
            input->setTextColor(hex("#222227"));
        }
    };
    // A typed line break is let in and only noted; didChange then closes the keyboard once the
    // text holds the change, so Return ends the description.
    describeDelegate.shouldChangeText = [this](TextView*, TextRange, const QString& replacement) {
        if (replacement == QLatin1String("\n"))
            m_lineBreakTyped = true;
        return true;
    };
    describeDelegate.didChange = [this](TextView* input) {
        if (m_lineBreakTyped) {
            m_lineBreakTyped = false;
            input->resignFirstResponder();
        }
    };
    describe->setDelegate(std::move(describeDelegate));
    m_describeTextView = describe;

    // The strip reports add and delete taps back here; its redraws always come from m_photos.
    m_picView = new SendMissionPictureStrip(W, holder);
    m_picView->setAddAction([this] { addPhoto(); });
    m_picView->setDeleteAction([this](int index) { deletePhoto(index); });

    m_schoolLabel = addLabel(holder, QRectF(80, 0, W - 120, 44), QString(), 11, hex("#9490a6"));
    m_schoolLabel->setObjectName(QStringLiteral("schoolLabel"));

    // One delegate serves all three fields: Return ends editing, and any end of editing recounts
    // the total.
    TextField::Delegate fieldDelegate;
    fieldDelegate.shouldReturn = [this](TextField*) {
        endEditing();
        return true;
    };
    fieldDelegate.didEndEditing = [this](TextField*) { countMoney(); };
    auto makeStepperField = [&](const char* name, const QString& text, KeyboardType keyboard) {
        auto* field = new TextField(holder);
        field->setObjectName(QString::fromLatin1(name));
        // This frame is provisional; addStepper gives the field its final frame when its row is
        // made.
        field->setGeometry(W - 98, 9, 35, 26);
        field->setFont(systemFont(13));
        field->setTextColor(hex("#9490a6"));
        field->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        field->setReturnKeyType(ReturnKeyType::Done);
        field->setKeyboardType(keyboard);
        field->setText(text);
        field->setDelegate(fieldDelegate);
        return field;
    };
    // Both steppers start at 2, the least each allows.
    m_moneyTextFiled = makeStepperField("moneyTextFiled", QStringLiteral("2"), KeyboardType::DecimalPad);
    m_peopleTextFiled = makeStepperField("peopleTextFiled", QStringLiteral("2"), KeyboardType::NumberPad);

    auto* web = new TextField(holder);
    web->setObjectName(QStringLiteral("WebLink"));
    web->setGeometry(80, 0, W - 93, 44);
    web->setFont(systemFont(13));
    web->setTextColor(hex("#9490a6"));
    web->setReturnKeyType(ReturnKeyType::Done);
    web->setDelegate(fieldDelegate);
    m_webLink = web;
}

void SendMissionViewController::buildTable()
{
    const int W = Window::screenSize().width();
    const int H = Window::screenSize().height();
    auto* table = new TableView(TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("sendMissionForm"));
    // Kind 1's rows add up to 40 + 130 + 0.24·W + 3·44 = 0.24·W + 302; kind 3's eight rows to
    // 0.24·W + 390, used for kind 2 as well. Either way the table stops at H − 158, the top of the
    // bar: W 375 and H 667 give 392 for kind 1 and min(509, 480) = 480 otherwise.
    const double height = kind() == 1 ? 0.24 * W + 302 : std::min(H - 158.0, 0.24 * W + 390);
    table->setGeometry(QRectF(0, 0, W, height).toRect());
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableview = table;
}

void SendMissionViewController::buildBottomBar()
{
    const int W = Window::screenSize().width();
    const int H = Window::screenSize().height();
    auto* bar = new QWidget(view());
    bar->setObjectName(QStringLiteral("sendMissionBar"));
    // The bar runs from H − 158 to H − 64, right under the table.
    bar->setGeometry(0, H - 158, W, 94);
    fillBackground(bar, Qt::white);

    addLabel(bar, QRectF(20, 0, 180, 45),
             kind() == 1 ? QStringLiteral("总金额=佣金*选择学校数") : QStringLiteral("总金额=佣金*选择学校数*人数"), 12,
             hex("#9490a6"));

    auto* total = new AttributedLabel(bar);
    total->setObjectName(QStringLiteral("moneyLabelTotal"));
    total->setGeometry(W - 163, 0, 150, 45);
    total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->setTextColor(hex("#a16dda"));
    total->setFont(systemFont(12));
    m_moneyLabelTotal = total;

    auto* pay = new Button(Button::Kind::Custom, bar);
    pay->setObjectName(QStringLiteral("sendMissionPay"));
    pay->setGeometry(0, 45, W, 49);
    pay->setBackgroundImage(QPixmap::fromImage(imageWithColor(hex("#a16dda"))));
    pay->setTitle(QStringLiteral("立即支付"));
    pay->setAction([this] { publish(); });

    // The first total is shown from the inputs' starting texts, with no school chosen yet; the
    // total label must exist first.
    countMoney();
}

// ---- The form

int SendMissionViewController::numberOfRowsInSection(TableView&, int)
{
    return rowCount();
}

double SendMissionViewController::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    switch (indexPath.row) {
    case 0: return 40;
    case 1: return 130;
    // Row 2 is as high as the picture strip, 0.24 of the width.
    case 2: return 0.24 * Window::screenSize().width();
    default: return 44;
    }
}

TableViewCell* SendMissionViewController::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    // Each row keeps its own cell, made once: the inputs in it are the screen's only ones.
    const QString identifier = QStringLiteral("cell%1").arg(indexPath.row);
    // A cell dequeued for "cellN" is always row N's own, so it already holds its inputs.
    if (TableViewCell* cell = tableView.dequeueReusableCell(identifier))
        return cell;
    return makeCell(indexPath.row);
}

TableViewCell* SendMissionViewController::makeCell(int row)
{
    const int W = Window::screenSize().width();
    auto* cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("cell%1").arg(row));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    QWidget* content = cell->contentView();
    const auto title = [cell](const QString& text) {
        cell->textLabel()->setText(text);
        cell->textLabel()->setFont(systemFont(14));
        cell->textLabel()->setTextColor(hex("#222227"));
    };
    // setParent hides a widget, so each adopted input is shown again.
    const auto adopt = [content](QWidget* input) {
        input->setParent(content);
        input->show();
    };

    if (row == 0) {
        title(QStringLiteral("任务类型"));
        addLine(content, QRect(0, 0, W, 1));
        addLine(content, QRect(0, 43, W, 1));
        // 50 wide, or as wide as the type's name needs: nothing stands right of it.
        const double typeWidth =
            std::clamp(std::ceil(QFontMetricsF(systemFont(14)).horizontalAdvance(m_missionTypeText)) + 1, 50.0, W - 80 - 13.0);
        addLabel(content, QRectF(80, 0, typeWidth, 40), m_missionTypeText, 14, hex("#a16dda"))
            ->setObjectName(QStringLiteral("missionTypeText"));
    } else if (row == 1) {
        adopt(m_describeTextView);
    } else if (row == 2) {
        adopt(m_picView);
    } else if (row == 3) {
        title(QStringLiteral("发布学校"));
        addLine(content, QRect(13, 0, W - 26, 1));
        addLine(content, QRect(13, 43, W - 26, 1));
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        adopt(m_schoolLabel);
    } else if (row == 4) {
        title(QStringLiteral("佣金金额"));
        addLabel(content, QRectF(73, 0, 80, 44), QStringLiteral("（单人佣金）"), 11, hex("#9490a6"));
        // The tags tell stepperTapped which field and which direction a button stands for.
        addStepper(cell, m_moneyTextFiled, QStringLiteral("元"), CommissionMinus, CommissionPlus);
    } else if (row == placesRow()) {
        title(QStringLiteral("人数"));
        addLabel(content, QRectF(43, 0, 130, 44), QStringLiteral("（单个学校可参与人数）"), 11, hex("#9490a6"));
        addStepper(cell, m_peopleTextFiled, QStringLiteral("人"), PlacesMinus, PlacesPlus);
    } else if (row == webLinkRow()) {
        title(QStringLiteral("Web链接"));
        addLine(content, QRect(13, 43, W - 26, 1));
        adopt(m_webLink);
    } else if (row == noticeRow()) {
        Label* notice = addLabel(content, QRectF(13, 0, W - 26, 44), QString::fromUtf8(kNotice), 12, hex("#9490a6"));
        notice->setNumberOfLines(2);
    }
    return cell;
}

void SendMissionViewController::addStepper(TableViewCell* cell, TextField* field, const QString& unit, int minusTag,
                                           int plusTag)
{
    const int W = Window::screenSize().width();
    QWidget* content = cell->contentView();
    const auto stepper = [this, content](const QRectF& frame, const char* image, int tag) {
        auto* button = new Button(Button::Kind::Custom, content);
        button->setObjectName(QStringLiteral("stepper%1").arg(tag));
        button->setGeometry(frame.toRect());
        button->setBackgroundImage(Images::named(QString::fromLatin1(image)));
        button->setTag(tag);
        button->setAction([this](Button* tapped) { stepperTapped(tapped->tag()); });
        button->show();
    };
    // The minus button, 25 wide, ends at W − 98 where the value line starts; the line runs 60 to W
    // − 38, where the plus button starts, ending at W − 13.
    stepper(QRectF(W - 123, 9.5, 25, 25), "minus", minusTag);
    // The value and its unit share the 60 points over the line: the value 35 and the unit 30
    // would leave an amount such as "12.50" too little room, so the unit takes what its one
    // character needs and the value the rest.
    const double unitWidth = std::ceil(QFontMetricsF(systemFont(14)).horizontalAdvance(unit)) + 1;
    const double valueWidth = kStepperValueLine - unitWidth;
    field->setParent(content);
    field->setGeometry(QRectF(W - 98, 9.5, valueWidth, 26).toRect());
    field->show();
    addLine(content, QRect(W - 98, 34, kStepperValueLine, 1));
    addLabel(content, QRectF(W - 98 + valueWidth, 9.5, unitWidth, 25), unit, 14, hex("#9490a6"))
        ->setObjectName(QStringLiteral("unit%1").arg(minusTag));
    stepper(QRectF(W - 38, 9.5, 25, 25), "add", plusTag);
    addLine(content, QRect(13, 43, W - 26, 1));
}

void SendMissionViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // While a publication is under way the form is what is being sent: no school chooser may
    // open under the payment screen that is about to come.
    if (m_publishing)
        return;
    // Editing ends first, so a value still being typed is counted before the chooser opens; only
    // row 3, the schools, opens anything.
    endEditing();
    if (indexPath.row == 3)
        chooseSchool();
}

// ---- The total and the steppers

void SendMissionViewController::countMoney()
{
    // m_money is none when the total cannot be counted, and the label then shows what amountText
    // gives for no amount.
    m_money = SendMissionRules::totalCents(draft());
    showTotal();
}

void SendMissionViewController::showTotal()
{
    // The total label exists only after buildBottomBar; a recount before that stores the total
    // without showing it.
    if (!m_moneyLabelTotal)
        return;
    const QString amount = SendMissionRules::amountText(m_money);
    const QString head = QStringLiteral("总金额");
    AttributedString text(head + amount + QStringLiteral("元"));
    // Three font runs: "总金额4.0元" puts 12 on the three-character head, 18 on "4.0" at 3 to 6, and
    // 12 on the one "元".
    text.addFont(0, static_cast<int>(head.size()), systemFont(12));
    text.addFont(static_cast<int>(head.size()), static_cast<int>(amount.size()), systemFont(18));
    text.addFont(static_cast<int>(head.size() + amount.size()), 1, systemFont(12));
    m_moneyLabelTotal->setAttributedText(text);
}

void SendMissionViewController::stepperTapped(int tag)
{
    const bool commission = tag == CommissionMinus || tag == CommissionPlus;
    TextField* field = commission ? m_moneyTextFiled.data() : m_peopleTextFiled.data();
    if (!field)
        return;
    // Only the two plus tags step up; either minus tag steps down.
    const int direction = (tag == CommissionPlus || tag == PlacesPlus) ? 1 : -1;
    const SendMissionRules::Step step = commission ? SendMissionRules::stepCommission(field->text(), direction)
                                                   : SendMissionRules::stepPlaces(field->text(), direction);
    // A Step with neither text nor refusal (a value too large to step) changes nothing and shows
    // nothing; the total is recounted after every tap.
    if (step.text)
        field->setText(*step.text);
    else if (step.refused)
        toast(commission ? QStringLiteral("金额最低为2") : QStringLiteral("人数最少为2人"));
    countMoney();
}

// ---- Schools

void SendMissionViewController::chooseSchool()
{
    auto chooser = std::make_shared<ChooseSchoolViewChotroller>();
    // The chooser's block holds this screen strongly, so the screen lives as long as that block.
    auto self = std::static_pointer_cast<SendMissionViewController>(shared_from_this());
    chooser->setNextViewControllerBlock([self](const QList<SchoolModel>& schools) { self->schoolsChosen(schools); });
    // A previous choice is handed to the chooser; a first visit passes none.
    if (!m_schoolArray.isEmpty())
        chooser->setMainArray(m_schoolArray);
    if (auto nav = navigationController())
        nav->pushViewController(chooser, true);
}

void SendMissionViewController::schoolsChosen(const QList<SchoolModel>& schools)
{
    // The new choice replaces the old one whole; the label lists the names comma-separated, and
    // the total is recounted for the new school count.
    m_schoolArray = schools;
    QStringList names;
    for (const SchoolModel& school : m_schoolArray)
        names << school.sh_school;
    if (m_schoolLabel)
        m_schoolLabel->setText(names.join(QLatin1Char(',')));
    countMoney();
}

// ---- Pictures

void SendMissionViewController::addPhoto()
{
    // The sheet's actions hold the screen weakly, so a choice made after it is gone does nothing.
    std::weak_ptr<ViewController> weak = weak_from_this();
    auto sheet = AlertController::create(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
    sheet->addAction(QStringLiteral("拍照"), AlertAction::Style::Default, [weak] {
        // The weak pointer is to the base ViewController and is cast back to this class once
        // locked.
        if (auto screen = std::static_pointer_cast<SendMissionViewController>(weak.lock()))
            screen->takePhoto();
    });
    sheet->addAction(QStringLiteral("图库"), AlertAction::Style::Default, [weak] {
        if (auto screen = std::static_pointer_cast<SendMissionViewController>(weak.lock()))
            screen->pickPhotos();
    });
    presentViewController(sheet, true);
}

void SendMissionViewController::takePhoto()
{
    // Without a camera permission service the tap does nothing.
    const auto permission = Environment::current().cameraPermission;
    if (!permission)
        return;
    switch (permission->authorizationStatus()) {
    case CameraPermission::Status::NotDetermined: {
        std::weak_ptr<ViewController> weak = weak_from_this();
        // The answer may come on another thread.
        permission->requestAccess([weak](bool granted) {
            env::scheduler().main([weak, granted] {
                // The camera opens only when access is granted and the screen still exists.
                if (auto screen = std::static_pointer_cast<SendMissionViewController>(weak.lock()); screen && granted)
                    screen->openCamera();
            });
        });
        break;
    }
    case CameraPermission::Status::Restricted:
    case CameraPermission::Status::Denied:
        // Restricted and denied lead to the same settings prompt.
        cameraDenied();
        break;
    case CameraPermission::Status::Authorized:
        openCamera();
        break;
    }
}

void SendMissionViewController::cameraDenied()
{
    auto alert = AlertController::create(QStringLiteral("需要相机权限"), QStringLiteral("请在[设置]→[隐私]→[相机]开启权限"));
    alert->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
    alert->addAction(QStringLiteral("去开启"), AlertAction::Style::Default, [] {
        if (const auto permission = Environment::current().cameraPermission)
            permission->openApplicationSettings();
    });
    presentViewController(alert, true);
}

void SendMissionViewController::openCamera()
{
    const auto& make = Environment::current().makeCameraPicker;
    if (!make)
        return;
    // The picker is kept in a member while it is shown; done releases it on a pick or a cancel
    // alike.
    m_cameraPicker = make();
    if (!m_cameraPicker)
        return;
    std::weak_ptr<ViewController> weak = weak_from_this();
    const auto done = [weak] {
        if (auto screen = std::static_pointer_cast<SendMissionViewController>(weak.lock()))
            screen->m_cameraPicker.reset();
    };
    m_cameraPicker->present(
        view(),
        [weak, done](const QImage& original, const QImage&) {
            // The first image, original, is added; the second is unused.
            done();
            if (auto screen = std::static_pointer_cast<SendMissionViewController>(weak.lock()))
                screen->addPhotos({original});
        },
        done);
}

void SendMissionViewController::pickPhotos()
{
    const auto& make = Environment::current().makePhotoPicker;
    if (!make)
        return;
    // The picker is asked for no more pictures than there are slots still free.
    m_photoPicker = make(kPhotoLimit - static_cast<int>(m_photos.size()));
    if (!m_photoPicker)
        return;
    std::weak_ptr<ViewController> weak = weak_from_this();
    const auto done = [weak] {
        if (auto screen = std::static_pointer_cast<SendMissionViewController>(weak.lock()))
            screen->m_photoPicker.reset();
    };
    m_photoPicker->present(
        view(),
        [weak, done](const QList<QImage>& pictures) {
            done();
            if (auto screen = std::static_pointer_cast<SendMissionViewController>(weak.lock()))
                screen->addPhotos(pictures);
        },
        done);
}

void SendMissionViewController::addPhotos(const QList<QImage>& pictures)
{
    for (const QImage& picture : pictures) {
        // Pictures past kPhotoLimit are dropped, even within one batch; the strip is then redrawn
        // from the whole list.
        if (m_photos.size() >= kPhotoLimit)
            break;
        m_photos.append(picture);
    }
    if (m_picView)
        m_picView->showPictures(m_photos);
}

void SendMissionViewController::deletePhoto(int index)
{
    // The index comes from a delete button's tag; the redraw renumbers the rest, so after removing
    // position 1 of three, the old position 2 answers as 1.
    if (index < 0 || index >= m_photos.size())
        return;
    m_photos.removeAt(index);
    if (m_picView)
        m_picView->showPictures(m_photos);
}

// ---- Publishing

void SendMissionViewController::publish()
{
    if (m_publishing) {
        qCInfo(lcSendMission) << "a publication is under way; the tap starts nothing";
        return;
    }
    // What is still being typed counts.
    endEditing();
    // countMoney runs after endEditing, so the stored total matches the draft being checked.
    countMoney();
    const SendMissionRules::Draft checked = draft();
    // The first failing check's message is toasted and nothing is sent.
    if (const auto failure = SendMissionRules::firstFailure(checked)) {
        toast(*failure);
        return;
    }
    // From here on a second tap and the school chooser are refused until finishPublishing.
    m_publishing = true;
    // The mission goes out as it was checked, whatever is typed while its pictures travel.
    m_checked = Publication{checked, schoolIds()};
    // Without pictures the mission goes out at once with no picture keys; otherwise it goes out
    // from the upload's success, with the keys the upload returns.
    if (m_photos.isEmpty()) {
        sendMission({});
        return;
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    UploadImageTool::uploadImages(
        m_photos, {},
        [weak](const QStringList& keys) {
            if (auto screen = std::static_pointer_cast<SendMissionViewController>(weak.lock()))
                screen->sendMission(keys);
        },
        [weak] {
            // A failed upload clears the publication, so the form can be published again.
            if (auto screen = std::static_pointer_cast<SendMissionViewController>(weak.lock())) {
                screen->finishPublishing();
                screen->toast(QString::fromUtf8(ApiRequest::kNetworkFailureText));
            }
        });
}

QStringList SendMissionViewController::schoolIds() const
{
    QStringList ids;
    for (const SchoolModel& school : m_schoolArray)
        ids << school.sh_id;
    return ids;
}

void SendMissionViewController::sendMission(const QStringList& pictureKeys)
{
    m_publishing = true;
    // The frozen draft and school ids are sent; only without them does it fall back to what the
    // form holds now.
    const Publication publication = m_checked.value_or(Publication{draft(), schoolIds()});
    const SendMissionRules::Draft& d = publication.draft;
    const QVariantMap fields = SendMissionRules::missionFields(d, m_missionTypeID, publication.schoolIds, pictureKeys,
                                                               SendMissionRules::storedLocation());
    // The payment screen gets the total of the mission as it is sent.
    const QString amount = SendMissionRules::amountText(SendMissionRules::totalCents(d));

    // The handlers hold the screen strongly, so the answer is always handled by this screen.
    auto self = std::static_pointer_cast<SendMissionViewController>(shared_from_this());
    auto success = [self, amount](const QJsonObject& answer) {
        // Publishing is cleared before any outcome, so every path below leaves the form ready for
        // another try.
        self->finishPublishing();
        if (!ApiResponse::isSuccess(answer)) {
            self->toast(QStringLiteral("数据出错"));
            return;
        }
        // The id may come as text or as a number; anything else is shown as a failure, though the
        // server answered with success.
        const auto id = SendMissionRules::missionId(answer.value(QLatin1String("data")));
        if (!id) {
            qCInfo(lcSendMission) << "published, but the answer holds no mission id";
            self->toast(QStringLiteral("数据出错"));
            return;
        }
        auto nav = self->navigationController();
        // The payment screen gets the amount and the returned id, as both mission_id and batch_id.
        auto pay = ScreenRegistry::create(QStringLiteral("PayViewController"),
                                          {{QStringLiteral("money"), amount},
                                           {QStringLiteral("mission_id"), *id},
                                           {QStringLiteral("batch_id"), *id}});
        // Without a navigation controller or a registered payment screen nothing more happens.
        if (nav && pay)
            nav->pushViewController(pay, true);
    };
    auto failure = [self](const HttpError&) {
        self->finishPublishing();
        self->toast(QString::fromUtf8(ApiRequest::kNetworkFailureText));
    };

    const QString base = ApiRequest::baseUrl();
    const QString path = QString::fromLatin1(kSendPath);
    QVariantMap params = ApiRequest::sessionParams();
    // Kind 3 goes by POST; kinds 1 and 2 go by GET, with the mission fields merged into the
    // session parameters.
    if (kind() == 3) {
        // The one POST: the URL signs the session token alone; the mission goes in the body.
        const QString url = GetUrl().getRequestWithUrL(base + path, &params);
        GetData::requestURL(url, QStringLiteral("POST"), fields, {}, std::move(success), std::move(failure));
        return;
    }
    // A field with a session parameter's name replaces it in the merged map.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        params.insert(it.key(), it.value());
    ApiRequest::get(base, path, params, std::move(success), std::move(failure));
}

void SendMissionViewController::finishPublishing()
{
    // Clearing the snapshot makes the next publication check and freeze the form afresh.
    m_publishing = false;
    m_checked.reset();
}
