#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"

#include <QPointer>

#include <optional>

// The enterprise centre, the fourth tab: the account at a glance (avatar, name, address,
// balance), reloaded on every appearance, and the way to the profile editor, the wallet,
// feedback, clearing the cache and the about screen.
class BusinessCenterViewController : public BaseviewController,
                                     private TableViewDataSource,
                                     private TableViewDelegate {
public:
    BusinessCenterViewController();
    ~BusinessCenterViewController() override;

    TableView* tablview() const { return m_tablview; }
    ImageView* headerimage() const { return m_headerimage; }
    Label* home() const { return m_home; }
    Label* add() const { return m_add; }
    // The balance and the cache size labels of their rows, while the rows are built.
    Label* money() const { return m_money; }
    Label* cacheLab() const { return m_cacheLab; }
    // The avatar's server picture URL from the last account answer.
    QString url() const { return m_url; }
    // The balance text as the wallet row shows it ("余额: ¥12.50"); empty until an answer gave one.
    QString moneyText() const { return m_moneyText; }

    void loadData();
    // The cache clearing confirmed: everything in the caches folder goes, then the account is
    // loaded again and "清理成功" shows with the new size.
    void clearFile();
    void clearCachSuccess();

    // The caches folder the centre counts and clears.
    static QString cachesFolder();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void createUI();
    void createUItableview();
    // The header as it is before any answer: no name or address, the placeholder avatar.
    void showEmptyHeader();
    void accountArrived(const QJsonObject& answer);
    void openProfile();
    void openWallet();
    void askToClearCache();
    void updateCacheLabel();

    QPointer<TableView> m_tablview;
    QPointer<Label> m_cacheLab;
    QPointer<Label> m_home;
    QPointer<Label> m_add;
    QPointer<Label> m_money;
    QPointer<ImageView> m_headerimage;
    QString m_url;
    QString m_moneyText;
    QString m_qiniuUrl;
    QString m_bigEndUrl;
};
