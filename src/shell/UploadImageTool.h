#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct ObjectStoreResult;

// Puts pictures into the cloud object store: for each picture, a fresh upload token from the
// API server, the picture as JPEG at the lowest quality, stored under a key of our own making
// ("yyyy-MM-dd_XXXXXXXX.png"). Several pictures go one after another. Every callback may be
// empty and runs on the main thread, never inside the call.
class UploadImageTool {
public:
    using Progress = std::function<void(const QString& key, float fraction)>;
    using Success = std::function<void(const QString& key)>;
    using Failure = std::function<void()>;
    using ListProgress = std::function<void(float fraction)>;
    using ListSuccess = std::function<void(const QStringList& keys)>;
    using TokenSuccess = std::function<void(const QString& token)>;

    // One picture: `progress` while its bytes travel, then `success` with the stored key or
    // `failure`.
    static void uploadImage(const QImage& image, Progress progress, Success success, Failure failure);
    // Pictures one after another: `progress` with the share of pictures stored after each one,
    // then `success` with the keys in the pictures' order, or `failure` once, at the first
    // picture that fails (no later picture is sent). An empty list succeeds with no keys.
    static void uploadImages(const QList<QImage>& images, ListProgress progress, ListSuccess success,
                             Failure failure);
    // A new upload token from the API server; also kept under "uptoken" and
    // "uptokenTimestamp" (the server's time of its arrival). The token may be empty when the
    // answer has none.
    static void getQiniuUploadToken(TokenSuccess success, Failure failure);
    // Makes the upload token kept under "uptoken" the one the log scrubber hides, in place of
    // the one it hid before: a token is a secret for as long as it is held. Main thread.
    static void registerHeldToken();

    // The upload token of a token answer: its "uptoken" when that is a text.
    static std::optional<QString> tokenOf(const QJsonObject& answer);
    // The key a picture was stored under: the store's "key" when it stored the picture, else
    // an empty text.
    static QString storedKeyOf(const ObjectStoreResult& result);

    // Today's local date, "yyyy-MM-dd".
    static QString getDateTimeString();
    // `length` characters drawn uniformly from A-Z, a-z and 0-9.
    static QString randomStringWithLength(int length);

    static constexpr const char* kTokenPath = "v3/app_index/echo_qiniu_token";
};
