#include "platform/net/HttpClient.h"

#include "platform/core/Scheduler.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcHttp, "quillora.net.http")

namespace {

constexpr const char* kSslErrorProperty = "quilloraSslError";
constexpr const char* kDoneProperty = "quilloraDone";

QByteArray acceptHeader()
{
    return HttpClient::acceptedContentTypes().join(QStringLiteral(", ")).toLatin1();
}

// Every byte outside A-Z a-z 0-9 - _ . ~ as %XX.
QByteArray formEncode(const QString& text)
{
    return text.toUtf8().toPercentEncoding();
}

QByteArray formBody(const HttpFormFields& fields)
{
    QByteArray body;
    for (const auto& [key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += formEncode(key) + '=' + formEncode(value);
    }
    return body;
}

// A quoted-string parameter of Content-Disposition; quotes and line breaks cannot appear raw.
QString dispositionValue(QString text)
{
    text.replace(QLatin1Char('"'), QStringLiteral("%22"));
    text.replace(QLatin1Char('\r'), QStringLiteral("%0D"));
    text.replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString mediaType(const QByteArray& headerValue)
{
    const qsizetype semicolon = headerValue.indexOf(';');
    const QByteArray type = semicolon < 0 ? headerValue : headerValue.left(semicolon);
    return QString::fromLatin1(type.trimmed()).toLower();
}

// Whether the reply ended without a complete HTTP answer. Codes in the content (2xx) and server
// (4xx) ranges only restate the HTTP status, which the caller reads itself.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = static_cast<int>(error);
    return code != 0 && !(code >= 200 && code < 300) && !(code >= 400 && code < 500);
}

// A short reason that never quotes the URL (QNetworkReply::errorString() often does).
QString transportErrorText(QNetworkReply* reply, QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("connection closed by the server");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host not found");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        // The client aborts a reply only when its transfer time-out runs out.
        return QStringLiteral("timed out");
    case QNetworkReply::SslHandshakeFailedError: {
        const QString detail = reply->property(kSslErrorProperty).toString();
        return detail.isEmpty() ? QStringLiteral("TLS handshake failed")
                                : QStringLiteral("TLS handshake failed: ") + detail;
    }
    default:
        break;
    }
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return name ? QString::fromLatin1(name) : QStringLiteral("network error %1").arg(int(error));
}

HttpResult resultOf(QNetworkReply* reply)
{
    HttpResult result;
    const QNetworkReply::NetworkError error = reply->error();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (result.status > 0 && !isTransportFailure(error)) {
        result.body = reply->readAll();
        result.contentType = mediaType(reply->rawHeader("Content-Type"));
    } else {
        result.transportError = true;
        result.errorText = transportErrorText(reply, error);
    }
    return result;
}

HttpResult immediateFailure(const QString& text)
{
    HttpResult result;
    result.transportError = true;
    result.errorText = text;
    return result;
}

// The system's roots, read once per process (parsing them takes a noticeable moment).
const QList<QSslCertificate>& systemRoots()
{
    static QList<QSslCertificate> roots;
    static std::once_flag once;
    std::call_once(once, [] { roots = QSslConfiguration::systemCaCertificates(); });
    return roots;
}

QList<QSslCertificate> readBundle(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcHttp) << "cannot read the CA bundle";
        return {};
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty())
        qCWarning(lcHttp) << "the CA bundle holds no certificate";
    return certificates;
}

}  // namespace

struct HttpClient::Impl {
    // Queued deliveries hold a weak reference: once the client is gone they are dropped.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::unique_ptr<QNetworkAccessManager> manager = std::make_unique<QNetworkAccessManager>();
    QSslConfiguration ssl;
    const Options* options = nullptr;
    // Requests wait here until the trusted roots are in the configuration.
    bool tlsReady = false;
    std::vector<std::function<void()>> waitingForTls;

    void whenTlsReady(std::function<void()> send)
    {
        if (tlsReady)
            send();
        else
            waitingForTls.push_back(std::move(send));
    }

    void sendMultipart(const QUrl& url, const HttpFormFields& fields, const QList<HttpFilePart>& files,
                       ResultHandler done, ProgressHandler progress);

    void setRoots(const QList<QSslCertificate>& roots)
    {
        ssl.setCaCertificates(roots + readBundle(options->caBundlePath));
        tlsReady = true;
        for (auto& send : std::exchange(waitingForTls, {}))
            send();
    }

    QNetworkRequest request(const QUrl& url) const
    {
        QNetworkRequest request(url);
        request.setRawHeader("Accept", acceptHeader());
        request.setTransferTimeout(options->timeoutMs);
        request.setSslConfiguration(ssl);
        // An address in place of the host name: the certificate must still be the API host's.
        if (!QHostAddress(url.host()).isNull() && !options->apiHost.isEmpty())
            request.setPeerVerifyName(options->apiHost);
        return request;
    }

    // Runs `done` on the main thread from the event loop, never inside the caller's call.
    void deliver(ResultHandler done, HttpResult result) const
    {
        if (!done)
            return;
        std::weak_ptr<int> guard = alive;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard = std::move(guard), done = std::move(done), result = std::move(result)]() mutable {
                if (guard.expired())
                    return;
                // Moved to the stack first: the handler may release the client, and nothing of
                // this functor is needed once it runs.
                ResultHandler handler = std::move(done);
                handler(result);
            },
            Qt::QueuedConnection);
    }

    void progress(const ProgressHandler& handler, qint64 sent, qint64 total) const
    {
        std::weak_ptr<int> guard = alive;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard = std::move(guard), handler, sent, total] {
                if (!guard.expired())
                    handler(sent, total);
            },
            Qt::QueuedConnection);
    }

    // Connects a started reply to its handler; the reply deletes itself once finished.
    void watch(QNetworkReply* reply, ResultHandler done, ProgressHandler onProgress = {})
    {
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [reply](const QList<QSslError>& errors) {
                             if (!errors.isEmpty())
                                 reply->setProperty(kSslErrorProperty, errors.first().errorString());
                         });
        if (onProgress) {
            QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                             [this, onProgress](qint64 sent, qint64 total) {
                                 // Qt closes with a (0, 0) report that means nothing.
                                 if (total > 0)
                                     progress(onProgress, sent, total);
                             });
        }
        auto finish = [this, reply, done = std::move(done)]() mutable {
            if (reply->property(kDoneProperty).toBool())
                return;
            reply->setProperty(kDoneProperty, true);
            HttpResult result = resultOf(reply);
            if (result.transportError)
                qCInfo(lcHttp) << "request failed:" << result.errorText;
            reply->deleteLater();
            deliver(std::move(done), std::move(result));
        };
        QObject::connect(reply, &QNetworkReply::finished, reply, finish);
        if (reply->isFinished())
            finish();
    }

    ResultHandler traced(const char* method, const QString& url, ResultHandler done) const
    {
        return options->trace ? options->trace(method, url, std::move(done)) : std::move(done);
    }

    // The caller's URL text as a QUrl, or nothing when it is not a usable absolute URL.
    static std::optional<QUrl> parse(const QString& text)
    {
        // Already percent-encoded: parsed strictly and sent as it stands. (QUrl does write an
        // encoded unreserved character such as %7E as "~"; both mean the same to any server.)
        QUrl url = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty()
            || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
            return std::nullopt;
        return url;
    }
};

HttpClient::HttpClient(Options options)
    : d(std::make_unique<Impl>()), m_options(std::move(options))
{
    d->options = &m_options;
    d->ssl = QSslConfiguration::defaultConfiguration();
    d->ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_options.scheduler) {
        d->setRoots(systemRoots());
        return;
    }
    std::weak_ptr<int> guard = d->alive;
    Impl* impl = d.get();
    m_options.scheduler->background([guard, impl] {
        const QList<QSslCertificate>& roots = systemRoots();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, impl, roots] {
                if (!guard.expired())
                    impl->setRoots(roots);
            },
            Qt::QueuedConnection);
    });
}

HttpClient::~HttpClient()
{
    // Pending deliveries are dropped; the manager takes its unfinished replies with it.
    d->alive.reset();
    d->manager.reset();
}

void HttpClient::get(const QString& url, ResultHandler done)
{
    done = d->traced("GET", url, std::move(done));
    const std::optional<QUrl> parsed = Impl::parse(url);
    if (!parsed) {
        d->deliver(std::move(done), immediateFailure(QStringLiteral("invalid URL")));
        return;
    }
    Impl* impl = d.get();
    d->whenTlsReady([impl, url = *parsed, done = std::move(done)]() mutable {
        impl->watch(impl->manager->get(impl->request(url)), std::move(done));
    });
}

void HttpClient::postForm(const QString& url, const HttpFormFields& fields, ResultHandler done)
{
    done = d->traced("POST", url, std::move(done));
    const std::optional<QUrl> parsed = Impl::parse(url);
    if (!parsed) {
        d->deliver(std::move(done), immediateFailure(QStringLiteral("invalid URL")));
        return;
    }
    Impl* impl = d.get();
    d->whenTlsReady([impl, url = *parsed, body = formBody(fields), done = std::move(done)]() mutable {
        QNetworkRequest request = impl->request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        impl->watch(impl->manager->post(request, body), std::move(done));
    });
}

void HttpClient::postMultipart(const QString& url, const HttpFormFields& fields,
                               const QList<HttpFilePart>& files, ResultHandler done,
                               ProgressHandler progress)
{
    done = d->traced("POST", url, std::move(done));
    const std::optional<QUrl> parsed = Impl::parse(url);
    if (!parsed) {
        d->deliver(std::move(done), immediateFailure(QStringLiteral("invalid URL")));
        return;
    }
    Impl* impl = d.get();
    d->whenTlsReady([impl, url = *parsed, fields, files, done = std::move(done),
                     progress = std::move(progress)]() mutable {
        impl->sendMultipart(url, fields, files, std::move(done), std::move(progress));
    });
}

void HttpClient::Impl::sendMultipart(const QUrl& url, const HttpFormFields& fields,
                                     const QList<HttpFilePart>& files, ResultHandler done,
                                     ProgressHandler progress)
{
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=%1").arg(dispositionValue(name)));
        part.setBody(value.toUtf8());
        multiPart->append(part);
    }
    for (const HttpFilePart& file : files) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=%1; filename=%2")
                           .arg(dispositionValue(file.name), dispositionValue(file.fileName)));
        part.setHeader(QNetworkRequest::ContentTypeHeader,
                       file.mimeType.isEmpty() ? QStringLiteral("application/octet-stream")
                                               : file.mimeType);
        part.setBody(file.data);
        multiPart->append(part);
    }
    QNetworkReply* reply = manager->post(request(url), multiPart);
    multiPart->setParent(reply);
    watch(reply, std::move(done), std::move(progress));
}

const QStringList& HttpClient::acceptedContentTypes()
{
    static const QStringList types{
        QStringLiteral("application/json"), QStringLiteral("text/json"),
        QStringLiteral("text/javascript"),  QStringLiteral("text/html"),
        QStringLiteral("text/plain"),
    };
    return types;
}

std::variant<QJsonObject, HttpError> HttpClient::parseJsonAnswer(const HttpResult& result)
{
    auto fail = [&result](HttpError::Kind kind, QString message) {
        return HttpError{kind, result.status, std::move(message)};
    };
    if (result.transportError)
        return fail(HttpError::Kind::Transport, result.errorText);
    if (!result.isSuccessStatus())
        return fail(HttpError::Kind::Status, QStringLiteral("HTTP status %1").arg(result.status));
    if (!acceptedContentTypes().contains(result.contentType)) {
        return fail(HttpError::Kind::ContentType,
                    result.contentType.isEmpty()
                        ? QStringLiteral("no content type")
                        : QStringLiteral("unacceptable content type %1").arg(result.contentType));
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(result.body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(HttpError::Kind::Json, QStringLiteral("invalid JSON: %1").arg(parseError.errorString()));
    if (!document.isObject())
        return fail(HttpError::Kind::NotDictionary, QStringLiteral("JSON is not a dictionary"));
    return document.object();
}

void HttpClient::deliverJson(const HttpResult& result, const JsonSuccess& success,
                             const JsonFailure& failure)
{
    auto answer = parseJsonAnswer(result);
    if (auto* object = std::get_if<QJsonObject>(&answer)) {
        if (success)
            success(*object);
    } else if (failure) {
        failure(std::get<HttpError>(answer));
    }
}
