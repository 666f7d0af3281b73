#include "platform/net/HttpClient.h"

#include "platform/net/CaBundle.h"
#include "platform/net/HttpConnectionPool.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/HttpRequestBytes.h"
#include "platform/net/MainThread.h"
#include "platform/net/RequestGate.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSslConfiguration>
#include <QUrl>

#include <map>
#include <optional>
#include <utility>

namespace {

HttpResult immediateFailure(const QString& text)
{
    HttpResult result;
    result.transportError = true;
    result.errorText = text;
    return result;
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

// The platform's configuration, whose trusted roots the TLS backend looks up when a handshake
// needs one (loading them all up front costs more than the rest of start-up); the bundle's
// roots are checked apart.
QSslConfiguration tlsConfiguration()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return tls;
}

}  // namespace

struct HttpClient::Impl {
    explicit Impl(const Options& options)
        : options(options), bundle(options.caBundlePath), pool(tlsConfiguration(), bundle)
    {
    }

    // Queued deliveries and hops hold a weak reference: once the client is gone they are dropped.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    const Options& options;
    CaBundle bundle;
    HttpConnectionPool pool;
    // The parent of the requests under way, which go before the pool that they use.
    std::unique_ptr<QObject> exchanges = std::make_unique<QObject>();
    // Handlers waiting for their turn on the event loop, kept here rather than in the posted
    // events: those that never run go with the client, and with them what they hold (screens
    // among them), not while the application clears its event queue on exit, which happens
    // under a lock that a screen's going (it posts events of its own) would wait for.
    std::map<quint64, std::function<void()>> posted;
    quint64 lastPosted = 0;
    std::shared_ptr<RequestGate> gate = RequestGate::create();

    // Every request's way in, on the main thread: traced, parsed and, once the gate is open, sent.
    void enter(const char* method, const QString& urlText, ResultHandler done, HttpExchange::Request request,
               ProgressHandler onProgress = {})
    {
        MainThread::assertCurrent();
        if (options.trace)
            done = options.trace(method, urlText, std::move(done));
        request.method = method;
        const std::optional<QUrl> url = parse(urlText);
        if (!url) {
            deliver(std::move(done), immediateFailure(QStringLiteral("invalid URL")));
            return;
        }
        request.url = *url;
        std::weak_ptr<int> guard = alive;
        gate->whenOpen([guard, impl = this, done = std::move(done), request = std::move(request),
                        onProgress = std::move(onProgress)]() mutable {
            if (!guard.expired())
                impl->start(std::move(request), std::move(done), std::move(onProgress));
        });
    }

    void start(HttpExchange::Request request, ResultHandler done, ProgressHandler onProgress)
    {
        ResultHandler deliverResult = [this, done = std::move(done)](const HttpResult& result) {
            deliver(done, result);
        };
        ProgressHandler deliverProgress;
        if (onProgress) {
            deliverProgress = [this, onProgress = std::move(onProgress)](qint64 sent, qint64 total) {
                progress(onProgress, sent, total);
            };
        }
        auto* exchange = new HttpExchange(std::move(request), options, pool, std::move(deliverResult),
                                          std::move(deliverProgress), exchanges.get());
        exchange->start();
    }

    // Runs `done` on the main thread from the event loop, never inside the caller's call.
    void deliver(ResultHandler done, HttpResult result)
    {
        if (done)
            post([done = std::move(done), result = std::move(result)] { done(result); });
    }

    void progress(const ProgressHandler& handler, qint64 sent, qint64 total)
    {
        post([handler, sent, total] { handler(sent, total); });
    }

    void post(std::function<void()> task)
    {
        const quint64 number = ++lastPosted;
        posted.emplace(number, std::move(task));
        std::weak_ptr<int> guard = alive;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard = std::move(guard), impl = this, number] {
                if (guard.expired())
                    return;
                // Taken out first: the task may release the client.
                auto task = impl->posted.extract(number);
                if (!task.empty())
                    task.mapped()();
            },
            Qt::QueuedConnection);
    }
};

HttpClient::HttpClient(Options options)
    : m_options(std::move(options))
    , d(std::make_unique<Impl>(m_options))
{
}

HttpClient::~HttpClient()
{
    // Pending deliveries are dropped; the requests under way and the connections go with the
    // client, without a word to anyone.
    d->alive.reset();
    d->exchanges.reset();
}

RequestGate& HttpClient::gate() const
{
    return *d->gate;
}

void HttpClient::get(const QString& url, ResultHandler done, HttpAnswerKind kind, std::optional<qint64> limitBytes)
{
    HttpExchange::Request request;
    request.kind = kind;
    request.limitBytes = limitBytes;
    d->enter("GET", url, std::move(done), std::move(request));
}

void HttpClient::postForm(const QString& url, const HttpFormFields& fields, ResultHandler done)
{
    HttpExchange::Request request;
    request.contentType = "application/x-www-form-urlencoded";
    request.body = HttpRequestBytes::formBody(fields);
    d->enter("POST", url, std::move(done), std::move(request));
}

void HttpClient::postMultipart(const QString& url, const HttpFormFields& fields,
                               const QList<HttpFilePart>& files, ResultHandler done,
                               ProgressHandler progress)
{
    HttpExchange::Request request;
    request.body = HttpRequestBytes::multipartBody(fields, files, request.contentType);
    d->enter("POST", url, std::move(done), std::move(request), std::move(progress));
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
