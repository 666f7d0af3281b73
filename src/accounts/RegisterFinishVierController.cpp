/*
 * Runs step two of registration. `viewDidLoad` lays out four fields, attaches province and city
 * pickers as their input views, and requests the province list. The pickers read `m_ProvinceArray`
 * and `m_cityArray`. Choosing a province sets `m_provinceID`, clears the city when the province
 * changed, and asks for that province's cities. `getCity` fills the city list and preselects its
 * first city. `finishButAct` sends `signUpParams` with step one's phone and password, then signs
 * in through `AccountRequests`, with `m_gate` allowing one submission at a time.
 */
#include "accounts/RegisterFinishVierController.h"

#include "accounts/AccountForm.h"
#include "accounts/AccountRequests.h"
#include "platform/core/ModelMapper.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcSignUp, "quillora.accounts.signup")

const QString kListPath = QStringLiteral("v3/vkt/sigup/get_province");

}  // namespace

RegisterFinishVierController::RegisterFinishVierController() = default;
RegisterFinishVierController::~RegisterFinishVierController() = default;

void RegisterFinishVierController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("注册"));
    QWidget* root = view();
    const int W = Window::screenSize().width();
    const int width = AccountForm::panelWidth();

    QWidget* panel = AccountForm::panel(root, 93, 203);
    const char* const labels[] = {"企业名称", "收件邮箱", "省份", "市区"};
    const char* const names[] = {"companyName", "Email", "Province", "city"};
    // The rows start 51 apart, and the dividers at 50, 100 and 150 fall between them. Each field
    // runs from x 80 to W − 36.
    const int tops[] = {10, 61, 112, 163};
    TextField* fields[4] = {};
    for (int i = 0; i < 4; ++i) {
        AccountForm::label(panel, QString::fromUtf8(labels[i]), QRectF(10, tops[i], 60, 30), 14, Qt::AlignLeft);
        fields[i] = AccountForm::field(panel, QRectF(80, tops[i], W - 116, 30), QString::fromLatin1(names[i]));
    }
    for (const int y : {50, 100, 150})
        AccountForm::divider(panel, QRectF(0, y, width, 1));
    m_companyName = fields[0];
    m_Email = fields[1];
    m_Province = fields[2];
    m_city = fields[3];

    m_ProvincepickView = makePicker(
        {[this](PickerView*) { return static_cast<int>(m_ProvinceArray.size()); },
         [this](PickerView*, int row) {
             // A row outside the list gets an empty title.
             return row >= 0 && row < m_ProvinceArray.size() ? m_ProvinceArray.at(row).pr_province : QString();
         }},
        {[this](PickerView*, int row) { provinceChosen(row); }});
    m_Province->setInputView(m_ProvincepickView);

    m_citypickView = makePicker(
        {[this](PickerView*) {
             if (!m_cityArray) {
                 // The first time the city picker asks: an empty list, and the cities of the
                 // chosen province, if there is one.
                 m_cityArray.emplace();
                 if (m_provinceID)
                     getCity();
             }
             return static_cast<int>(m_cityArray->size());
         },
         [this](PickerView*, int row) {
             return m_cityArray && row >= 0 && row < m_cityArray->size() ? m_cityArray->at(row).ci_city : QString();
         }},
        {[this](PickerView*, int row) { cityChosen(row); }});
    m_city->setInputView(m_citypickView);
    // The city field refuses editing, with a toast, until a province has been chosen.
    TextField::Delegate cityDelegate;
    cityDelegate.shouldBeginEditing = [this](TextField*) {
        if (m_provinceID)
            return true;
        Toast::showText(view(), QStringLiteral("请输入省份信息"), 1.0);
        return false;
    };
    m_city->setDelegate(std::move(cityDelegate));

    // The top is 93 + 203 + 55 = 351: the panel's top, plus its height, plus a gap of 55.
    Button* confirm = AccountForm::accentButton(root, QRectF(13, 93 + 203 + 55, width, 44), QStringLiteral("确认"), 15, 7);
    confirm->setObjectName(QStringLiteral("finishButton"));
    confirm->setAction([this] { finishButAct(); });

    // The list is requested after the pickers exist, so the reload on arrival reaches the province
    // picker.
    getProvince();
}

PickerView* RegisterFinishVierController::makePicker(PickerView::DataSource dataSource, PickerView::Delegate delegate)
{
    auto* picker = new PickerView;
    picker->setDataSource(std::move(dataSource));
    picker->setDelegate(std::move(delegate));
    return picker;
}

// ---- The lists

void RegisterFinishVierController::getProvince()
{
    auto self = std::static_pointer_cast<RegisterFinishVierController>(shared_from_this());
    // No parameters of its own: only the signature's.
    ApiRequest::get(ApiRequest::baseUrl(), kListPath, {},
        [self](const QJsonObject& answer) {
            // A refused answer is ignored silently, and only a network error shows a toast.
            if (!ApiResponse::isSuccess(answer))
                return;
            self->m_ProvinceArray = ModelMapper::list<ProvinceModel>(answer.value(QLatin1String("data")));
            if (self->m_ProvincepickView)
                self->m_ProvincepickView->reloadAllComponents();
        },
        [self](const HttpError&) { AccountRequests::showNetworkFailure(*self); });
}

void RegisterFinishVierController::getCity()
{
    if (!m_provinceID) {
        qCInfo(lcSignUp) << "no province chosen; no cities are asked for";
        return;
    }
    // The province is copied so that the answer can be checked against the one chosen when the
    // request was sent.
    const QString province = *m_provinceID;
    auto self = std::static_pointer_cast<RegisterFinishVierController>(shared_from_this());
    ApiRequest::get(ApiRequest::baseUrl(), kListPath, {{QStringLiteral("province_id"), province}},
        [self, province](const QJsonObject& answer) {
            if (!ApiResponse::isSuccess(answer))
                return;
            // Example: province A is chosen and its request sent, then B is chosen. When A's
            // answer arrives it no longer matches, so it is dropped.
            if (self->m_provinceID != province) {
                qCInfo(lcSignUp) << "cities of a province no longer chosen are dropped";
                return;
            }
            self->m_cityArray = ModelMapper::list<CityModel>(answer.value(QLatin1String("data")));
            if (self->m_citypickView)
                self->m_citypickView->reloadAllComponents();
            // The first city is preselected, with its id, so someone who never turns the city
            // picker still has a city.
            if (!self->m_cityArray->isEmpty()) {
                self->m_city->setText(self->m_cityArray->first().ci_city);
                self->m_cityID = self->m_cityArray->first().ci_id;
            }
        },
        [self](const HttpError&) { AccountRequests::showNetworkFailure(*self); });
}

void RegisterFinishVierController::provinceChosen(int row)
{
    // A row outside the province list changes nothing.
    if (row < 0 || row >= m_ProvinceArray.size())
        return;
    const ProvinceModel& province = m_ProvinceArray.at(row);
    m_Province->setText(province.pr_province);
    // The city is cleared only when the province changes. Re-choosing the same province still asks
    // for its cities again, and that answer preselects the first city once more.
    if (m_provinceID != province.pr_id) {
        m_provinceID = province.pr_id;
        clearCity();
    }
    getCity();
}

void RegisterFinishVierController::clearCity()
{
    m_city->setText(QString());
    m_cityID.reset();
    // The list is made empty rather than none, so the city picker's next ask does not start a
    // second `getCity`.
    m_cityArray.emplace();
    if (m_citypickView)
        m_citypickView->reloadAllComponents();
}

void RegisterFinishVierController::cityChosen(int row)
{
    // The city is ignored before any list exists or for a row out of range.
    if (!m_cityArray || row < 0 || row >= m_cityArray->size())
        return;
    m_city->setText(m_cityArray->at(row).ci_city);
    m_cityID = m_cityArray->at(row).ci_id;
}

// ---- Registering

QVariantMap RegisterFinishVierController::signUpParams(const QString& phone, const QString& password,
                                                       const QString& companyName, const QString& email,
                                                       const std::optional<QString>& provinceID,
                                                       const std::optional<QString>& cityID)
{
    QVariantMap params;
    params.insert(QStringLiteral("phone"), phone);
    params.insert(QStringLiteral("password"), password);
    params.insert(QStringLiteral("company_name"), companyName);
    params.insert(QStringLiteral("email"), email);
    // Without a chosen province or city, its key is left out entirely rather than sent empty.
    if (provinceID)
        params.insert(QStringLiteral("province_id"), *provinceID);
    if (cityID)
        params.insert(QStringLiteral("city_id"), *cityID);
    return params;
}

void RegisterFinishVierController::finishButAct()
{
    // Further taps are ignored until this submission ends.
    if (!m_gate.begin())
        return;
    auto self = std::static_pointer_cast<RegisterFinishVierController>(shared_from_this());
    AccountRequests::send(QStringLiteral("v3/vkt/sigup/sigup"),
        signUpParams(m_phone, m_password, m_companyName->text(), m_Email->text(), m_provinceID, m_cityID),
        {m_password},
        [self](const QJsonObject& answer) {
            if (!ApiResponse::isSuccess(answer)) {
                self->m_gate.end();
                Toast::showText(self->view(), ApiResponse::message(answer), 2.0);
                return;
            }
            // The gate stays closed through the sign-in and is reopened only when the sign-in
            // completes.
            AccountRequests::signIn(self, self->m_phone, self->m_password, [self] { self->m_gate.end(); });
        },
        [self](const HttpError&) {
            self->m_gate.end();
            AccountRequests::showNetworkFailure(*self);
        });
}
