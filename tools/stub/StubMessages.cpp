/*
 * Keeps in-memory conversations between accounts and students, seeded with sample traffic, and
 * makes students answer after a delay. Every message goes in through append(), which creates a
 * conversation on first use and counts student messages as unread. add() also queues a canned
 * answer in m_answers when the account sends text to a student it has not blocked. Each reader
 * calls deliverDue() first, so answers whose time has come are ordinary messages by the time they
 * are read. Each account also has common replies, whose ids come from one shared counter, and a
 * set of blocked students.
 */
#include "StubMessages.h"

#include <algorithm>

namespace {

// Canned answers handed out in turn by add() through m_answersGiven modulo the array size, so the
// fifth queued answer reuses the first.
const char* const kAnswers[] = {
    "好的，收到！",
    "明白了，我马上处理。",
    "请问还有什么需要注意的吗？",
    "没问题，今天之内完成。",
};

}  // namespace

StubMessages::StubMessages(const QList<QJsonObject>& students, qint64 sampleOwner, qint64 now)
{
    seed(students, sampleOwner, now);
}

void StubMessages::seed(const QList<QJsonObject>& students, qint64 owner, qint64 now)
{
    // With no sample owner or no students, nothing is seeded, not even the common replies at the
    // end.
    if (owner == 0 || students.isEmpty())
        return;
    // The index wraps around the student list: with three students, indices 3 and 4 pick students
    // 0 and 1.
    auto studentId = [&students](int i) { return students.at(i % students.size()).value("id").toInteger(); };
    const qint64 day = 24 * 3600;

    // A long conversation, for the pull-down: texts, pictures, one message of three pictures.
    const qint64 first = studentId(0);
    // The long conversation starts three days back, with messages ten minutes apart, so its 36
    // messages cover almost six hours.
    const qint64 start = now - 3 * day;
    const QStringList lines = {
        "您好，我想接这个任务。", "可以的，请先看一下任务要求。", "好的，我看过了。", "有问题随时问我。",
        "请问截止时间是什么时候？", "本周五之前完成就可以。", "收到。", "这是我整理的第一部分。",
    };
    for (int i = 0; i < 36; ++i) {
        // Even indices come from the student, so the 18 even ones each raise the conversation's
        // unread count when appended.
        const bool fromStudent = i % 2 == 0;
        if (i % 9 == 4)
            append(owner, first, fromStudent, "1", QString("sample_photo_%1.png").arg(i), start + i * 600);
        else if (i == 31)
            append(owner, first, fromStudent, "1", "sample_photo_40.png,sample_photo_41.png,sample_photo_42.png",
                start + i * 600);
        else
            append(owner, first, fromStudent, "0", lines.at(i % lines.size()), start + i * 600);
    }

    const struct {
        int student;
        qint64 ago;
        QList<QPair<bool, QString>> messages;
    } short_[] = {
        {1, day, {{true, "老师您好，任务已经完成了。"}, {false, "辛苦了，我确认一下。"}}},
        {2, 2 * 3600, {{true, "请问可以再详细说明一下吗？"}, {true, "sample_photo_7.png"}}},
        {3, 5 * day, {{false, "你好，任务还在进行吗？"}}},
        {4, 30 * 60, {{true, "我已经到现场了。"}}},
    };
    for (const auto& conversation : short_) {
        qint64 time = now - conversation.ago;
        for (const auto& [fromStudent, text] : conversation.messages) {
            // Content ending in .png is stored as a picture (type "1"), and anything else as text
            // (type "0").
            const bool picture = text.endsWith(".png");
            append(owner, studentId(conversation.student), fromStudent, picture ? "1" : "0", text, time);
            // Messages in a short conversation are one minute apart, starting "ago" seconds before
            // now.
            time += 60;
        }
    }
    // Seen already: the second conversation.
    markRead(owner, studentId(1));

    // All seeded replies share one fixed date, and addReply numbers them in this order.
    const QString date = "2024-05-20 10:00";
    for (const char* reply : {"你好，有什么可以帮助你的吗？", "任务要求已写在详情里，请仔细阅读。", "完成后请上传截图，我会尽快确认。"})
        addReply(owner, QString::fromUtf8(reply), date);
}

// Linear search. The pointer goes into m_conversations and is valid only until the list changes,
// because append and removeAt can move elements.
StubMessages::Conversation* StubMessages::find(qint64 account, qint64 student)
{
    for (Conversation& conversation : m_conversations) {
        if (conversation.account == account && conversation.student == student)
            return &conversation;
    }
    return nullptr;
}

// Each due answer is stored as a text from the student, stamped with its due time rather than now,
// so it also raises unread. Answers not yet due stay queued in order.
void StubMessages::deliverDue(qint64 now)
{
    QList<Answer> waiting;
    for (const Answer& answer : std::as_const(m_answers)) {
        if (answer.due <= now)
            append(answer.account, answer.student, true, "0", answer.text, answer.due);
        else
            waiting.append(answer);
    }
    m_answers = waiting;
}

QList<StubMessages::Conversation> StubMessages::conversations(qint64 account, qint64 now)
{
    deliverDue(now);
    QList<Conversation> result;
    for (const Conversation& conversation : std::as_const(m_conversations)) {
        if (conversation.account == account && !conversation.messages.isEmpty())
            result.append(conversation);
    }
    // Sorts by newest last message first. stable_sort keeps the stored order when two last
    // messages share a time.
    std::stable_sort(result.begin(), result.end(), [](const Conversation& a, const Conversation& b) {
        return a.messages.last().time > b.messages.last().time;
    });
    return result;
}

std::optional<StubMessages::Conversation> StubMessages::conversation(qint64 account, qint64 student, qint64 now)
{
    deliverDue(now);
    if (const Conversation* found = find(account, student))
        return *found;
    return std::nullopt;
}

// Pages count back from the newest message, and each page is returned oldest first. With 36
// messages and a page size of 20, page 0 is indices 16–35, page 1 is 0–15, and page 2 is empty.
QList<StubMessages::Message> StubMessages::page(qint64 account, qint64 student, qint64 page, qint64 now)
{
    deliverDue(now);
    const Conversation* found = find(account, student);
    if (!found || page < 0)
        return {};
    const qint64 count = found->messages.size();
    const qint64 end = count - page * kPageSize;
    if (end <= 0)
        return {};
    // The oldest page can be short because begin is clamped at 0.
    const qint64 begin = std::max<qint64>(0, end - kPageSize);
    return found->messages.mid(begin, end - begin);
}

// Only stores the message and counts unread, so seed() and deliverDue() use it without queuing
// answers.
void StubMessages::append(qint64 account, qint64 student, bool fromStudent, const QString& type,
                          const QString& content, qint64 time)
{
    Conversation* conversation = find(account, student);
    if (!conversation) {
        m_conversations.append({account, student, {}, 0});
        conversation = &m_conversations.last();
    }
    conversation->messages.append({fromStudent, type, content, time});
    if (fromStudent)
        ++conversation->unread;
}

// A text from the account to an unblocked student queues one answer due kAnswerDelay seconds
// later. Pictures and student messages queue nothing.
void StubMessages::add(qint64 account, qint64 student, bool fromStudent, const QString& type, const QString& content,
                       qint64 now)
{
    append(account, student, fromStudent, type, content, now);
    if (!fromStudent && type == "0" && !isBlocked(account, student)) {
        // The counter is shared by all accounts, so the canned text rotates across every
        // conversation, not within one.
        const QString text = QString::fromUtf8(kAnswers[m_answersGiven++ % std::size(kAnswers)]);
        m_answers.append({account, student, now + kAnswerDelay, text});
    }
}

void StubMessages::markRead(qint64 account, qint64 student)
{
    if (Conversation* conversation = find(account, student))
        conversation->unread = 0;
}

qint64 StubMessages::unreadCount(qint64 account, qint64 now)
{
    deliverDue(now);
    qint64 count = 0;
    for (const Conversation& conversation : std::as_const(m_conversations)) {
        if (conversation.account == account)
            count += conversation.unread;
    }
    return count;
}

// Queued answers are dropped as well, so deliverDue() cannot bring the conversation back. Returns
// false if there was no such conversation.
bool StubMessages::remove(qint64 account, qint64 student)
{
    for (int i = 0; i < m_conversations.size(); ++i) {
        if (m_conversations.at(i).account == account && m_conversations.at(i).student == student) {
            m_conversations.removeAt(i);
            m_answers.removeIf([&](const Answer& a) { return a.account == account && a.student == student; });
            return true;
        }
    }
    return false;
}

// Returns false if the student is already blocked. Blocking cancels queued answers but keeps the
// conversation and its messages.
bool StubMessages::block(qint64 account, qint64 student)
{
    QSet<qint64>& blocked = m_blocked[account];
    if (blocked.contains(student))
        return false;
    blocked.insert(student);
    m_answers.removeIf([&](const Answer& a) { return a.account == account && a.student == student; });
    return true;
}

bool StubMessages::isBlocked(qint64 account, qint64 student) const
{
    // value() returns an empty set for an unknown account without inserting one.
    return m_blocked.value(account).contains(student);
}

QList<QJsonObject> StubMessages::replies(qint64 account) const
{
    return m_replies.value(account);
}

// One counter serves every account, so reply ids never repeat across accounts. The id and user id
// are stored as strings.
qint64 StubMessages::addReply(qint64 account, const QString& content, const QString& date)
{
    const qint64 id = m_nextReplyId++;
    m_replies[account].append(QJsonObject{
        {"id", QString::number(id)}, {"user_id", QString::number(account)}, {"content", content}, {"add_date", date}});
    return id;
}

bool StubMessages::removeReply(qint64 account, const QString& id)
{
    // Ids are compared as strings, and the result is true when at least one reply was removed.
    // operator[] adds an empty list for an unknown account.
    return m_replies[account].removeIf([&id](const QJsonObject& reply) { return reply.value("id").toString() == id; }) > 0;
}
