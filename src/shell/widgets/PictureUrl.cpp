/*
 * Builds picture URLs from a key. The host name is read from the settings on every call, and the
 * key is percent-encoded as one path segment. The cropped and fitted forms append an imageView2
 * query to the full URL, and stay empty when the key is empty. The server form instead wraps the
 * encoded key in a prefix and suffix that the caller gives, once the prefix's scheme has been
 * checked.
 */
#include "shell/widgets/PictureUrl.h"

#include "platform/core/Environment.h"
#include "platform/core/Settings.h"

#include <QUrl>

namespace PictureUrl {

namespace {

QString hostName(Host host)
{
    return env::settings().string(host == Host::Picture ? QStringLiteral("pictures/host")
                                                        : QStringLiteral("pictures/alternate_host"));
}

}  // namespace

QString segment(const QString& key)
{
    // toPercentEncoding also escapes "/", "?" and "#", so "a/b" becomes "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(key));
}

QString full(const QString& key, Host host)
{
    if (key.isEmpty())
        return QString();
    return QStringLiteral("http://") + hostName(host) + QLatin1Char('/') + segment(key);
}

QString cropped(const QString& key, int width, int height, Host host)
{
    const QString url = full(key, host);
    if (url.isEmpty())
        return url;
    return url + QStringLiteral("?imageView2/1/w/%1/h/%2/interlace/1").arg(width).arg(height);
}

QString fitted(const QString& key, int height, Host host)
{
    const QString url = full(key, host);
    if (url.isEmpty())
        return url;
    return url + QStringLiteral("?imageView2/2/h/%1/interlace/1").arg(height);
}

QString server(const QString& prefix, const QString& key, const QString& suffix)
{
    if (key.isEmpty())
        return QString();
    const QString scheme = QUrl(prefix).scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();
    return prefix + segment(key) + suffix;
}

}  // namespace PictureUrl
