/*
 * Uploads pictures to the object store. uploadImage first fetches an upload token from the API,
 * storing it and its time and registering it with the log scrubber. It then encodes the picture as
 * JPEG on a background queue and puts the bytes under a fresh key on the main thread, reporting
 * the stored key or a failure. uploadImages runs one UploadSequence per call, which uploads its
 * pictures one after another, each with its own token, and collects their keys in order.
 */
#include "shell/UploadImageTool.h"

#include "platform/core/Clock.h"
#include "platform/core/Environment.h"
#include "platform/core/LogScrubber.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ObjectStoreUploader.h"
#include "shell/ApiRequest.h"
#include "shell/GetUrl.h"
#include "shell/QiniuUploadHelper.h"
#include "shell/ServerTimeOffset.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageWriter>
#include <QJsonValue>
#include <QRandomGenerator>

#include <memory>

namespace {

// Each key character is drawn evenly from these letters and digits.
constexpr const char kKeyAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kRandomKeyLength = 8;
// QImageWriter's scale of 0 to 100: the lowest quality but one, 0.01 of the whole.
constexpr int kJpegQuality = 1;

QByteArray jpegData(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    // The writer fills `bytes` through the buffer; a failed write returns empty bytes, which
    // uploadImage treats as a failure.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        return {};
    return bytes;
}

QString uploadKey()
{
    // The key has the form "yyyy-MM-dd_" followed by eight random characters and ".png".
    return UploadImageTool::getDateTimeString() + QLatin1Char('_')
           + UploadImageTool::randomStringWithLength(kRandomKeyLength) + QStringLiteral(".png");
}

ObjectStoreUploader uploader()
{
    // Built afresh for each put from the "pictures/upload_url" setting, so a changed setting
    // applies to the next upload.
    return ObjectStoreUploader(env::settings().string(QStringLiteral("pictures/upload_url")));
}

// One multi-picture upload: its pictures, the keys gathered so far and its callbacks. The
// requests under way hold it; it goes when the last of them has answered.
class UploadSequence : public std::enable_shared_from_this<UploadSequence> {
public:
    UploadSequence(QList<QImage> images, UploadImageTool::ListProgress progress,
                   UploadImageTool::ListSuccess success, UploadImageTool::Failure failure)
        : m_images(std::move(images)),
          m_step(1.0f / static_cast<float>(m_images.size())),
          m_progress(std::move(progress)),
          m_success(std::move(success)),
          m_failure(std::move(failure))
    {
        // Both run only from uploads that hold the sequence.
        m_helper.singleSuccessBlock = [this](const QString& key) { stored(key); };
        // A failure stops the sequence: nothing calls uploadNext afterwards, so m_success never
        // runs, and the sequence is destroyed once that upload lets go of it.
        m_helper.singleFailureBlock = [this] {
            if (m_failure)
                m_failure();
        };
    }

    void uploadNext()
    {
        // `self` keeps the sequence alive while this picture's token request and put are under
        // way; between pictures, nothing else holds it.
        auto self = shared_from_this();
        // No per-picture progress is passed; the sequence reports only whole pictures, through
        // stored.
        UploadImageTool::uploadImage(
            m_images.at(m_index), {},
            [self](const QString& key) { self->m_helper.singleSuccessBlock(key); },
            [self] { self->m_helper.singleFailureBlock(); });
    }

private:
    void stored(const QString& key)
    {
        m_keys.append(key);
        m_total += m_step;
        if (m_progress)
            m_progress(m_total);
        ++m_index;
        // Success is tested on the key count, not the index. For 3 pictures, the third stored key
        // calls m_success with all three keys in upload order.
        if (m_keys.size() == m_images.size()) {
            if (m_success)
                m_success(m_keys);
        } else if (m_index < m_images.size()) {
            uploadNext();
        }
    }

    const QList<QImage> m_images;
    const float m_step;
    float m_total = 0.0f;
    // The picture being uploaded; it advances only after that picture's key is stored.
    qsizetype m_index = 0;
    QStringList m_keys;
    UploadImageTool::ListProgress m_progress;
    UploadImageTool::ListSuccess m_success;
    UploadImageTool::Failure m_failure;
    QiniuUploadHelper m_helper;
};

}  // namespace

QString UploadImageTool::getDateTimeString()
{
    // The clock's seconds become milliseconds for QDateTime; only the local date is kept.
    const auto msecs = static_cast<qint64>(env::clock().now() * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("yyyy-MM-dd"));
}

QString UploadImageTool::randomStringWithLength(int length)
{
    // sizeof counts the terminating zero, so it is subtracted and bounded never picks it.
    constexpr int alphabetSize = int(sizeof(kKeyAlphabet)) - 1;
    QString text;
    // A negative length gives the empty text and reserves nothing.
    text.reserve(std::max(0, length));
    for (int i = 0; i < length; ++i)
        text.append(QLatin1Char(kKeyAlphabet[QRandomGenerator::global()->bounded(alphabetSize)]));
    return text;
}

void UploadImageTool::registerHeldToken()
{
    // Holds the token last handed to the scrubber across calls, so an unchanged token is skipped.
    // A new token is added before the old one is removed.
    static QString registered;
    const QString held = env::defaults().string(QStringLiteral("uptoken"));
    if (held == registered)
        return;
    LogScrubber::addSecret(held);
    LogScrubber::removeSecret(registered);
    registered = held;
}

std::optional<QString> UploadImageTool::tokenOf(const QJsonObject& answer)
{
    const QJsonValue token = answer.value(QLatin1String("uptoken"));
    // Only a JSON string counts; a number or null under "uptoken" gives none.
    return token.isString() ? std::optional<QString>(token.toString()) : std::nullopt;
}

QString UploadImageTool::storedKeyOf(const ObjectStoreResult& result)
{
    // An empty key means failure to callers, even when the store reports success with an empty
    // key.
    return result.isStored() ? result.storedKey() : QString();
}

void UploadImageTool::getQiniuUploadToken(TokenSuccess success, Failure failure)
{
    ApiRequest::get(
        ApiRequest::defaultBaseUrl(), QString::fromLatin1(kTokenPath), ApiRequest::sessionParams(),
        [success = std::move(success)](const QJsonObject& answer) {
            // The answer's "status" and "is_login" do not matter here.
            const std::optional<QString> token = tokenOf(answer);
            UserDefaults& defaults = env::defaults();
            // A missing token removes the stored one, so no earlier token is kept.
            if (token)
                defaults.set(QStringLiteral("uptoken"), *token);
            else
                defaults.remove(QStringLiteral("uptoken"));
            registerHeldToken();
            // Records when the token was fetched, in server seconds, even when no token came.
            const double serverNow = env::clock().now() + static_cast<double>(ServerTimeOffset::read());
            defaults.set(QStringLiteral("uptokenTimestamp"), GetUrl::timestampText(serverNow));
            if (success)
                success(token.value_or(QString()));
        },
        [failure = std::move(failure)](const HttpError&) {
            if (failure)
                failure();
        });
}

void UploadImageTool::uploadImage(const QImage& image, Progress progress, Success success,
                                  Failure failure)
{
    // One wrapper shared by the token, encoding and store failure paths, so an empty `failure` is
    // never called.
    auto fail = [failure] {
        if (failure)
            failure();
    };
    getQiniuUploadToken(
        [image, progress = std::move(progress), success = std::move(success), fail](const QString& token) {
            // Encoding a large picture takes a while: off the main thread.
            std::shared_ptr<Scheduler> scheduler = Environment::current().scheduler;
            scheduler->background([image, progress, success, fail, token, scheduler] {
                const QByteArray data = jpegData(image);
                scheduler->main([data, progress, success, fail, token] {
                    // Empty bytes mean a null picture or a failed encoding.
                    if (data.isEmpty()) {
                        fail();
                        return;
                    }
                    ObjectStoreUploader::Progress onProgress;
                    // The wrapper is made only when `progress` is given, otherwise the uploader
                    // gets an empty callback; fractions arrive as double and are narrowed to
                    // float.
                    if (progress) {
                        onProgress = [progress](const QString& key, double fraction) {
                            progress(key, static_cast<float>(fraction));
                        };
                    }
                    uploader().putData(
                        data, uploadKey(), token,
                        [success, fail](const QString&, const ObjectStoreResult& result) {
                            const QString stored = storedKeyOf(result);
                            if (stored.isEmpty()) {
                                fail();
                                return;
                            }
                            if (success)
                                success(stored);
                        },
                        std::move(onProgress));
                });
            });
        },
        fail);
}

void UploadImageTool::uploadImages(const QList<QImage>& images, ListProgress progress,
                                   ListSuccess success, Failure failure)
{
    if (images.isEmpty()) {
        // Even an empty list answers later on the main thread, never within the call, with an
        // empty key list; `failure` is never called.
        env::scheduler().main([success = std::move(success)] {
            if (success)
                success({});
        });
        return;
    }
    // Nothing else holds the new sequence: from here on, only uploadNext's callbacks keep it
    // alive.
    std::make_shared<UploadSequence>(images, std::move(progress), std::move(success), std::move(failure))
        ->uploadNext();
}
