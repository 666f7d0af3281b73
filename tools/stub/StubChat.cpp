/*
 * Answers the chat endpoints from the shared StubMessages and StubAccounts that it reaches through
 * world(). The get endpoint returns either the conversation list or one conversation's records,
 * chosen by whether chat_with_user_id is present. Message times are stored as epoch seconds and
 * shown as local "yyyy-MM-dd HH:mm". Student fields go through text(), so numbers and strings come
 * out as strings. Calls that depend on time pass the current time to StubMessages.
 */
#include "StubChat.h"

#include "StubAccounts.h"
#include "StubMessages.h"

#include <QDateTime>
#include <QJsonArray>

namespace {

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

QString timeText(qint64 seconds)
{
    // The time is converted in the local time zone.
    return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd HH:mm");
}

// The student's record, or a stand-in for a user the sample does not know.
QJsonObject studentOf(const StubAccounts& accounts, qint64 id)
{
    // An id missing from the sample gets fixed fields, with a nickname built from the id.
    QJsonObject student = accounts.student(id);
    if (student.isEmpty())
        student = {{"id", id}, {"nickname", QString("用户%1").arg(id)}, {"real_name", ""}, {"head_pic", ""},
                   {"sex", "1"}, {"age", "20"}, {"phone", ""}};
    return student;
}

QString text(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(key);
    // Whole numbers become digit strings, e.g. 20 becomes "20"; strings pass unchanged, and other
    // kinds give an empty string.
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

}  // namespace

QJsonObject StubChat::answer(const StubRequest& request)
{
    if (request.api == "v3/msg/get_private_msg")
        return request.has("chat_with_user_id") ? records(request) : conversationList(request);
    if (request.api == "v3/msg/send_msg_to")
        return send(request);
    if (request.api == "v3/msg/del_preivte_msg")
        return removeConversation(request);
    if (request.api == "v3/msg/add_to_black_list")
        return blackList(request);
    if (request.api == "v3/vkt/api/get_msg_often_content")
        return listReplies(request);
    if (request.api == "v3/vkt/api/add_msg_often_content")
        return addReply(request);
    if (request.api == "v3/vkt/api/del_msg_often_content")
        return removeReply(request);
    return {};
}

QJsonObject StubChat::conversationList(const StubRequest& request)
{
    QJsonArray list;
    for (const StubMessages::Conversation& conversation : world().messages->conversations(request.userId, now())) {
        const QJsonObject student = studentOf(*world().accounts, conversation.student);
        // first() and last() require each conversation to hold at least one message; the summary
        // shows the last message and the time of the first.
        const StubMessages::Message& last = conversation.messages.last();
        list.append(QJsonObject{
            {"id", QString::number(conversation.student)},
            {"chat_with_user_id", QString::number(conversation.student)},
            {"nickname", text(student, "nickname")},
            {"head_pic", text(student, "head_pic")},
            {"sex", text(student, "sex")},
            {"age", text(student, "age")},
            {"real_name", text(student, "real_name")},
            {"username", text(student, "phone")},
            {"sign", ""},
            {"msg_status", conversation.unread ? "new" : ""},
            {"type", last.type},
            {"content", last.content},
            {"send_time", timeText(last.time)},
            {"add_time", timeText(conversation.messages.first().time)},
        });
    }
    return StubReply::ok(list);
}

QJsonObject StubChat::records(const StubRequest& request)
{
    bool ok = false;
    // An id that is not a number is refused. A page that is not a number becomes 0.
    const qint64 student = request.value("chat_with_user_id").toLongLong(&ok);
    if (!ok)
        return StubReply::refusal("参数错误");
    const qint64 page = request.value("page").toLongLong();
    StubMessages& messages = *world().messages;
    const QList<StubMessages::Message> found = messages.page(request.userId, student, page, now());
    // The page is fetched before the conversation is marked read.
    messages.markRead(request.userId, student);

    const QString theirs = text(studentOf(*world().accounts, student), "head_pic");
    // The user's own head_pic is empty until it has been set through editInfo.
    const QString mine = world().accounts->account(request.userId).value("head_pic").toString();
    QJsonArray list;
    for (const StubMessages::Message& message : found) {
        list.append(QJsonObject{{"content", message.content},
                                {"send_time", timeText(message.time)},
                                {"type", message.type},
                                {"msg_from", message.fromStudent ? "he" : "me"},
                                {"he_head_pic", theirs},
                                {"my_head_pic", mine}});
    }
    return StubReply::ok(list);
}

QJsonObject StubChat::send(const StubRequest& request)
{
    bool ok = false;
    const qint64 student = request.value("user_id").toLongLong(&ok);
    const QString type = request.value("type");
    const QString content = request.value("content");
    // The user id must parse, the type must be "0" or "1", and the content must not be blank. Sent
    // messages are stored as not from the student.
    if (!ok || (type != "0" && type != "1") || content.trimmed().isEmpty())
        return StubReply::refusal("发送失败");
    world().messages->add(request.userId, student, false, type, content, now());
    return StubReply::ok(QJsonValue::Undefined, "发送成功");
}

QJsonObject StubChat::removeConversation(const StubRequest& request)
{
    // An id that is not a number becomes 0 here.
    const qint64 student = request.value("chat_with_user_id").toLongLong();
    if (!world().messages->remove(request.userId, student))
        return StubReply::refusal("会话不存在");
    return StubReply::ok(QJsonValue::Undefined, "删除成功");
}

QJsonObject StubChat::blackList(const StubRequest& request)
{
    bool ok = false;
    const qint64 student = request.value("user_id").toLongLong(&ok);
    if (!ok)
        return StubReply::refusal("参数错误");
    // An already blocked user still gets ok, only with a different message.
    if (!world().messages->block(request.userId, student))
        return StubReply::ok(QJsonValue::Undefined, "该用户已在黑名单中");
    return StubReply::ok(QJsonValue::Undefined, "已加入黑名单");
}

QJsonObject StubChat::listReplies(const StubRequest& request)
{
    const QList<QJsonObject> replies = world().messages->replies(request.userId);
    // An empty list is answered as a refusal, not as ok with an empty array.
    if (replies.isEmpty())
        return StubReply::refusal("暂无常用语");
    QJsonArray list;
    for (const QJsonObject& reply : replies)
        list.append(reply);
    return StubReply::ok(list);
}

QJsonObject StubChat::addReply(const StubRequest& request)
{
    const QString content = request.value("content");
    if (content.isEmpty())
        return StubReply::refusal("内容不能为空");
    // The stored time includes seconds, unlike the message times that timeText formats.
    world().messages->addReply(request.userId, content, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"));
    return StubReply::ok(QJsonValue::Undefined, "添加成功");
}

QJsonObject StubChat::removeReply(const StubRequest& request)
{
    if (!world().messages->removeReply(request.userId, request.value("id")))
        return StubReply::refusal("常用语不存在");
    return StubReply::ok(QJsonValue::Undefined, "删除成功");
}
