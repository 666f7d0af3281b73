#pragma once

#include <QJsonObject>
#include <QList>

// The conversations of the run between the accounts and the students: their messages, newest
// last, the last message and unread state of each conversation, and each account's saved common
// replies and black list.
class StubMessages {
public:
    StubMessages() = default;
};
