#pragma once

#include "models/messages/UserMsgModel.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

// The chat partner's profile, read only: the avatar and the name as the chat knows them, then
// the verified name, sex, age, school and phone number as the server reports them. A value the
// server does not give shows as "用户未填写该项" in light grey.
class UserMsgController : public BaseviewController, private TableViewDataSource, private TableViewDelegate {
public:
    static inline const QString kNotFilledText = QStringLiteral("用户未填写该项");

    UserMsgController();
    ~UserMsgController() override;

    // Set by the chat before the push: the avatar's full URL, the name, the user id.
    QString headPic() const { return m_headPic; }
    void setHeadPic(const QString& headPic) { m_headPic = headPic; }
    QString userName() const { return m_userName; }
    void setUserName(const QString& userName) { m_userName = userName; }
    QString user_ID() const { return m_user_ID; }
    void setUser_ID(const QString& userId) { m_user_ID = userId; }

    const QList<UserMsgModel>& dataArr() const { return m_dataArr; }
    TableView* tableV() const { return m_tableV.data(); }

    // The text of a row after the header row (section 0 row 1 to section 2 row 1), from the
    // record shown; empty without one.
    static AttributedString rowText(const std::optional<UserMsgModel>& record, const IndexPath& indexPath);
    // "男" when `sex` read as a whole number is not 0, else "女".
    static QString sexText(const std::optional<QString>& sex);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // TableViewDataSource, TableViewDelegate.
    int numberOfSectionsInTableView(TableView& tableView) override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView& tableView, int section) override;
    double heightForFooterInSection(TableView& tableView, int section) override;

    void createViews();
    void netRequest();

    QString m_headPic;
    QString m_userName;
    QString m_user_ID;
    QList<UserMsgModel> m_dataArr;
    QPointer<TableView> m_tableV;
};
