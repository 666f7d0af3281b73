#pragma once

#include <QString>

#include <cmath>
#include <cstdlib>

// Amounts as the API writes and reads them, counted by the stub in whole cents.
namespace StubMoney {

// "12.50" for 1250 cents.
inline QString yuan(qint64 cents)
{
    return QString::asprintf("%lld.%02lld", static_cast<long long>(cents / 100), static_cast<long long>(std::llabs(cents % 100)));
}

// A decimal text in cents, rounded; -1 for a text that is not an amount (or is past any real one).
inline qint64 cents(const QString& text)
{
    bool ok = false;
    const double yuan = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(yuan) || std::fabs(yuan) > 1e12)
        return -1;
    return std::llround(yuan * 100.0);
}

}  // namespace StubMoney
