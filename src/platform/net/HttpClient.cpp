#include "platform/net/HttpClient.h"

#include "platform/net/CaBundle.h"
#include "platform/net/MainThread.h"
#include "platform/net/RequestGate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>

#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcHttp, "quillora.net.http")

namespace {

constexpr const char* kSslErrorProperty = "quilloraSslError";
constexpr const char* kDoneProperty = "quilloraDone";
constexpr const char* kTooLargeProperty = "quilloraTooLarge";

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
// (4xx) ranges only restate an error status, which the caller reads itself; with a success
// status they tell of a body that could not be read (a failed decompression).
bool isTransportFailure(QNetworkReply::NetworkError error, int status)
{
    const int code = static_cast<int>(error);
    const bool restatesStatus = status >= 400 && ((code >= 200 && code < 300) || (code >= 400 && code < 500));
    return code != 0 && !restatesStatus;
}

// A short reason that never quotes the URL (QNetworkReply::errorString() often does).
QString transportErrorText(QNetworkReply* reply, QNetworkReply::NetworkError error)
{
    if (reply->property(kTooLargeProperty).toBool())
        return QStringLiteral("answer too large");
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("connection closed by the server");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host not found");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        // The client aborts a reply only for its size limit (above) and its time-outs.
        return QStringLiteral("timed out");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("redirect to another origin refused");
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
    const bool tooLarge = reply->property(kTooLargeProperty).toBool();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (result.status > 0 && !tooLarge && !isTransportFailure(error, result.status)) {
        result.body = reply->readAll();
        result.contentType = mediaType(reply->rawHeader("Content-Type"));
    } else {
        result.status = 0;
        result.transportError = true;
        result.tooLarge = tooLarge;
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

// Ends a reply early; its `finished` then reports what `tooLarge` says.
void stop(QNetworkReply* reply, bool tooLarge)
{
    if (reply->isFinished())
        return;
    if (tooLarge)
        reply->setProperty(kTooLargeProperty, true);
    reply->abort();
}

// The caller's URL text as a QUrl, or nothing when it is not a usable absolute URL.
std::optional<QUrl> parse(const QString& text)
{
    // Already percent-encoded: parsed strictly and sent as it stands. (QUrl does write an
    // encoded unreserved character such as %7E as "~"; both mean the same to any server.)
    QUrl url = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    return url;
}

}  // namespace

struct HttpClient::Impl {
    explicit Impl(const Options& options) : options(options), bundle(options.caBundlePath) {}

    // Queued deliveries and hops hold a weak reference: once the client is gone they are dropped.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    const Options& options;
    std::unique_ptr<QNetworkAccessManager> manager = std::make_unique<QNetworkAccessManager>();
    // The platform's configuration, whose trusted roots the TLS backend looks up on demand;
    // the bundle's roots are checked apart.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    CaBundle bundle;
    std::shared_ptr<RequestGate> gate = RequestGate::create();

    using Send = std::function<void(Impl& impl, const QUrl& url, ResultHandler done)>;

    // Every request's way in, from any thread: traced at once, then on the main thread, once
    // the gate is open, parsed and sent.
    void enter(const char* method, const QString& urlText, ResultHandler done, Send send)
    {
        if (options.trace)
            done = options.trace(method, urlText, std::move(done));
        std::weak_ptr<int> guard = alive;
        Impl* impl = this;
        MainThread::run([guard, impl, urlText, done = std::move(done), send = std::move(send)]() mutable {
            if (guard.expired())
                return;
            const std::optional<QUrl> url = parse(urlText);
            if (!url) {
                impl->deliver(std::move(done), immediateFailure(QStringLiteral("invalid URL")));
                return;
            }
            impl->gate->whenOpen([guard, impl, url = *url, done = std::move(done), send = std::move(send)]() mutable {
                if (!guard.expired())
                    send(*impl, url, std::move(done));
            });
        });
    }

    QNetworkRequest request(const QUrl& url, HttpAnswerKind kind) const
    {
        QNetworkRequest request(url);
        request.setRawHeader("Accept", acceptHeader());
        // Bodies travel as they are, so that their size limits count what is kept, and no
        // small compressed answer can unfold into a large one.
        request.setRawHeader("Accept-Encoding", "identity");
        request.setTransferTimeout(options.timeoutMs);
        request.setSslConfiguration(ssl);
        // A signed API query must never be carried to another host.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             kind == HttpAnswerKind::Json ? QNetworkRequest::SameOriginRedirectPolicy
                                                          : QNetworkRequest::NoLessSafeRedirectPolicy);
        // An address in place of the host name: the certificate must still be the API host's.
        if (!QHostAddress(url.host()).isNull() && !options.apiHost.isEmpty())
            request.setPeerVerifyName(options.apiHost);
        return request;
    }

    // Runs `done` on the main thread from the event loop, never inside the caller's call.
    void deliver(ResultHandler done, HttpResult result)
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

    // The name the peer's certificate must carry.
    static QString peerName(QNetworkReply* reply)
    {
        const QString verifyName = reply->request().peerVerifyName();
        return verifyName.isEmpty() ? reply->url().host() : verifyName;
    }

    // Connects a started reply to its handler; the reply deletes itself once finished.
    void watch(QNetworkReply* reply, HttpAnswerKind kind, ResultHandler done, ProgressHandler onProgress = {})
    {
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [this, reply](const QList<QSslError>& errors) {
                             if (bundle.vouchesFor(errors, reply->sslConfiguration().peerCertificateChain(),
                                                   peerName(reply))) {
                                 reply->ignoreSslErrors(errors);
                                 return;
                             }
                             if (!errors.isEmpty())
                                 reply->setProperty(kSslErrorProperty, errors.first().errorString());
                         });

        const qint64 limit = kind == HttpAnswerKind::Picture ? options.pictureLimitBytes : options.jsonLimitBytes;
        // The network thread reads no further than one byte past the limit, so that a body
        // without a declared length is seen to pass it however fast it comes.
        reply->setReadBufferSize(limit + 1);
        const QDeadlineTimer deadline(options.deadlineMs);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit] {
            // A declared length past the limit ends the reply before its body is read.
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > limit)
                stop(reply, true);
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limit, deadline] {
            if (reply->bytesAvailable() > limit)
                stop(reply, true);
            else if (deadline.hasExpired())
                stop(reply, false);
        });
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                         [this, reply, deadline, onProgress](qint64 sent, qint64 total) {
                             if (deadline.hasExpired()) {
                                 stop(reply, false);
                                 return;
                             }
                             // Qt closes with a (0, 0) report that means nothing.
                             if (onProgress && total > 0)
                                 progress(onProgress, sent, total);
                         });
        auto finish = [this, reply, limit, done = std::move(done)]() mutable {
            if (reply->property(kDoneProperty).toBool())
                return;
            reply->setProperty(kDoneProperty, true);
            if (reply->bytesAvailable() > limit)
                reply->setProperty(kTooLargeProperty, true);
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

    void sendMultipart(const QUrl& url, const HttpFormFields& fields, const QList<HttpFilePart>& files,
                       ResultHandler done, ProgressHandler progress);
};

HttpClient::HttpClient(Options options)
    : m_options(std::move(options))
    , d(std::make_unique<Impl>(m_options))
{
    d->ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
}

HttpClient::~HttpClient()
{
    // Pending deliveries are dropped; the manager takes its unfinished replies with it.
    d->alive.reset();
    d->manager.reset();
}

RequestGate& HttpClient::gate() const
{
    return *d->gate;
}

void HttpClient::get(const QString& url, ResultHandler done, HttpAnswerKind kind)
{
    d->enter("GET", url, std::move(done), [kind](Impl& impl, const QUrl& parsed, ResultHandler done) {
        impl.watch(impl.manager->get(impl.request(parsed, kind)), kind, std::move(done));
    });
}

void HttpClient::postForm(const QString& url, const HttpFormFields& fields, ResultHandler done)
{
    d->enter("POST", url, std::move(done), [body = formBody(fields)](Impl& impl, const QUrl& parsed, ResultHandler done) {
        QNetworkRequest request = impl.request(parsed, HttpAnswerKind::Json);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        impl.watch(impl.manager->post(request, body), HttpAnswerKind::Json, std::move(done));
    });
}

void HttpClient::postMultipart(const QString& url, const HttpFormFields& fields,
                               const QList<HttpFilePart>& files, ResultHandler done,
                               ProgressHandler progress)
{
    d->enter("POST", url, std::move(done),
             [fields, files, progress = std::move(progress)](Impl& impl, const QUrl& parsed, ResultHandler done) {
                 impl.sendMultipart(parsed, fields, files, std::move(done), progress);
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
    QNetworkReply* reply = manager->post(request(url, HttpAnswerKind::Json), multiPart);
    multiPart->setParent(reply);
    watch(reply, HttpAnswerKind::Json, std::move(done), std::move(progress));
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
    if (result.tooLarge)
        return fail(HttpError::Kind::TooLarge, result.errorText);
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
