#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <variant>

class QNetworkAccessManager;
class Scheduler;
class QSslConfiguration;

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
    QString errorText;          // a short reason for the log; never holds the URL

    bool isSuccessStatus() const { return !transportError && status >= 200 && status <= 299; }
};

// Why an answer is not a usable JSON dictionary.
struct HttpError {
    enum class Kind { Transport, Status, ContentType, Json, NotDictionary };
    Kind kind = Kind::Transport;
    int status = 0;
    QString message;
};

// The one HTTP client of the application. Callbacks run on the main thread and never before
// the call that started the request has returned, also when the request fails at once.
// TLS is always verified: the certificate must chain to a trusted root (the system's plus the
// configured bundle) and, when the URL names an address instead of a host, be issued for the
// API host name.
class HttpClient : public std::enable_shared_from_this<HttpClient> {
public:
    using ResultHandler = std::function<void(const HttpResult&)>;

    struct Options {
        QString apiHost;          // the name certificates are checked against for address URLs
        QString caBundlePath;     // optional PEM file added to the trusted roots
        int timeoutMs = 60'000;   // the platform client's default time-out
        // When given, the system's trusted roots are read on a background thread so that
        // start-up does not wait for them; requests made before then wait. Without one they
        // are read at once.
        std::shared_ptr<Scheduler> scheduler = nullptr;
        // Sees every request where it starts, on the calling thread before anything else
        // happens to it, and gives back the handler to call with its result. The tests count
        // started requests and handled answers with it; the application leaves it empty.
        std::function<ResultHandler(const QByteArray& method, const QString& url, ResultHandler done)> trace = nullptr;
    };
    using ProgressHandler = std::function<void(qint64 sent, qint64 total)>;
    using JsonSuccess = std::function<void(const QJsonObject&)>;
    using JsonFailure = std::function<void(const HttpError&)>;

    explicit HttpClient(Options options);
    ~HttpClient();

    // `url` is the full, already percent-encoded URL text; it is sent as it stands.
    void get(const QString& url, ResultHandler done);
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

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    Options m_options;
};
