/*
 * Keeps one waiting payment callback and takes an incoming URL only when its scheme matches the
 * configured one and its host is "safepay". The URL's percent-decoded query must parse as a JSON
 * object, which goes to the waiting callback or else to the fallback.
 */
#include "platform/links/AlipayLink.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

AlipayLink::AlipayLink(const QString& scheme)
    : m_scheme(scheme.trimmed())
{
}

void AlipayLink::payOrder(const QString&, const QString&, Callback callback)
{
    m_pending = std::move(callback);
}

bool AlipayLink::processOrderWithPaymentResult(const QUrl& url, const Callback& fallback)
{
    // An empty configured scheme takes no URL.
    if (m_scheme.isEmpty() || !url.isValid())
        return false;
    if (url.scheme().compare(m_scheme, Qt::CaseInsensitive) != 0)
        return false;
    if (url.host().compare(QLatin1String("safepay"), Qt::CaseInsensitive) != 0)
        return false;
    if (!url.hasQuery())
        return false;

    const QByteArray json = QByteArray::fromPercentEncoding(url.query(QUrl::FullyEncoded).toLatin1());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A refused URL leaves the waiting payment in place.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QVariantMap result = document.object().toVariantMap();

    // Cleared before the call: the callback may well start the next payment.
    Callback pending = std::move(m_pending);
    // A moved-from std::function has no guaranteed state, so it is cleared explicitly.
    m_pending = nullptr;
    if (pending)
        pending(result);
    else if (fallback)
        fallback(result);
    return true;
}
