#include "platform/net/RemoteImageLoader.h"

#include "platform/core/Environment.h"
#include "platform/core/Paths.h"
#include "platform/core/Scheduler.h"
#include "platform/core/WorkLane.h"
#include "platform/net/HttpClient.h"
#include "platform/net/MainThread.h"
#include "platform/net/PictureBudget.h"
#include "platform/net/PictureFormat.h"
#include "platform/net/PictureHeader.h"
#include "platform/net/WholePicture.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSaveFile>
#include <QUrl>
#include <QVariant>
#include <QtGui/QImageReader>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

Q_LOGGING_CATEGORY(lcImages, "quillora.net.images")

namespace {

// The dynamic property that holds a view's newest load.
constexpr const char* kLoadProperty = "quilloraImageLoad";

std::atomic<quint64> nextLoadId{1};

// Pictures decoded at once, from the disk cache or the network: each may cost about a second
// and 100 MB (see PictureBudget), and a screen of avatars must leave the other background work
// its threads.
constexpr int kDecodesAtOnce = 2;

struct Waiter {
    quint64 id = 0;
    bool bound = false;         // made for a view
    QPointer<QObject> view;
    RemoteImageLoader::Setter setter;
    RemoteImageLoader::Completion completion;
};

// Whether the waiter's view still wants this load.
bool stillWanted(const Waiter& waiter)
{
    if (!waiter.bound)
        return true;
    return waiter.view && waiter.view->property(kLoadProperty).toULongLong() == waiter.id;
}

void deliver(const Waiter& waiter, const QImage& image)
{
    if (!stillWanted(waiter))
        return;
    if (!image.isNull() && waiter.setter)
        waiter.setter(image);
    // The setter may have let the view go.
    if (waiter.completion && (!waiter.bound || waiter.view))
        waiter.completion(image);
}

// The size of a picture of `size` scaled down to at most `maxPixelCount` pixels, keeping its
// aspect ratio as far as whole pixels allow; none when it is within the bound already. A side
// is never less than a pixel, so a picture a pixel wide is cut shorter rather than narrower.
std::optional<QSize> boundedSize(const QSize& size, qint64 maxPixelCount)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (maxPixelCount <= 0 || pixels <= maxPixelCount)
        return std::nullopt;
    const double scale = std::sqrt(double(maxPixelCount) / double(pixels));
    const int width = std::max(1, int(size.width() * scale));
    const int height = std::max(1, int(size.height() * scale));
    if (qint64(width) * height <= maxPixelCount)
        return QSize(width, height);
    return width == 1 ? QSize(1, int(std::min<qint64>(height, maxPixelCount)))
                      : QSize(int(std::min<qint64>(width, maxPixelCount)), 1);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // The cache holds what the person has looked at: its folder and files are the user's
    // alone. The folder may have been emptied since the last write, or made by an older run.
    Paths::makePrivateFolder(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly)
                         && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
                         && file.write(bytes) == bytes.size() && file.commit();
    if (!written)
        qCInfo(lcImages) << "cannot write a picture to the disk cache";
}

}  // namespace

struct RemoteImageLoader::Shared {
    Options options;
    // Read from any thread through cachedImage().
    mutable QMutex memoryMutex;
    QCache<QString, QImage> memory;
    // The loads under way, by URL, with everyone waiting for each; main thread only.
    QHash<QString, QList<Waiter>> inFlight;
    // The lane the disk reads and the decodes run in, made by the scheduler in use; main
    // thread only.
    std::weak_ptr<Scheduler> laneScheduler;
    std::shared_ptr<WorkLane> lane;

    WorkLane& decodeLane(const std::shared_ptr<Scheduler>& scheduler)
    {
        if (!lane || laneScheduler.lock() != scheduler) {
            lane = scheduler->lane(kDecodesAtOnce);
            laneScheduler = scheduler;
        }
        return *lane;
    }

    QImage cached(const QString& url) const
    {
        QMutexLocker lock(&memoryMutex);
        const QImage* image = memory.object(url);
        return image ? *image : QImage();
    }
};

RemoteImageLoader::RemoteImageLoader() : RemoteImageLoader(Options{}) {}

RemoteImageLoader::RemoteImageLoader(Options options) : d(std::make_shared<Shared>())
{
    d->options = std::move(options);
    d->memory.setMaxCost(d->options.memoryCacheBytes);
    // Behind the budget, Qt's own limit on one image a reader makes. It holds for the whole
    // process: the photo pickers' readers keep within it too.
    QImageReader::setAllocationLimit(PictureBudget::kReaderAllocationLimitMiB);
}

// Loads under way end quietly: their deliveries find the shared state gone.
RemoteImageLoader::~RemoteImageLoader() = default;

bool RemoteImageLoader::isLoadableUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && !parsed.host().isEmpty()
           && (parsed.scheme() == QLatin1String("http") || parsed.scheme() == QLatin1String("https"));
}

QString RemoteImageLoader::cacheFilePath(const QString& url) const
{
    return cacheFilePath(d->options, url);
}

QString RemoteImageLoader::cacheFilePath(const Options& options, const QString& url)
{
    const QString dir = options.cacheDir.isEmpty()
                            ? env::paths().cachesDir() + QStringLiteral("/images")
                            : options.cacheDir;
    const QByteArray name = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
    return dir + QLatin1Char('/') + QString::fromLatin1(name);
}

QImage RemoteImageLoader::decode(const QByteArray& bytes, qint64 maxPixelCount)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    // Read only as the raster format its first bytes name: never as a format whose reader
    // would load what the picture names (an SVG's files and links).
    const QByteArray format = PictureFormat::of(bytes);
    if (format.isEmpty())
        return {};
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    // A picture cut short is a failed one, though some readers would give what they got.
    if (!WholePicture::reachesEnd(bytes, format))
        return {};
    // What decoding would cost is judged from the header, before any reader works on it.
    const std::optional<PictureHeader> header = PictureHeader::read(bytes, format);
    if (!header)
        return {};
    const int divisor = PictureBudget::sideDivisor(*header, format);
    if (divisor == 0) {
        qCInfo(lcImages).nospace() << "refused a picture of " << header->width << " x " << header->height
                                   << " pixels past the decoding budget";
        return {};
    }
    QSize size = reader.size();
    if (divisor > 1) {
        // Divided by the decoder itself, to exactly this size: no larger picture is ever made.
        if (size != QSize(int(header->width), int(header->height)))
            return {};
        size /= divisor;
        reader.setScaledSize(size);
    }
    if (size.isValid() && !size.isEmpty()) {
        if (const auto bounded = boundedSize(size, maxPixelCount))
            reader.setScaledSize(*bounded);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // A reader that could not tell the size beforehand: bound the result now.
    if (const auto bounded = boundedSize(image.size(), maxPixelCount))
        image = image.scaled(*bounded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

void RemoteImageLoader::load(QObject* view, const QString& url, Setter setter, Completion completion)
{
    load(view, url, std::move(setter), std::move(completion), {});
}

void RemoteImageLoader::load(QObject* view, const QString& url, Setter setter, Completion completion,
                             std::function<void()> first)
{
    const bool bound = view != nullptr;
    // Views live on the main thread: a call from elsewhere goes there before it touches one.
    MainThread::run([weak = std::weak_ptr<Shared>(d), target = QPointer<QObject>(view), bound, url,
                     setter = std::move(setter), completion = std::move(completion),
                     first = std::move(first)]() mutable {
        const std::shared_ptr<Shared> shared = weak.lock();
        if (!shared || (bound && !target))
            return;
        if (first)
            first();
        Waiter waiter;
        waiter.id = nextLoadId.fetch_add(1);
        waiter.bound = bound;
        waiter.view = target;
        waiter.setter = std::move(setter);
        waiter.completion = std::move(completion);
        if (target)
            target->setProperty(kLoadProperty, QVariant::fromValue(waiter.id));

        if (!isLoadableUrl(url)) {
            qCInfo(lcImages) << "refused a picture URL that is not http or https";
            env::scheduler().main([waiter = std::move(waiter)] { deliver(waiter, QImage()); });
            return;
        }
        if (const QImage cached = shared->cached(url); !cached.isNull()) {
            deliver(waiter, cached);
            return;
        }
        auto pending = shared->inFlight.find(url);
        if (pending != shared->inFlight.end()) {
            pending->append(std::move(waiter));
            return;
        }
        shared->inFlight.insert(url, QList<Waiter>{std::move(waiter)});
        start(shared, url);
    });
}

void RemoteImageLoader::cancel(QObject* view)
{
    MainThread::run([target = QPointer<QObject>(view)] {
        if (target)
            target->setProperty(kLoadProperty, QVariant());
    });
}

QImage RemoteImageLoader::cachedImage(const QString& url) const
{
    return d->cached(url);
}

void RemoteImageLoader::clearMemory()
{
    QMutexLocker lock(&d->memoryMutex);
    d->memory.clear();
}

// The disk cache first, off the main thread; the network when the disk has nothing usable.
void RemoteImageLoader::start(const std::shared_ptr<Shared>& shared, const QString& url)
{
    const QString cacheFile = cacheFilePath(shared->options, url);
    const qint64 maxPixels = shared->options.maxPixelCount;
    std::weak_ptr<Shared> weak = shared;
    // The scheduler travels with the task: the background thread does not reach the environment.
    std::shared_ptr<Scheduler> scheduler = Environment::current().scheduler;
    shared->decodeLane(scheduler).run([weak, url, cacheFile, maxPixels, scheduler] {
        QImage image;
        if (QFileInfo::exists(cacheFile)) {
            image = decode(readFile(cacheFile), maxPixels);
            // Unreadable, or past the budget (kept by an older version): fetch it again.
            if (image.isNull())
                QFile::remove(cacheFile);
        }
        scheduler->main([weak, url, cacheFile, image] {
            const std::shared_ptr<Shared> shared = weak.lock();
            if (!shared)
                return;
            if (image.isNull())
                fetch(shared, url, cacheFile);
            else
                finish(shared, url, image);
        });
    });
}

void RemoteImageLoader::fetch(const std::shared_ptr<Shared>& shared, const QString& url,
                              const QString& cacheFile)
{
    std::weak_ptr<Shared> weak = shared;
    const qint64 maxPixels = shared->options.maxPixelCount;
    env::http().get(url, [weak, url, cacheFile, maxPixels](const HttpResult& result) {
        const std::shared_ptr<Shared> live = weak.lock();
        if (!live)
            return;
        if (!result.isSuccessStatus() || result.body.isEmpty()) {
            qCInfo(lcImages) << "picture fetch failed:"
                             << (result.transportError ? result.errorText
                                                       : QStringLiteral("HTTP status %1").arg(result.status));
            finish(live, url, QImage());
            return;
        }
        const QByteArray bytes = result.body;
        std::shared_ptr<Scheduler> scheduler = Environment::current().scheduler;
        live->decodeLane(scheduler).run([weak, url, cacheFile, maxPixels, bytes, scheduler] {
            // A picture past the budget is refused here: it is neither shown nor written.
            const QImage image = decode(bytes, maxPixels);
            if (image.isNull())
                qCInfo(lcImages) << "a fetched picture could not be decoded";
            else
                writeFile(cacheFile, bytes);
            scheduler->main([weak, url, image] {
                if (const auto live = weak.lock())
                    finish(live, url, image);
            });
        });
    }, HttpAnswerKind::Picture);
}

void RemoteImageLoader::finish(const std::shared_ptr<Shared>& shared, const QString& url,
                               const QImage& image)
{
    const QList<Waiter> waiters = shared->inFlight.take(url);
    if (!image.isNull()) {
        const qint64 cost = image.sizeInBytes();
        QMutexLocker lock(&shared->memoryMutex);
        if (cost <= shared->memory.maxCost())
            shared->memory.insert(url, new QImage(image), cost);
    }
    for (const Waiter& waiter : waiters)
        deliver(waiter, image);
}
