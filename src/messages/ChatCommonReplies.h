#pragma once

#include "messages/ShowMyReplyView.h"

#include <QPointer>
#include <QString>

class SendPrivateMessagesViewController;

// The chat's saved common replies: the "常用语" popup over the chat, its list request, and the
// deletion of a reply after a question, one at a time. Its requests hold the chat weakly: once
// the chat is gone they do nothing.
class ChatCommonReplies {
public:
    static constexpr const char* kListPath = "v3/vkt/api/get_msg_often_content";
    static constexpr const char* kDeletePath = "v3/vkt/api/del_msg_often_content";

    explicit ChatCommonReplies(SendPrivateMessagesViewController& chat);

    // The last popup opened; kept after it closes.
    ShowMyReplyView* replyView() const { return m_replyView.data(); }

    // Opens the popup over the chat and asks for its list.
    void addNormalTextDetail();
    // Asks for the list and fills the popup with it.
    void getDataWithView(ShowMyReplyView* view);
    // "确定删除该常用语吗？" and, on "删除", the deletion; then the list again.
    void deleteNormalText(const QString& replyId);
    // A deletion is on its way, or its toast runs before the list is asked for again: "删除"
    // sends nothing meanwhile.
    bool isDeleting() const { return m_deleting; }

private:
    void sendDeletion(const QString& replyId);

    SendPrivateMessagesViewController& m_chat;
    QPointer<ShowMyReplyView> m_replyView;
    bool m_deleting = false;
};
