#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

// What the object store said about one upload.
struct ObjectStoreResult {
    int status = 0;                     // the HTTP status; 0 when no answer arrived
    std::optional<QJsonObject> answer;  // the store's JSON dictionary, when the body is one
    QString errorText;                  // a short reason for the log; never a token or URL

    // Stored: status 200 with an answer.
    bool isStored() const { return status == 200 && answer.has_value(); }
    // The answer's "key" (the key the picture is stored under), or an empty text.
    QString storedKey() const;

    // What an answer that arrived says: its HTTP status and body as the store sent them.
    static ObjectStoreResult fromAnswer(int status, const QByteArray& body);
};

// The cloud object store's form upload: a multipart POST to the upload URL with the fields
// "token", "key" (left out when the caller gives none, and the store chooses one) and "file".
// The store answers 200 with {"hash", "key"} when it has stored the bytes, 401 for a bad
// token. Goes through the application's HTTP client; may be called from any thread; callbacks
// run on the main thread, never inside the call. Holds no state between uploads.
class ObjectStoreUploader {
public:
    // How far the bytes have travelled, from 0 to 1, with the key asked for (empty when none).
    using Progress = std::function<void(const QString& key, double fraction)>;
    // The key asked for (empty when none) and the store's answer.
    using Completion = std::function<void(const QString& key, const ObjectStoreResult& result)>;

    explicit ObjectStoreUploader(QString uploadUrl);

    QString uploadUrl() const { return m_uploadUrl; }

    // Uploads `data` under `key` (or under a key the store chooses) with the upload token.
    // An empty token or empty data fails at once, without a request.
    void putData(const QByteArray& data, const std::optional<QString>& key, const QString& token,
                 Completion completion, Progress progress = {}) const;

private:
    static void send(const QString& uploadUrl, const QByteArray& data, const std::optional<QString>& key,
                     const QString& token, Completion completion, Progress progress);

    QString m_uploadUrl;
};
