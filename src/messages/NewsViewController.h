#pragma once

#include "models/messages/PrivateMsgModel.h"
#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

class ImageView;

// The messages tab: the enterprise's conversations with students, one row per partner with
// the last message, newest first as the server orders them. A tap opens the chat, a swipe
// deletes the conversation, a pull-down (and every appearance of the tab) asks for the list
// again.
//
// Every list request carries a generation: an answer older than the newest request is dropped
// (it still ends the pull). A deletion removes the conversation by its partner's id when its
// answer comes, wherever the row stands by then; one deletion at a time.
class NewsViewController : public BaseviewController, private TableViewDataSource, private TableViewDelegate {
public:
    static constexpr const char* kListPath = "v3/msg/get_private_msg";
    static constexpr const char* kDeletePath = "v3/msg/del_preivte_msg";

    NewsViewController() = default;
    ~NewsViewController() override;

    const QList<PrivateMsgModel>& mainArray() const { return m_mainArray; }
    TableView* tableView() const { return m_tableView.data(); }
    // The empty-list picture, once it was needed.
    ImageView* nothing() const { return m_nothing.data(); }
    // Whether the empty-list picture lies in front of the list.
    bool nothingInFront() const;
    bool isDeleting() const { return m_deleting; }

    // The list request (the refresh header's action).
    void loadNewData();
    // Deletes the conversation with the partner; nothing without an id or while a deletion is
    // under way.
    void deleteConversation(const QString& chatWithUserId);

protected:
    void viewDidLoad() override;

private:
    // TableViewDataSource, TableViewDelegate.
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style, const IndexPath& indexPath) override;

    void listAnswered(quint64 generation, const QJsonObject& answer);
    void listFailed(quint64 generation);
    void endRefreshing();
    void showListInFront();
    void showNothingInFront();
    // The partner's id of a row; empty for a row that is not there.
    QString partnerAt(int row) const;

    QList<PrivateMsgModel> m_mainArray;
    quint64 m_generation = 0;
    bool m_deleting = false;
    QPointer<TableView> m_tableView;
    QPointer<ImageView> m_nothing;
};
