/*
 * Loads the mission types when the view loads, lays out one button per type over a white band, and
 * pushes the compose screen for a chosen type. A tap selects only that button, records its tag as
 * the index into the type list and goes on at once. The bar's "确定" reruns the same check and push
 * for the last choice.
 */
#include "missions/ChooseMissonTypeViewController.h"

#include "missions/SendMissionViewController.h"
#include "platform/core/ModelMapper.h"
#include "platform/ui/Background.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/ImageHelper.h"

#include <QJsonValue>

namespace {
const char* const kTypesPath = "v3/vkt/api/get_mission_type";
constexpr int kPerRow = 5;
}  // namespace

QRectF ChooseMissonTypeViewController::buttonFrame(int index, int width)
{
    // Five buttons and six 10-point gaps share the width. On a 375-wide screen w is 63, and button
    // 7 (row 1, column 2) sits at (156, 60), 63 by 25.
    const int w = static_cast<int>((width - 60) * 0.2);
    return QRectF((w + 10) * (index % kPerRow) + 10, 45 * (index / kPerRow) + 15, w, 25);
}

QList<Button*> ChooseMissonTypeViewController::typeButtons() const
{
    QList<Button*> buttons;
    for (const auto& button : m_buttons)
        if (button)
            buttons.append(button.data());
    return buttons;
}

void ChooseMissonTypeViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("选择任务类型"));
    // Nothing counts as chosen until a tap, so "确定" before one only shows the hint.
    m_numberSelected = 0;
    loadTypes();

    const int W = Window::screenSize().width();
    auto* band = new QWidget(view());
    band->setObjectName(QStringLiteral("typeBand"));
    band->setGeometry(0, 0, W, 150);
    fillBackground(band, Qt::white);
    m_mainView = band;

    auto sureItem = BarButtonItem::withTitle(QStringLiteral("确定"), BarButtonItem::Style::Plain, [this] { sure(); });
    sureItem->setTintColor(getColor(QStringLiteral("#50505a")));
    sureItem->setFont(boldSystemFont(15));
    navigationItem().setRightItem(sureItem);
}

void ChooseMissonTypeViewController::loadTypes()
{
    // The shared reference keeps the controller alive until the request ends; a failure shows the
    // network text for two seconds.
    auto self = std::static_pointer_cast<ChooseMissonTypeViewController>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), QString::fromLatin1(kTypesPath), ApiRequest::sessionParams(),
        [self](const QJsonObject& answer) { self->showTypes(answer); },
        [self](const HttpError&) {
            Toast::showText(self->view(), QString::fromUtf8(ApiRequest::kNetworkFailureText), 2.0);
        });
}

void ChooseMissonTypeViewController::showTypes(const QJsonObject& answer)
{
    const QJsonValue data = answer.value(QLatin1String("data"));
    // A list of another kind is no list of types.
    if (!ApiResponse::isSuccess(answer) || !data.isArray()) {
        Toast::showText(view(), QStringLiteral("数据出错"), 2.0);
        return;
    }
    m_mainArray = ModelMapper::list<MissionTypeModel>(data);
    const int W = Window::screenSize().width();
    const QColor plain = getColor(QStringLiteral("#222227"));
    const QColor chosen = getColor(QStringLiteral("#a16dda"));
    // The screen does not scroll: a button is made for each type whose row begins within the
    // screen's height, and for none of those that could never be seen.
    const int H = Window::screenSize().height();
    // Button tops only grow with the index, so the loop can stop at the first button below the
    // screen.
    for (int i = 0; i < m_mainArray.size() && buttonFrame(i, W).top() < H; ++i) {
        const QRectF frame = buttonFrame(i, W);
        auto* button = new Button(Button::Kind::Custom, view());
        button->setObjectName(QStringLiteral("missionTypeButton"));
        button->setGeometry(frame.toRect());
        button->setTitle(m_mainArray.at(i).text);
        button->setTitleFont(systemFont(12));
        button->setCornerRadius(3);
        button->setClipsToBounds(true);
        button->setTitleColor(plain, Button::Normal);
        button->setTitleColor(chosen, Button::Selected);
        button->setBackgroundImage(QPixmap::fromImage(imageWithColor(getColor(QStringLiteral("#f0f0f0")), frame.size())),
                                   Button::Normal);
        button->setBackgroundImage(QPixmap::fromImage(imageWithColor(getColor(QStringLiteral("#e3d3f4")), frame.size())),
                                   Button::Selected);
        // The tag is the type's index in m_mainArray, which typeTapped stores as the choice.
        button->setTag(i);
        button->setAction([this](Button* tapped) { typeTapped(tapped); });
        button->show();
        // Raising keeps the button above the white band, so the band never covers it.
        button->raise();
        m_buttons.append(button);
    }
}

void ChooseMissonTypeViewController::typeTapped(Button* button)
{
    // Clearing every button first leaves exactly one shown as selected.
    for (Button* each : typeButtons())
        each->setSelected(false);
    m_numberSelected = 0;
    m_index = button->tag();
    button->setSelected(true);
    m_numberSelected = 1;
    sure();
}

void ChooseMissonTypeViewController::sure()
{
    // The index is checked against the list as well, so a stale or out-of-range tag shows the hint
    // instead of reading past the list.
    if (m_numberSelected == 0 || m_index < 0 || m_index >= m_mainArray.size()) {
        Toast::showText(view(), QStringLiteral("请选择一个任务类型"), 2.0);
        return;
    }
    const MissionTypeModel& type = m_mainArray.at(m_index);
    auto compose = std::make_shared<SendMissionViewController>();
    compose->setMissionTypeID(type.ID);
    compose->setMissionTypeText(type.text);
    // The compose screen gets the kind set by the home tab along with the type's id and text.
    // Without a navigation stack, nothing is pushed.
    compose->setMissionType(m_missionTpye);
    if (auto nav = navigationController())
        nav->pushViewController(compose, true);
}
