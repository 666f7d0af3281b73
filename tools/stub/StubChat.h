#pragma once

#include "StubArea.h"

// The private messages of the run: the conversation list and a conversation's records by page
// ("get_private_msg" without and with "chat_with_user_id"), sending, deleting a conversation,
// the black list and the saved common replies, from the conversations kept in StubMessages.
// Opening a conversation's records marks it read; a student answers a text a few seconds later.
class StubChat : public StubArea {
public:
    explicit StubChat(StubWorld& world) : StubArea(world) {}

    QJsonObject answer(const StubRequest& request) override;

private:
    QJsonObject conversationList(const StubRequest& request);
    QJsonObject records(const StubRequest& request);
    QJsonObject send(const StubRequest& request);
    QJsonObject removeConversation(const StubRequest& request);
    QJsonObject blackList(const StubRequest& request);
    QJsonObject listReplies(const StubRequest& request);
    QJsonObject addReply(const StubRequest& request);
    QJsonObject removeReply(const StubRequest& request);
};
