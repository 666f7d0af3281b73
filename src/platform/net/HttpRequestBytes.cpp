/*
 * Builds request bytes by hand. head writes the request line and headers from the URL, the method
 * and the body's size. formBody and multipartBody make the two body encodings, whose type and size
 * a caller then passes to head. The helpers keep user text from breaking the header and part
 * syntax: quotes and line breaks are escaped or blanked, and the multipart boundary is redrawn
 * until it occurs in no part.
 */
#include "platform/net/HttpRequestBytes.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// A quoted-string parameter of Content-Disposition; quotes and line breaks cannot appear raw.
QByteArray dispositionValue(QString text)
{
    // Example: the name a"b is written as "a%22b".
    text.replace(QLatin1Char('"'), QStringLiteral("%22"));
    text.replace(QLatin1Char('\r'), QStringLiteral("%0D"));
    text.replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    return '"' + text.toUtf8() + '"';
}

// A part's type travels in a header line: no line breaks in it.
QByteArray headerValue(const QString& text)
{
    QByteArray value = text.toUtf8();
    // Breaks become spaces rather than being removed, so the value stays on one header line with
    // its words apart.
    value.replace('\r', ' ');
    value.replace('\n', ' ');
    return value;
}

QByteArray randomBoundary()
{
    QRandomGenerator* random = QRandomGenerator::global();
    // Two 64-bit random values in hexadecimal, after a fixed prefix; multipartBody draws again if
    // the result occurs in any part.
    return "quillora-" + QByteArray::number(random->generate64(), 16) + QByteArray::number(random->generate64(), 16);
}

QByteArray hostHeader(const QUrl& url)
{
    // The fully encoded form of a host is its ASCII form, so the Latin-1 conversion keeps every
    // character.
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';  // an IPv6 address
    const int port = url.port();
    const int usual = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (port >= 0 && port != usual)
        host += ':' + QByteArray::number(port);
    return host;
}

QByteArray target(const QUrl& url)
{
    QUrl copy = url;
    // Dropping the scheme, authority and fragment leaves the path and query that follow the method
    // on the request line.
    QUrl::FormattingOptions format = QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment | QUrl::FullyEncoded;
    // An empty path would leave the request line without a target, so it becomes "/".
    if (copy.path().isEmpty())
        copy.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    return copy.toEncoded(format);
}

}  // namespace

namespace HttpRequestBytes {

QByteArray head(const QByteArray& method, const QUrl& url, const QByteArray& contentType, qsizetype bodySize)
{
    QByteArray bytes = method + ' ' + target(url) + " HTTP/1.1\r\n";
    bytes += "Host: " + hostHeader(url) + "\r\n";
    bytes += "Accept: " + HttpClient::acceptedContentTypes().join(QStringLiteral(", ")).toLatin1() + "\r\n";
    // Bodies travel as they are, so that their size limits count what is kept, and no small
    // compressed answer can unfold into a large one.
    bytes += "Accept-Encoding: identity\r\n";
    // Any method other than GET declares its body, and Content-Length is written even when it is
    // 0, so the server knows where the body ends.
    if (method != "GET") {
        if (!contentType.isEmpty())
            bytes += "Content-Type: " + contentType + "\r\n";
        bytes += "Content-Length: " + QByteArray::number(bodySize) + "\r\n";
    }
    bytes += "\r\n";
    return bytes;
}

QByteArray formBody(const HttpFormFields& fields)
{
    QByteArray body;
    for (const auto& [key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Called with no exceptions, toPercentEncoding keeps only the unreserved characters, so a
        // space becomes %20, not +.
        body += key.toUtf8().toPercentEncoding() + '=' + value.toUtf8().toPercentEncoding();
    }
    return body;
}

QByteArray multipartBody(const HttpFormFields& fields, const QList<HttpFilePart>& files, QByteArray& contentType)
{
    QList<QPair<QByteArray, QByteArray>> parts;  // headers, content
    for (const auto& [name, value] : fields)
        parts.append({"Content-Disposition: form-data; name=" + dispositionValue(name) + "\r\n", value.toUtf8()});
    for (const HttpFilePart& file : files) {
        // A file without a type is sent as application/octet-stream.
        const QString type = file.mimeType.isEmpty() ? QStringLiteral("application/octet-stream") : file.mimeType;
        parts.append({"Content-Disposition: form-data; name=" + dispositionValue(file.name)
                          + "; filename=" + dispositionValue(file.fileName) + "\r\nContent-Type: " + headerValue(type) + "\r\n",
                      file.data});
    }

    QByteArray boundary;
    auto occurs = [&parts](const QByteArray& text) {
        return std::any_of(parts.begin(), parts.end(), [&text](const auto& part) {
            return part.first.contains(text) || part.second.contains(text);
        });
    };
    // The boundary is redrawn while it appears in any part's headers or content, since an
    // occurrence there would end that part early.
    do {
        boundary = randomBoundary();
    } while (occurs(boundary));

    QByteArray body;
    for (const auto& [headers, content] : parts)
        body += "--" + boundary + "\r\n" + headers + "\r\n" + content + "\r\n";
    body += "--" + boundary + "--\r\n";
    // Written through the out parameter because the boundary is only known once the loop has
    // chosen it.
    contentType = "multipart/form-data; boundary=" + boundary;
    return body;
}

}  // namespace HttpRequestBytes
