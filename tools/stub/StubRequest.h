#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

using StubQuery = QList<QPair<QString, QString>>;

// One API request as the stub areas see it: the path below "/index.php/", the signed query, the
// form fields of a POST body, and the account whose token it carries (0 for none).
struct StubRequest {
    QString base;   // "https://" + the Host header: the URL the client signed with
    QString api;    // "v3/vkt/api/user"
    QString method; // "GET" or "POST"
    StubQuery query;
    StubQuery form;
    qint64 userId = 0;

    // The value of a key in the query, else in the form; empty when absent.
    QString value(const QString& key) const;
    bool has(const QString& key) const;
};

// The answers every area gives in the API's envelope.
namespace StubReply {
QJsonObject ok(const QJsonValue& data = QJsonValue::Undefined, const QString& message = QString());
QJsonObject refusal(const QString& message);
// The session is over: the client goes back to its sign-in screen.
QJsonObject expired();
}  // namespace StubReply
