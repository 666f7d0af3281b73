#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class RequestGate;

struct HttpFilePart {
    QString name;       // form field name
    QString fileName;   // e.g. "header.png"
    QString mimeType;   // e.g. "image/png"
    QByteArray data;
};

using HttpFormFields = QList<QPair<QString, QString>>;

// What came back for one request.
struct HttpResult {
    int status = 0;             // the HTTP status; 0 when no answer arrived
    QByteArray body;
    QString contentType;        // the media type alone, lower case ("application/json")
    bool transportError = false;  // no answer: refused, reset, TLS failure, time-out...
    bool tooLarge = false;      // the answer passed the size limit of its kind (also a transport error)
    QString errorText;          // a short reason for the log; never holds the URL

    bool isSuccessStatus() const { return !transportError && status >= 200 && status <= 299; }
};

// Why an answer is not a usable JSON dictionary.
struct HttpError {
    enum class Kind { Transport, Status, ContentType, Json, NotDictionary, TooLarge };
    Kind kind = Kind::Transport;
    int status = 0;
    QString message;
};

// What an answer is expected to hold; it sets the answer's size limit and whether a redirect
// may lead to another origin.
enum class HttpAnswerKind {
    Json,     // an API or object-store answer: redirects only within the same origin
    Picture,  // picture bytes: redirects anywhere but from https to http
};

// The one HTTP client of the application, made and called on the main thread only: it sits
// below the entries of the request path (GetData, ApiRequest, the picture loader and the
// uploader), which bring a call from any other thread over to the main thread first; a debug
// build stops on a call from elsewhere. Callbacks run on the main thread and never before the
// call that started the request has returned, also when the request fails at once.
// Each request goes on the wire at most once, whatever its method: the calls of this
// application that change something on the server are GETs too. When its connection closes
// before the whole answer has come, the request fails as a transport error; it is never sent
// again. Connections that an answer leaves open are kept for a few seconds and shared by
// later requests to the same origin, six at most at a time.
// TLS is always verified: the certificate must chain to a trusted root (the system's, looked up
// when a handshake needs one, plus the configured bundle) and, when the URL names an address
// instead of a host, be issued for the API host name.
// An answer larger than the limit of its kind is cut off and fails as a transport error that
// says so (`tooLarge`); so does a request that outlasts its deadline, however slowly its data
// keeps coming.
class HttpClient : public std::enable_shared_from_this<HttpClient> {
public:
    using ResultHandler = std::function<void(const HttpResult&)>;

    // The longest silence, as the platform client's default, and the longest a request may
    // take in all, unless the options say otherwise.
    static constexpr int kTimeoutMs = 60'000;
    static constexpr int kDeadlineMs = 300'000;

    struct Options {
        QString apiHost;          // the name certificates are checked against for address URLs
        QString caBundlePath;     // optional PEM file whose roots are trusted too
        int timeoutMs = kTimeoutMs;
        int deadlineMs = kDeadlineMs;
        qint64 jsonLimitBytes = 1LL << 20;      // 1 MiB
        qint64 pictureLimitBytes = 10LL << 20;  // 10 MiB
        // Sees every request where it starts, before anything else happens to it, and gives
        // back the handler to call with its result. The tests count started requests and
        // handled answers with it; the application leaves it empty.
        std::function<ResultHandler(const QByteArray& method, const QString& url, ResultHandler done)> trace = nullptr;
    };
    using ProgressHandler = std::function<void(qint64 sent, qint64 total)>;
    using JsonSuccess = std::function<void(const QJsonObject&)>;
    using JsonFailure = std::function<void(const HttpError&)>;

    explicit HttpClient(Options options);
    ~HttpClient();

    // `url` is the full, already percent-encoded URL text; it is sent as it stands. Posts
    // expect JSON answers. A GET may bring its own size limit in place of its kind's.
    void get(const QString& url, ResultHandler done, HttpAnswerKind kind = HttpAnswerKind::Json,
             std::optional<qint64> limitBytes = std::nullopt);
    void postForm(const QString& url, const HttpFormFields& fields, ResultHandler done);
    void postMultipart(const QString& url, const HttpFormFields& fields,
                       const QList<HttpFilePart>& files, ResultHandler done,
                       ProgressHandler progress = {});

    // The JSON-dictionary contract of the API: a 2xx status, an accepted content type and a
    // body that parses into a JSON object.
    static const QStringList& acceptedContentTypes();
    static std::variant<QJsonObject, HttpError> parseJsonAnswer(const HttpResult& result);
    static void deliverJson(const HttpResult& result, const JsonSuccess& success,
                            const JsonFailure& failure);

    const Options& options() const { return m_options; }

    // Requests wait while the gate is held (at start-up, until the API host's address is known).
    RequestGate& gate() const;

private:
    struct Impl;
    Options m_options;
    std::unique_ptr<Impl> d;
};
