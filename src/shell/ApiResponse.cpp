/*
 * Reads the fields of an API answer's envelope, tolerating missing or mistyped fields; a missing
 * "is_login" reads 0, so it counts as expired.
 */
#include "shell/ApiResponse.h"

#include "platform/core/SaturatedNumber.h"

#include <QJsonValue>

namespace ApiResponse {

bool isSuccess(const QJsonObject& answer)
{
    const QJsonValue status = answer.value(QLatin1String("status"));
    // A JSON boolean true is not success; only the text "true" is.
    return status.isString() && status.toString() == QLatin1String("true");
}

qint64 isLogin(const QJsonObject& answer)
{
    return SaturatedNumber::fromJson(answer.value(QLatin1String("is_login"))).value_or(0);
}

bool sessionExpired(const QJsonObject& answer)
{
    return isLogin(answer) == 0;
}

QString message(const QJsonObject& answer)
{
    const QJsonValue msg = answer.value(QLatin1String("msg"));
    return msg.isString() ? msg.toString() : QString();
}

}  // namespace ApiResponse
