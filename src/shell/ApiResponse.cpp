#include "shell/ApiResponse.h"

#include <QJsonValue>

#include <cmath>

namespace ApiResponse {

bool isSuccess(const QJsonObject& answer)
{
    const QJsonValue status = answer.value(QLatin1String("status"));
    return status.isString() && status.toString() == QLatin1String("true");
}

qint64 isLogin(const QJsonObject& answer)
{
    const QJsonValue value = answer.value(QLatin1String("is_login"));
    if (value.isDouble()) {
        const double d = value.toDouble();
        return std::isfinite(d) ? static_cast<qint64>(d) : 0;
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        const double d = text.toDouble(&ok);
        return ok && std::isfinite(d) ? static_cast<qint64>(d) : 0;
    }
    return 0;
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
