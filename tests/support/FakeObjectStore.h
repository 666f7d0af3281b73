#pragma once

#include "support/AnswerGates.h"
#include "support/FakeApiServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace httplib {
class Server;
}  // namespace httplib

// One form upload as the store received it.
struct FakeUpload {
    QString token;               // the "token" field
    std::optional<QString> key;  // the "key" field; none when the form had no such field
    QByteArray data;             // the "file" part
    QString fileName;            // the "file" part's file name
    int status = 0;              // what the store answered
};

// One picture request (GET /<key>[?query]).
struct FakeFetch {
    QString key;
    QString query;  // everything after "?", as sent
};

// The cloud object store of the tests: plain HTTP on 127.0.0.1 with an ephemeral port, served
// from its own thread.
// - POST /upload, a multipart form with "token", "key" (optional) and "file": stores the bytes
//   and answers 200 {"hash", "key"} (the key given, else the hash); 401 {"error"} when the
//   token is missing or not the accepted one; the scripted answer for the n-th upload.
// - GET /<key>: the stored bytes (any query such as "?imageView2/..." is recorded and
//   ignored), 404 for an unknown key.
class FakeObjectStore {
public:
    FakeObjectStore();
    ~FakeObjectStore();

    FakeObjectStore(const FakeObjectStore&) = delete;
    FakeObjectStore& operator=(const FakeObjectStore&) = delete;

    bool start();
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

    int port() const { return m_port; }
    // "127.0.0.1:<port>", the form of the [pictures] host settings.
    QString host() const;
    // "http://127.0.0.1:<port>/upload", the [pictures] upload_url setting.
    QString uploadUrl() const;
    // "http://127.0.0.1:<port>/<key>"
    QString pictureUrl(const QString& key) const;

    // Only this token is accepted from now on; empty (the default): any token that is not empty.
    void setAcceptedToken(const QString& token);
    // The n-th upload from now (1 for the next) gets this answer and stores nothing.
    void scriptUpload(int n, const FakeResponse& response);
    // The same with {"error": ...} and the given status.
    void failUpload(int n, int status);
    // Picture requests for `key` wait this long (real milliseconds) before the answer.
    void delayFetch(const QString& key, int ms);
    // Picture requests for `key` are recorded at once but answered only after
    // releaseFetch(key) (or stop()); heldFetches() tells how many wait now.
    void holdFetch(const QString& key);
    void releaseFetch(const QString& key);
    int heldFetches(const QString& key) const;

    // Puts a picture straight into the store.
    void put(const QString& key, const QByteArray& bytes);
    // Picture requests for `key` get `bytes` bytes of filler labelled image/png, made while
    // sent, with a declared length or chunked.
    void putStreamed(const QString& key, qint64 bytes, bool declareLength);
    std::optional<QByteArray> stored(const QString& key) const;

    QList<FakeUpload> uploads() const;
    QList<FakeFetch> fetches() const;
    int fetchCount(const QString& key) const;

private:
    void handleUpload(const httplib::Request& request, httplib::Response& response);
    void handleFetch(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;

    mutable std::mutex m_mutex;
    QString m_acceptedToken;
    int m_uploadsSeen = 0;
    QHash<int, FakeResponse> m_scripted;  // by upload number, counted from 1
    QHash<QString, int> m_fetchDelays;
    QHash<QString, QByteArray> m_pictures;
    QHash<QString, std::pair<qint64, bool>> m_streamed;
    QList<FakeUpload> m_uploads;
    QList<FakeFetch> m_fetches;
    AnswerGates m_gates;
};
