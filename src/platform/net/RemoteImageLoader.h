#pragma once

#include <QtGui/QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGui/QPixmap>

#include <functional>
#include <memory>

// Loads pictures from http and https URLs for image views, with a memory cache and a disk
// cache keyed by URL:
// - a picture in the memory cache is set at once, inside the call;
// - otherwise the disk cache file (named by a hash of the URL) is read and decoded off the
//   main thread, and failing that the picture is fetched through the application's HTTP client
//   and decoded off the main thread; the picture is then set on the main thread;
// - disk reads and decodes run in a lane of the loader's own, two at a time (Scheduler::lane);
// - views asking for the same URL at the same time share one fetch;
// - a newer load for the same view cancels the earlier one: the earlier picture never reaches
//   the view, nor does any picture once the view is gone;
// - decoded pictures are bounded: larger ones are scaled down, keeping their aspect ratio;
// - a picture that does not decode whole (cut short) fails like a missing one: the view keeps
//   its placeholder, and neither cache keeps it;
// - so does a picture whose header declares more than one decode may cost (PictureBudget):
//   it is never decoded, and a file of the disk cache that holds one is removed;
// - a fetched answer larger than the picture limit of the HTTP client fails like a missing one;
// - the disk cache folder and its files are readable by the user alone.
// URLs are never logged. May be called from any thread: a call from another thread goes to the
// main thread first (a memory-cache hit is then set there, later); pictures and completions
// always arrive on the main thread.
class RemoteImageLoader {
public:
    struct Options {
        // The disk cache folder; empty: <caches>/images below the application's paths.
        QString cacheDir;
        // What the memory cache may hold, in bytes of decoded pictures.
        qint64 memoryCacheBytes = 96LL * 1024 * 1024;
        // The largest decoded picture, in pixels.
        qint64 maxPixelCount = 4096LL * 4096;
    };

    // Receives the picture for the view; only called while the view exists and the load is
    // still its newest.
    using Setter = std::function<void(const QImage& image)>;
    // Called once the load ends, with the picture or a null image when it failed; not called
    // for a load that was cancelled or whose view is gone.
    using Completion = std::function<void(const QImage& image)>;

    RemoteImageLoader();
    explicit RemoteImageLoader(Options options);
    ~RemoteImageLoader();

    RemoteImageLoader(const RemoteImageLoader&) = delete;
    RemoteImageLoader& operator=(const RemoteImageLoader&) = delete;

    // Loads the picture at `url` for `view` (which may be null: then nothing is cancelled and
    // nothing is bound to a view's lifetime). A URL that is not http or https fails: the
    // completion runs later with a null image and the setter is not called.
    void load(QObject* view, const QString& url, Setter setter, Completion completion = {});
    // The view's pending load, if any, will not reach it.
    static void cancel(QObject* view);

    // For image views, anything with setImage(QPixmap): shows the placeholder at once (an
    // empty one clears the view), then the picture when it arrives.
    template <typename View>
    void setImageWithURL(View* view, const QString& url, const QPixmap& placeholder = {},
                         Completion completion = {})
    {
        QPointer<View> target(view);
        load(view, url,
             [target](const QImage& image) {
                 if (target)
                     target->setImage(QPixmap::fromImage(image));
             },
             std::move(completion),
             [target, placeholder] {
                 if (target)
                     target->setImage(placeholder);
             });
    }

    // The picture held in the memory cache for `url`, or a null image.
    QImage cachedImage(const QString& url) const;
    void clearMemory();
    // The disk cache file for `url` (whether or not it exists).
    QString cacheFilePath(const QString& url) const;

    // Whether `url` is an absolute http or https URL with a host.
    static bool isLoadableUrl(const QString& url);
    // The picture in `bytes`, scaled down to at most `maxPixelCount` pixels; null when the bytes
    // hold no readable picture, only part of one (a picture cut short), or one past the
    // decoding budget. Qt's allocation limit for readers is left as it is: making a loader
    // sets it.
    static QImage decode(const QByteArray& bytes, qint64 maxPixelCount);

private:
    struct Shared;
    // `first` runs on the main thread before anything else of the load.
    void load(QObject* view, const QString& url, Setter setter, Completion completion,
              std::function<void()> first);
    static QString cacheFilePath(const Options& options, const QString& url);
    static void start(const std::shared_ptr<Shared>& shared, const QString& url);
    static void fetch(const std::shared_ptr<Shared>& shared, const QString& url,
                      const QString& cacheFile);
    static void finish(const std::shared_ptr<Shared>& shared, const QString& url,
                       const QImage& image);

    std::shared_ptr<Shared> d;
};
