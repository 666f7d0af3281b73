#pragma once

#include <QString>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

// The platform's web view, as far as this application needs one: it shows a page of the API
// server. The page is fetched through the application's HTTP client and shown as rich text:
// no script runs, a link does not navigate anywhere, and nothing else the page names is fetched,
// read from the disk or decoded (pictures, style sheets, data: URLs): a picture shows as nothing. Only pages below the configured default base URL
// ("api/default_base_url") are fetched, and only an answer with a 2xx status and the type
// "text/html" is shown; anything else leaves the view empty. Object name "webPage".
class WebPageView : public QTextBrowser {
public:
    // After each load ends: whether a page is shown now.
    using Finished = std::function<void(bool shown)>;

    // Pages larger than this are not shown.
    static constexpr qsizetype kMaximumPageBytes = 2 * 1024 * 1024;

    explicit WebPageView(QWidget* parent = nullptr);

    // Fetches the page at `url` (white space at either end ignored) and shows it. A newer load
    // takes the place of one still under way.
    void loadRequest(const QString& url);
    void setFinished(Finished finished) { m_finished = std::move(finished); }

    // Whether `url` lies below `base`: the same scheme, host and port, and a path inside the
    // base's path (no "." or ".." segments).
    static bool isBelow(const QUrl& url, const QUrl& base);

    // The address last asked for, and whether its load is still under way.
    QString requestedUrl() const { return m_requested; }
    bool isLoading() const { return m_loading; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void finish(bool shown);

    Finished m_finished;
    QString m_requested;
    bool m_loading = false;
    quint64 m_generation = 0;
};
