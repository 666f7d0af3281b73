#pragma once

#include "support/AnswerGates.h"
#include "support/TestCertificates.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

using FakeParams = QList<QPair<QString, QString>>;

struct FakeFile {
    QString name;
    QString fileName;
    QString contentType;
    QByteArray data;
};

// One request as the server received it.
struct FakeRequest {
    QString method;
    QString path;          // the path as sent, before "?", still percent-encoded
    QByteArray rawQuery;   // everything after "?", byte for byte
    FakeParams query;      // the query's pairs, percent-decoded ("+" read as a space), in order
    FakeParams form;       // url-encoded body fields, or multipart parts without a file name
    QList<FakeFile> files; // multipart parts with a file name
    FakeParams headers;    // names as sent
    QByteArray body;
    int connection = 0;    // the client's port: requests with the same number came on one connection
    QString serverName;    // the name the client asked for in its TLS handshake (SNI); empty when none

    bool signaturePresent = false;  // the query has a "sig" parameter
    bool signatureChecked = false;  // the path is signed (not marked unsigned)
    bool signatureValid = false;    // checked and matching

    QString queryValue(const QString& key) const;
    QString formValue(const QString& key) const;
    bool hasQuery(const QString& key) const;
    QString header(const QString& name) const;  // case-insensitive; empty when absent
};

// A scripted answer.
struct FakeResponse {
    int status = 200;
    QByteArray body = "{}";
    QByteArray contentType = "application/json";  // empty: no Content-Type header
    int delayMs = 0;             // real milliseconds, waited on the server's thread
    bool dropConnection = false; // close the connection without a single byte of answer...
    QByteArray partialAnswer;    // ...or after these bytes of an answer
    QString closeGate;           // not empty: the close waits until this name is let through (see hold)
    bool closeNotify = false;    // the close is a proper one: a TLS close notice goes first
    QByteArray lateBytes;        // sent after partialAnswer once the client writes on the connection again
    QByteArray location;         // sent as the Location header (a redirect)
    // Not zero: the body is that many bytes of filler made while sending (negative: without
    // end), with a Content-Length when `declareLength`, else chunked, a pause of
    // `streamPauseMs` between small chunks when set.
    qint64 streamBytes = 0;
    bool declareLength = true;
    int streamPauseMs = 0;

    static FakeResponse json(const QJsonObject& object, int status = 200);
    static FakeResponse raw(const QByteArray& body, const QByteArray& contentType,
                            int status = 200);
    // JSON cut off in the middle, labelled application/json.
    static FakeResponse malformed();
    static FakeResponse dropped();
    // These raw bytes as the start of an answer (a status line, some headers, part of a body),
    // then the connection closes.
    static FakeResponse cutOff(const QByteArray& bytes);
    // The same, the close waiting after the bytes until `gate` is released (hold it first).
    static FakeResponse cutOffWhenReleased(const QByteArray& bytes, const QString& gate);
    // These raw bytes, then a TLS close notice and the close: a server that ends its answer by
    // closing the connection properly.
    static FakeResponse closedAfter(const QByteArray& bytes);
    // These raw bytes as an answer, and `late` after them once the client has written its next
    // request on the same connection; then the connection closes. Nothing more is sent when the
    // client closes the connection instead.
    static FakeResponse withLateBytes(const QByteArray& bytes, const QByteArray& late);
    static FakeResponse redirect(const QString& location, int status = 302);
    // A JSON-labelled body of `bytes` bytes, with or without a declared length.
    static FakeResponse oversized(qint64 bytes, bool declareLength);
    // A JSON-labelled body that never ends, a few bytes every `pauseMs`.
    static FakeResponse endless(int pauseMs);
    FakeResponse delayed(int ms) const;
};

// The API server of the tests: HTTPS on 127.0.0.1 with an ephemeral port, served from its own
// thread with a certificate issued by the test CA (for "localhost" unless told otherwise).
// It records every request, checks its signature (answering 403 to a bad one unless told
// otherwise), and answers what the test scripted for the path (404 for a path with no script).
// A test can hold the answers to a path back until it releases them.
//
// Signature rule checked here: the request's query holds `sig`; taking every other pair in
// ascending byte order of the key, percent-decoded, as "key=value" joined with "&", `sig` must be
// the lower-case hex MD5 of  timestamp + U + "?" + pairs,  where timestamp is the decoded value of
// the "timestamp" pair and U is the signing base (default "https://localhost:<port>") followed
// by the path as sent.
class FakeApiServer {
public:
    explicit FakeApiServer(TestCertificates::Identity identity = TestCertificates::localhost());
    ~FakeApiServer();

    FakeApiServer(const FakeApiServer&) = delete;
    FakeApiServer& operator=(const FakeApiServer&) = delete;

    // Listens on 127.0.0.1 and serves on a thread of its own; false when it cannot.
    bool start();
    // Stops serving and joins the thread; pending delays end at once.
    void stop();
    // From the next start(), a connection may carry this many requests (one by default, and
    // the server then closes it after each answer). A client must close its idle connections
    // before such a server stops, or the stop waits for the server's keep-alive time-out.
    void setRequestsPerConnection(int count) { m_requestsPerConnection = count; }
    bool isRunning() const { return m_thread.joinable(); }

    int port() const { return m_port; }
    // "https://localhost:<port>" + path, and the same with the address in place of the name.
    QString url(const QString& path = {}) const;
    QString addressUrl(const QString& path = {}) const;

    // The answer for every request to `path` (no query), until replaced.
    void answer(const QString& path, const FakeResponse& response);
    void answerJson(const QString& path, const QJsonObject& object, int status = 200);
    // An answer for the next request to `path` only; these are used up, in order, before the
    // lasting answer.
    void answerOnce(const QString& path, const FakeResponse& response);
    void clearAnswers();

    // The base U starts with; the default is "https://localhost:<port>".
    void setSigningBase(const QString& base);
    // Requests to `path` are not checked (signatureChecked stays false).
    void setUnsigned(const QString& path);
    // Answer 403 to a signed path whose signature is missing or wrong (the default); with
    // false the request is only recorded and answered as scripted.
    void setRejectBadSignatures(bool reject);

    // Requests to `path` are recorded at once, but their answers wait until release(path) (or
    // stop()). heldAnswers() tells how many wait now: a request that is there and unanswered.
    void hold(const QString& path);
    void release(const QString& path);
    // Lets one held answer to `path` go; the others stay held (AnswerGates::releaseOne).
    void releaseOne(const QString& path);
    int heldAnswers(const QString& path) const;

    QList<FakeRequest> requests() const;
    QList<FakeRequest> requests(const QString& path) const;
    int requestCount() const;
    int requestCount(const QString& path) const;
    std::optional<FakeRequest> lastRequest() const;
    std::optional<FakeRequest> lastRequest(const QString& path) const;
    void clearRequests();
    // Connections shut down so far by a scripted drop or cut-off, counted once the shutdown is
    // done (the client's side has the end of the connection by then).
    int droppedConnections() const;

private:
    void handle(const httplib::Request& request, httplib::Response& response);
    FakeRequest record(const httplib::Request& request) const;
    bool signatureMatches(const FakeRequest& request) const;  // called with m_mutex held
    bool waitDelay(int ms);

    TestCertificates::Identity m_identity;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    int m_requestsPerConnection = 1;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    QHash<QString, FakeResponse> m_answers;
    QHash<QString, std::deque<FakeResponse>> m_onceAnswers;
    QString m_signingBase;
    QSet<QString> m_unsignedPaths;
    bool m_rejectBadSignatures = true;
    QList<FakeRequest> m_requests;
    int m_droppedConnections = 0;
    AnswerGates m_gates;
};
