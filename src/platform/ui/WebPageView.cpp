#include "platform/ui/WebPageView.h"

#include "platform/core/Environment.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

#include <QImage>
#include <QTextDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QStringDecoder>

namespace {
Q_LOGGING_CATEGORY(lcWebPage, "quillora.ui.webpage")
}  // namespace

WebPageView::WebPageView(QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("webPage"));
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setUndoRedoEnabled(false);
    // As on the phone: a long page scrolls without a desktop scroll bar beside it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

bool WebPageView::isBelow(const QUrl& url, const QUrl& base)
{
    if (!url.isValid() || !base.isValid() || url.isRelative() || base.host().isEmpty())
        return false;
    if (url.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0
        || url.host().compare(base.host(), Qt::CaseInsensitive) != 0
        || url.port(-1) != base.port(-1) || !url.userInfo().isEmpty())
        return false;
    const QString path = url.path(QUrl::FullyDecoded);
    const QStringList segments = path.split(QLatin1Char('/'));
    if (segments.contains(QStringLiteral(".")) || segments.contains(QStringLiteral("..")))
        return false;
    QString basePath = base.path(QUrl::FullyDecoded);
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    return path.startsWith(basePath);
}

void WebPageView::loadRequest(const QString& url)
{
    m_requested = url.trimmed();
    const quint64 generation = ++m_generation;
    const QUrl base(env::settings().string(QStringLiteral("api/default_base_url")));
    if (!isBelow(QUrl(m_requested, QUrl::StrictMode), base)) {
        qCWarning(lcWebPage) << "a page outside the API server's pages is not fetched";
        m_loading = false;
        clear();
        finish(false);
        return;
    }
    m_loading = true;
    QPointer<WebPageView> self(this);
    const auto show = [self, generation](const HttpResult& result) {
        if (!self)
            return;
        if (generation != self->m_generation) {
            qCDebug(lcWebPage) << "an older load ended after a newer one began; it is not shown";
            return;
        }
        self->m_loading = false;
        const bool html = result.isSuccessStatus() && result.contentType == QLatin1String("text/html");
        if (!html) {
            qCInfo(lcWebPage) << "the page did not come as HTML; status" << result.status;
            self->clear();
            self->finish(false);
            return;
        }
        auto decoder = QStringDecoder::decoderForHtml(result.body);
        const QString text = decoder.isValid() ? QString(decoder.decode(result.body)) : QString::fromUtf8(result.body);
        self->setHtml(text);
        self->finish(true);
    };
    // The page has its own size limit, larger than that of the API's JSON answers; a larger
    // page fails as too large.
    env::http().get(m_requested, show, HttpAnswerKind::Json, kMaximumPageBytes);
}

QVariant WebPageView::loadResource(int type, const QUrl&)
{
    // Nothing beyond the page itself is fetched, read or decoded. Every resource the page names
    // gets an answer here, because the text document loads one itself when the view has none: a
    // file: URL or a bare path from the disk (a FIFO or /dev/zero included), a data: URL through
    // whichever picture reader claims its bytes (an SVG's reader then opens the files it names).
    // A picture is one transparent pixel and not a null image, for which Qt's picture handler
    // would try the name as a file once more; anything else (a style sheet) is empty text.
    if (type == QTextDocument::ImageResource) {
        QImage nothing(1, 1, QImage::Format_ARGB32_Premultiplied);
        nothing.fill(Qt::transparent);
        return nothing;
    }
    return QString();
}

void WebPageView::finish(bool shown)
{
    if (m_finished)
        m_finished(shown);
}
