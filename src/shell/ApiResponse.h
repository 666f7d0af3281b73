#pragma once

#include <QJsonObject>
#include <QString>

// Reading the envelope every API answer comes in: "status", "msg", "data", "is_login".
namespace ApiResponse {

// Success only when "status" is the text "true", exactly.
bool isSuccess(const QJsonObject& answer);
// "is_login" as a whole number, read with saturation: numbers and numeric texts are read,
// anything else is 0.
qint64 isLogin(const QJsonObject& answer);
// True when the answer says the session is no longer valid ("is_login" 0 or missing).
bool sessionExpired(const QJsonObject& answer);
// "msg" as text (empty when missing or not text).
QString message(const QJsonObject& answer);

}  // namespace ApiResponse
