#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/BaseviewController.h"
#include "wallet/ProviderPayment.h"

#include <QList>
#include <QPointer>

#include <memory>

class ObservationToken;
struct Notification;

// Adding money to the balance: an amount typed or taken from six presets, then WeChat Pay or
// Alipay. A success goes back one screen, to the wallet.
//
// While an order of this screen is being fetched or a provider payment waits for its result,
// another tap on a method starts nothing; a WeChat result ("WXpayresult") counts only while a
// WeChat payment of this screen waits for it.
class RechargeViewController : public BaseviewController, private TableViewDataSource, private TableViewDelegate {
public:
    enum Method { WeChatPay = 0, Alipay = 1 };

    static inline const QColor kPresetColor{0xf0, 0xf0, 0xf0};          // #f0f0f0
    static inline const QColor kChosenPresetColor{0xf6, 0x91, 0xf6};    // #F691F6

    RechargeViewController();
    ~RechargeViewController() override;

    TextField* tf() const { return m_tf.data(); }
    // The six preset buttons in their order.
    QList<Button*> btnArray() const;
    TableView* tableview() const { return m_tableview.data(); }
    // The arrow of the row built last.
    ImageView* rightIMageView() const { return m_rightIMageView.data(); }

    // A preset was pressed.
    void btnpressed(Button* button);
    // Every preset back to its plain colour.
    void selectbtn();
    // A WeChat result came back.
    void dealWXpayResult(const Notification& notification);
    void successANDturntoHelpVC();

    // Whether a payment of this screen is under way: its order is being fetched or a provider
    // payment waits for its result.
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
    void recharge(int method);

    QPointer<TextField> m_tf;
    QList<QPointer<Button>> m_btnArray;
    QPointer<TableView> m_tableview;
    QPointer<ImageView> m_rightIMageView;

    ProviderPayment m_payment{[this] { successANDturntoHelpVC(); }};
    std::shared_ptr<ObservationToken> m_weChatToken;
};
