#pragma once

#include <QJsonObject>
#include <QList>

// The conversations of the run between the accounts and the students: their messages, newest
// last, the last message and unread state of each conversation, and each account's saved common
// replies and black list.
class StubMessages {
public:
    StubMessages() = default;

    // The messages sent to an account that it has not read yet (the home tab's counter).
    qint64 unreadCount(qint64 userId) const
    {
        Q_UNUSED(userId);
        return 0;
    }
};
