#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The conversations of the run between the enterprise accounts and the students: their
// messages (oldest first), each conversation's unread state, the answers the students are
// about to give, and each account's saved common replies and black list. A sample set for the
// sample account: conversations of several lengths, with text and picture messages.
//
// Times are seconds since 1970, given by the caller, so that the store's rules can be followed
// with any clock.
class StubMessages {
public:
    struct Message {
        bool fromStudent = false;
        QString type;  // "0" text, "1" picture keys joined by ","
        QString content;
        qint64 time = 0;
    };
    struct Conversation {
        qint64 account = 0;
        qint64 student = 0;
        QList<Message> messages;  // oldest first
        int unread = 0;  // messages from the student since the account last read the conversation
    };

    static constexpr int kPageSize = 10;
    // How long a student takes to answer a text.
    static constexpr qint64 kAnswerDelay = 3;

    StubMessages(const QList<QJsonObject>& students, qint64 sampleOwner, qint64 now);

    // The account's conversations, the one with the newest message first.
    QList<Conversation> conversations(qint64 account, qint64 now);
    std::optional<Conversation> conversation(qint64 account, qint64 student, qint64 now);
    // A page of a conversation's messages, oldest first: page 0 holds the newest kPageSize,
    // page 1 the ones before them…; empty past the first message.
    QList<Message> page(qint64 account, qint64 student, qint64 page, qint64 now);

    // A message in the conversation (started when there is none). A text the enterprise sends
    // gets the student's answer kAnswerDelay seconds later, unless the student is on the
    // account's black list. A message from the student marks the conversation unread.
    void add(qint64 account, qint64 student, bool fromStudent, const QString& type, const QString& content, qint64 now);
    void markRead(qint64 account, qint64 student);
    // The messages sent to the account that it has not read yet (the home tab's counter).
    qint64 unreadCount(qint64 account, qint64 now);
    // Removes the conversation and its messages; false when there is none.
    bool remove(qint64 account, qint64 student);

    // Returns false when the student was on the list already.
    bool block(qint64 account, qint64 student);
    bool isBlocked(qint64 account, qint64 student) const;

    // Saved common replies: {"id", "user_id", "content", "add_date"}, oldest first.
    QList<QJsonObject> replies(qint64 account) const;
    qint64 addReply(qint64 account, const QString& content, const QString& date);
    bool removeReply(qint64 account, const QString& id);

private:
    struct Answer {
        qint64 account;
        qint64 student;
        qint64 due;
        QString text;
    };

    Conversation* find(qint64 account, qint64 student);
    // A message in the conversation (started when there is none), with no answer to come.
    void append(qint64 account, qint64 student, bool fromStudent, const QString& type, const QString& content,
                qint64 time);
    // The answers whose time has come join their conversations.
    void deliverDue(qint64 now);
    void seed(const QList<QJsonObject>& students, qint64 owner, qint64 now);

    QList<Conversation> m_conversations;
    QList<Answer> m_answers;
    int m_answersGiven = 0;
    QHash<qint64, QSet<qint64>> m_blocked;
    QHash<qint64, QList<QJsonObject>> m_replies;
    qint64 m_nextReplyId = 1;
};
