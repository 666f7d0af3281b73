/*
 * Uploads bytes to the object store as a multipart form. `putData` copies its arguments into a
 * task that MainThread::run brings to the main thread, where `send` either refuses at once or
 * posts the form with the application's HTTP client. A refusal schedules its completion on the
 * main thread. The client's result becomes an ObjectStoreResult, and the completion gets it along
 * with the key asked for.
 */
#include "platform/net/ObjectStoreUploader.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/net/HttpClient.h"
#include "platform/net/MainThread.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUpload, "quillora.net.upload")

namespace {

// A transport error leaves status 0 and no answer, so isStored is false and only the client's
// error text is passed on.
ObjectStoreResult resultOf(const HttpResult& http)
{
    ObjectStoreResult result;
    if (http.transportError) {
        result.errorText = http.errorText;
        return result;
    }
    return ObjectStoreResult::fromAnswer(http.status, http.body);
}

}  // namespace

ObjectStoreResult ObjectStoreResult::fromAnswer(int status, const QByteArray& body)
{
    ObjectStoreResult result;
    result.status = status;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A body that is not valid JSON, or not a dictionary, leaves `answer` empty. A status other
    // than 200 takes precedence in errorText: 401 gives "HTTP status 401" whatever the body holds.
    if (error.error == QJsonParseError::NoError && document.isObject())
        result.answer = document.object();
    if (result.status != 200)
        result.errorText = QStringLiteral("HTTP status %1").arg(result.status);
    else if (!result.answer)
        result.errorText = QStringLiteral("no JSON answer");
    return result;
}

QString ObjectStoreResult::storedKey() const
{
    if (!answer)
        return {};
    const QJsonValue key = answer->value(QLatin1String("key"));
    return key.isString() ? key.toString() : QString();
}

ObjectStoreUploader::ObjectStoreUploader(QString uploadUrl) : m_uploadUrl(std::move(uploadUrl)) {}

void ObjectStoreUploader::putData(const QByteArray& data, const std::optional<QString>& key,
                                  const QString& token, Completion completion,
                                  Progress progress) const
{
    // The uploader may be gone by the time a call from another thread reaches the main thread.
    MainThread::run([uploadUrl = m_uploadUrl, data, key, token, completion = std::move(completion),
                     progress = std::move(progress)]() mutable {
        send(uploadUrl, data, key, token, std::move(completion), std::move(progress));
    });
}

void ObjectStoreUploader::send(const QString& uploadUrl, const QByteArray& data,
                               const std::optional<QString>& key, const QString& token,
                               Completion completion, Progress progress)
{
    const QString keyText = key.value_or(QString());
    if (token.isEmpty() || data.isEmpty()) {
        ObjectStoreResult refused;
        refused.errorText = token.isEmpty() ? QStringLiteral("no upload token")
                                            : QStringLiteral("no data to upload");
        qCInfo(lcUpload) << "upload refused:" << refused.errorText;
        // Scheduled rather than called, so the completion never runs inside the call that asked
        // for the upload.
        env::scheduler().main([completion = std::move(completion), keyText, refused] {
            if (completion)
                completion(keyText, refused);
        });
        return;
    }

    HttpFormFields fields{{QStringLiteral("token"), token}};
    if (key)
        fields.append({QStringLiteral("key"), *key});
    // Without a key the file part is named "file"; with one, the part's file name is the key
    // itself.
    const QString fileName = keyText.isEmpty() ? QStringLiteral("file") : keyText;
    const QList<HttpFilePart> files{
        {QStringLiteral("file"), fileName, QStringLiteral("application/octet-stream"), data}};

    HttpClient::ProgressHandler onProgress;
    if (progress) {
        onProgress = [progress = std::move(progress), keyText](qint64 sent, qint64 total) {
            // A total of 0 or less gives 0 and keeps the division away from zero; 512 bytes sent
            // of 2048 gives 0.25.
            progress(keyText, total > 0 ? double(sent) / double(total) : 0.0);
        };
    }
    env::http().postMultipart(
        uploadUrl, fields, files,
        [completion = std::move(completion), keyText](const HttpResult& http) {
            const ObjectStoreResult result = resultOf(http);
            if (!result.isStored())
                qCInfo(lcUpload) << "upload failed:" << result.errorText;
            if (completion)
                completion(keyText, result);
        },
        std::move(onProgress));
}
