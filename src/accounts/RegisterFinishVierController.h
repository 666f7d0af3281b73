#pragma once

#include "accounts/SubmissionGate.h"
#include "models/accounts/CityModel.h"
#include "models/accounts/ProvinceModel.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "shell/BaseviewController.h"

#include <QList>
#include <QPointer>

#include <optional>

// Registration, step 2: the enterprise's name, an e-mail address, and its province and city
// from the server's lists. The server registers the account, and the new enterprise is signed
// in with the phone number and password of step 1.
//
// A city always belongs to the province shown: choosing another province clears the city, and
// a city list that arrives for a province no longer chosen is dropped.
class RegisterFinishVierController : public BaseviewController {
public:
    RegisterFinishVierController();
    ~RegisterFinishVierController() override;

    void setPhone(const QString& phone) { m_phone = phone; }
    void setPassword(const QString& password) { m_password = password; }

    TextField* companyName() const { return m_companyName; }
    TextField* Email() const { return m_Email; }
    TextField* Province() const { return m_Province; }
    TextField* city() const { return m_city; }
    PickerView* ProvincepickView() const { return m_ProvincepickView; }
    PickerView* citypickView() const { return m_citypickView; }

    std::optional<QString> provinceID() const { return m_provinceID; }
    std::optional<QString> cityID() const { return m_cityID; }
    const QList<ProvinceModel>& ProvinceArray() const { return m_ProvinceArray; }
    QList<CityModel> cityArray() const { return m_cityArray.value_or(QList<CityModel>()); }

    void getProvince();
    void getCity();
    // A person turned a picker to a row.
    void provinceChosen(int row);
    void cityChosen(int row);
    // The confirm button: registers, then signs in.
    void finishButAct();

    // The registration's parameters; a value not chosen is left out.
    static QVariantMap signUpParams(const QString& phone, const QString& password, const QString& companyName,
                                    const QString& email, const std::optional<QString>& provinceID,
                                    const std::optional<QString>& cityID);

protected:
    void viewDidLoad() override;

private:
    PickerView* makePicker(PickerView::DataSource dataSource, PickerView::Delegate delegate);
    void clearCity();

    QString m_phone;
    QString m_password;
    QPointer<TextField> m_companyName;
    QPointer<TextField> m_Email;
    QPointer<TextField> m_Province;
    QPointer<TextField> m_city;
    QPointer<PickerView> m_ProvincepickView;
    QPointer<PickerView> m_citypickView;
    std::optional<QString> m_provinceID;
    std::optional<QString> m_cityID;
    QList<ProvinceModel> m_ProvinceArray;
    // None until the city picker first asks for its rows or a city list arrives.
    std::optional<QList<CityModel>> m_cityArray;
    SubmissionGate m_gate;
};
