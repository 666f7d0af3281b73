#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"
#include "wallet/ProviderPayment.h"
#include "wallet/CustomKey.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class ObservationToken;
struct Notification;

// Paying for a published mission: by Alipay, by WeChat Pay, or from the wallet's balance with
// the six-digit payment password typed into the CustomKey popup. A success goes back to the
// root of the navigation stack.
//
// Payments are not started twice: while an order of this screen is being fetched, a provider
// payment waits for its result or a balance payment is being answered, a new one starts
// nothing. A WeChat result ("WXpayresult") counts only while a WeChat payment of this screen
// waits for it, and only the popup this screen opened can pay.
class PayViewController : public BaseviewController, private TableViewDataSource, private TableViewDelegate {
public:
    enum Method { Alipay = 0, WeChatPay = 1, Balance = 2 };

    static inline const QString kWeChatResultNotification = QStringLiteral("WXpayresult");

    PayViewController();
    ~PayViewController() override;

    // Set by the opener before the push.
    QString money() const { return m_money; }
    void setMoney(const QString& money) { m_money = money; }
    QString mission_id() const { return m_mission_id; }
    void setMission_id(const QString& missionId) { m_mission_id = missionId; }
    QString batch_id() const { return m_batch_id; }
    void setBatch_id(const QString& batchId) { m_batch_id = batchId; }

    int currentSelectIndex() const { return m_currentSelectIndex; }
    TableView* tableview() const { return m_tableview.data(); }
    // The balance text in the balance row.
    Label* YE() const { return m_YE.data(); }
    // The balance as the server last gave it; none until it is loaded.
    std::optional<double> yemonge() const { return m_yemonge; }
    // The grey overlay of the balance popup, while one is open.
    QWidget* BG() const { return m_BG.data(); }
    // The open payment-password popup.
    CustomKey* text() const { return m_text.data(); }

    void viewWillAppear(bool animated) override;

    // Loads the balance.
    void loadBalance();
    // "立即支付".
    void TJ();
    // Opens the balance popup over the screen.
    void balance_pay();
    // Closes the balance popup.
    void tap();
    // The popup's text changed.
    void pay(const Notification& notification);
    // Pays from the balance with the six characters typed.
    void PayPassword(const QString& password);
    // A WeChat result came back.
    void dealWXpayResult(const Notification& notification);
    void successANDturntoHelpVC();

    // Whether a payment of this screen is under way: its order is being fetched, a provider
    // payment waits for its result, or a balance payment is being answered.
    bool isPaying() const;

protected:
    void viewDidLoad() override;

private:
    // TableViewDataSource, TableViewDelegate.
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void buildLayout();
    void startProviderPayment(int method);
    void closeOverlay(QWidget* overlay);
    static void showBalance(Label* label, double balance);

    QString m_money;
    QString m_mission_id;
    QString m_batch_id;
    int m_currentSelectIndex = Balance;
    QPointer<TableView> m_tableview;
    QPointer<Label> m_YE;
    std::optional<double> m_yemonge;
    QPointer<QWidget> m_BG;
    QPointer<CustomKey> m_text;

    // The worker of the provider payment under way: alive while its order is fetched and,
    // for Alipay, until the result comes.
    ProviderPayment m_payment{[this] { successANDturntoHelpVC(); }};
    bool m_balancePaying = false;

    std::shared_ptr<ObservationToken> m_customKeyToken;
    std::shared_ptr<ObservationToken> m_weChatToken;
};
