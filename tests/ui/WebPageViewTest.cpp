/*
 * Tests WebPageView against the fake API server. A page is fetched only from below the default
 * base URL, and only an HTML answer within the page's own size limit shows. It shows as read-only
 * plain text: scripts do not run and nothing it names is fetched, opened or decoded. Links lead
 * nowhere, and a newer load replaces one under way. FifoTrap turns local paths into named pipes
 * that record any attempt to open them. The fixture's load() starts a load and waits for the
 * finished callback to record whether a page showed.
 */
#include "platform/core/Environment.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/WebPageView.h"
#include "support/ApiUiTest.h"

#include <QApplication>
#include <QImage>
#include <QJsonObject>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPage = "/index.php/v3/vkt/index/user_view";

// A named pipe that tells whether anyone opened it. Opening a pipe to read waits for a writer,
// so the trap's thread stands ready as that writer: a reader gets an empty file at once instead
// of hanging, and is counted.
class FifoTrap {
public:
    explicit FifoTrap(const QString& path) : m_path(path.toLocal8Bit())
    {
        // The pipe is readable and writable by the owner only. The watching thread is started only
        // when the pipe was made, and the destructor checks the same flag.
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_writer = std::thread([this] { watch(); });
    }
    ~FifoTrap()
    {
        if (!m_made)
            return;
        // The flag is set before the destructor's own open, so watch() does not count that open as
        // a reader.
        m_finishing = true;
        // Our own reader lets the waiting writer go.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        // The join comes before closing this reader, so the writer's open has already returned
        // while a reader still existed.
        m_writer.join();
        if (fd >= 0)
            ::close(fd);
    }
    FifoTrap(const FifoTrap&) = delete;
    FifoTrap& operator=(const FifoTrap&) = delete;

    bool made() const { return m_made; }
    bool opened() const { return m_opened.load(); }

private:
    // Each pass blocks in a write open until some reader opens the pipe. It then marks the trap
    // opened and closes at once, so the reader sees end of file, an empty file. The loop continues
    // to serve later readers, and a failed open ends the thread.
    void watch()
    {
        while (!m_finishing) {
            const int fd = ::open(m_path.constData(), O_WRONLY);
            if (fd < 0)
                return;
            if (!m_finishing)
                m_opened = true;
            ::close(fd);
        }
    }

    QByteArray m_path;
    bool m_made = false;
    // Both flags are shared between the test thread and the writer thread, so they are atomic.
    std::atomic<bool> m_finishing{false};
    std::atomic<bool> m_opened{false};
    std::thread m_writer;
};

// A data: URL of `bytes` as the type given.
QString dataUrl(const char* type, const QByteArray& bytes)
{
    // For example, type "image/png" with the bytes "ab" gives "data:image/png;base64,YWI=".
    return QStringLiteral("data:%1;base64,%2").arg(QLatin1String(type), QString::fromLatin1(bytes.toBase64()));
}

class WebPageViewTest : public ApiUiTest {
protected:
    void SetUp() override
    {
        ApiUiTest::SetUp();
        server().setUnsigned(kPage);
        page = new WebPageView(newPage());
        page->setGeometry(0, 64, 375, 603);
        page->show();
        // Every finished load appends whether a page showed, including loads that fail.
        page->setFinished([this](bool shown) { results << shown; });
    }

    // Loads the URL and waits for the load to end; returns whether a page shows.
    bool load(const QString& url)
    {
        // The wait is for a new entry rather than a particular value, so two loads with the same
        // outcome are still told apart. A timeout returns false.
        const int before = results.size();
        page->loadRequest(url);
        if (!waitFor([&] { return results.size() > before; }))
            return false;
        return results.last();
    }

    WebPageView* page = nullptr;
    QList<bool> results;
};

}  // namespace

TEST_F(WebPageViewTest, AnHtmlPageOfTheApiServerShowsAsTextWithNothingElseFetched)
{
    server().answer(kPage, FakeResponse::raw(
        "<html><head><link rel=\"stylesheet\" href=\"/index.php/style.css\">"
        "<script>document.write('SCRIPT RAN')</script></head><body>"
        "<h3>用户协议</h3><p>第一条</p><img src=\"/index.php/logo.png\">"
        "<img src=\"https://localhost/elsewhere.png\"><a href=\"/index.php/other\">更多</a></body></html>",
        "text/html; charset=utf-8"));
    // Surrounding spaces and the trailing newline are stripped, as requestedUrl shows. The page's
    // style sheet, script, images and link would each need a request if followed.
    ASSERT_TRUE(load("  " + baseUrl() + "v3/vkt/index/user_view\n"));
    EXPECT_EQ(page->requestedUrl(), baseUrl() + "v3/vkt/index/user_view");
    const QString text = page->toPlainText();
    EXPECT_TRUE(text.contains("用户协议"));
    EXPECT_TRUE(text.contains("第一条"));
    EXPECT_FALSE(text.contains("SCRIPT RAN"));
    drain();
    // The one request is the page itself.
    EXPECT_EQ(server().requestCount(), 1) << "no picture, style sheet or script is fetched";

    // A link goes nowhere.
    const QTextCursor link = page->document()->find("更多");
    ASSERT_FALSE(link.isNull());
    // cursorRect gives the caret at the end of the found word, so two pixels to its left lands on
    // the link's last character.
    const QRect at = page->cursorRect(link);
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, at.center() - QPoint(2, 0));
    drain();
    EXPECT_TRUE(page->toPlainText().contains("第一条"));
    EXPECT_EQ(server().requestCount(), 1);
    EXPECT_TRUE(page->isReadOnly());
}

// The page is the server's text and nothing else: whatever it names on this machine or in a data:
// URL is neither opened nor decoded, so a picture shows as nothing and the text as it is.
TEST_F(WebPageViewTest, WhatThePageNamesIsNeitherOpenedNorDecoded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString byUrl = dir.filePath("picture-by-url");
    const QString byPath = dir.filePath("picture-by-path");
    const QString inSvg = dir.filePath("picture-in-svg");
    const QString styleSheet = dir.filePath("style-by-url");
    const QString imported = dir.filePath("style-imported");
    const QString background = dir.filePath("background");
    // FifoTrap cannot be copied, so each element is built in place from its initializer.
    FifoTrap traps[] = {FifoTrap(byUrl), FifoTrap(byPath), FifoTrap(inSvg), FifoTrap(styleSheet),
                        FifoTrap(imported), FifoTrap(background)};
    for (const FifoTrap& trap : traps)
        ASSERT_TRUE(trap.made());

    // Both pictures are red all over, were they drawn; the SVG's reader would also open the
    // file that its own picture names.
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                           "width=\"60\" height=\"60\"><rect width=\"60\" height=\"60\" fill=\"#ff0000\"/>"
                           "<image x=\"0\" y=\"0\" width=\"10\" height=\"10\" xlink:href=\""
                           + inSvg.toUtf8() + "\"/></svg>";
    const QByteArray xpm = "/* XPM */\nstatic const char* red[] = {\n\"4 4 1 1\",\n\"r c #FF0000\",\n"
                           "\"rrrr\",\n\"rrrr\",\n\"rrrr\",\n\"rrrr\"};\n";
    const QString html =
        "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" + QUrl::fromLocalFile(styleSheet).toString() + "\">"
        "<style>@import url(\"" + QUrl::fromLocalFile(imported).toString() + "\");</style></head>"
        "<body style=\"background-image: url('" + QUrl::fromLocalFile(background).toString() + "')\">"
        "<p>第一条</p>"
        "<img src=\"" + QUrl::fromLocalFile(byUrl).toString() + "\" width=\"60\" height=\"60\">"
        "<img src=\"" + byPath + "\" width=\"60\" height=\"60\">"
        "<img src=\"" + dataUrl("image/svg+xml", svg) + "\" width=\"60\" height=\"60\">"
        "<img src=\"" + dataUrl("image/x-xpm", xpm) + "\" width=\"60\" height=\"60\">"
        "<p>第二条</p></body></html>";
    server().answer(kPage, FakeResponse::raw(html.toUtf8(), "text/html; charset=utf-8"));
    ASSERT_TRUE(load(baseUrl() + "v3/vkt/index/user_view"));
    driver().settle();
    // The viewport is grabbed only after the page has settled, so a picture decoded late would
    // also appear in the pixels.
    const QImage shown = page->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    const QString text = page->toPlainText();
    EXPECT_TRUE(text.contains("第一条"));
    EXPECT_TRUE(text.contains("第二条"));
    const char* names[] = {"picture by file URL", "picture by path", "picture named in a data: SVG",
                           "style sheet by file URL", "style sheet imported", "background picture"};
    // A trap that was opened means the page's reference to a local file was followed.
    for (std::size_t i = 0; i < std::size(traps); ++i)
        EXPECT_FALSE(traps[i].opened()) << names[i] << " was opened";
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            red += shown.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_EQ(red, 0) << "a picture from a data: URL was decoded and drawn";
    drain();
    EXPECT_EQ(server().requestCount(), 1);
}

TEST_F(WebPageViewTest, ALongPageScrollsWithoutADesktopScrollBar)
{
    QString body;
    // Eighty paragraphs are far more than the 603-pixel-high view shows.
    for (int i = 1; i <= 80; ++i)
        body += QStringLiteral("<p>第%1条</p>").arg(i);
    server().answer(kPage, FakeResponse::raw(("<html><body>" + body + "</body></html>").toUtf8(),
                                             "text/html; charset=utf-8"));
    ASSERT_TRUE(load(baseUrl() + "v3/vkt/index/user_view"));
    driver().settle();

    for (const QJsonValue& entry : driver().scene())
        EXPECT_NE(entry.toObject()["class"].toString().toStdString(), "QScrollBar");
    EXPECT_EQ(page->viewport()->width(), page->width()) << "the page has the whole width";

    // The wheel still scrolls it.
    const QPoint centre = page->viewport()->rect().center();
    // A negative vertical delta scrolls down, so the scroll position must move above zero.
    QWheelEvent wheel(centre, page->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page->viewport(), &wheel);
    EXPECT_GT(page->verticalScrollBar()->value(), 0);
}

TEST_F(WebPageViewTest, OnlyPagesBelowTheDefaultBaseUrlAreFetched)
{
    const QString base = baseUrl();
    // Refused in turn are another host, the server reached by its address, a ".." escape from the
    // base, another path on the same server, a local file and an empty string. The request count
    // below shows none of them reached the server.
    EXPECT_FALSE(load("https://example.com/index.php/v3/vkt/index/user_view"));
    EXPECT_FALSE(load(server().addressUrl("/index.php/v3/vkt/index/user_view")));
    EXPECT_FALSE(load(base + "../v3/vkt/index/user_view"));
    EXPECT_FALSE(load(server().url("/other/page")));
    EXPECT_FALSE(load("file:///etc/passwd"));
    EXPECT_FALSE(load(""));
    drain();
    EXPECT_EQ(server().requestCount(), 0);

    EXPECT_TRUE(WebPageView::isBelow(QUrl(base + "v3/x"), QUrl(base)));
    // Replacing the first five characters turns an https base into the same address over http,
    // which is not below it.
    EXPECT_FALSE(WebPageView::isBelow(QUrl("http" + base.mid(5) + "v3/x"), QUrl(base))) << "another scheme";
    // Dropping the base's trailing slash and appending "x/v3" yields a path such as
    // "/index.phpx/v3". It shares the base's characters but not its path segments, so it is not
    // below it.
    EXPECT_FALSE(WebPageView::isBelow(QUrl(base.left(base.size() - 1) + "x/v3"), QUrl(base)));
}

TEST_F(WebPageViewTest, AnythingButAnHtmlAnswerLeavesTheViewEmpty)
{
    // A first page is shown once, so each failing case below must also clear what was shown
    // before.
    server().answerOnce(kPage, FakeResponse::raw("<p>旧页面</p>", "text/html"));
    ASSERT_TRUE(load(baseUrl() + "v3/vkt/index/user_view"));
    struct Case {
        const char* name;
        FakeResponse answer;
    };
    const Case cases[] = {
        {"JSON", FakeResponse::json({{"status", "true"}})},
        {"not found", FakeResponse::raw("<p>404</p>", "text/html", 404)},
        {"dropped", FakeResponse::dropped()},
        {"too big", FakeResponse::raw(QByteArray(WebPageView::kMaximumPageBytes + 1, 'a'), "text/html")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().answerOnce(kPage, c.answer);
        EXPECT_FALSE(load(baseUrl() + "v3/vkt/index/user_view"));
        EXPECT_TRUE(page->toPlainText().isEmpty());
    }
}

// The page has a size limit of its own, above that of the API's JSON answers: a page up to it
// shows (the one past it stays blank, above).
TEST_F(WebPageViewTest, APageUpToItsOwnLimitShowsAlsoPastTheLimitOfJsonAnswers)
{
    const QByteArray start = "<html><body><p>协议全文</p><!-- ";
    const QByteArray end = " --></body></html>";
    // The padding sits inside an HTML comment, so the page reaches exactly the limit while its
    // text stays the one paragraph.
    const QByteArray html = start + QByteArray(WebPageView::kMaximumPageBytes - start.size() - end.size(), 'x') + end;
    ASSERT_EQ(html.size(), WebPageView::kMaximumPageBytes);
    // The page is also larger than the HTTP client's limit for JSON answers, so it shows only
    // because pages have their own, higher limit.
    ASSERT_GT(html.size(), env::http().options().jsonLimitBytes);
    server().answer(kPage, FakeResponse::raw(html, "text/html; charset=utf-8"));
    ASSERT_TRUE(load(baseUrl() + "v3/vkt/index/user_view"));
    EXPECT_EQ(page->toPlainText().trimmed(), "协议全文");
}

TEST_F(WebPageViewTest, ANewerLoadTakesThePlaceOfOneUnderWay)
{
    const QString other = "/index.php/v3/vkt/index/user_view_other";
    server().setUnsigned(other);
    server().answer(kPage, FakeResponse::raw("<p>慢</p>", "text/html"));
    server().answer(other, FakeResponse::raw("<p>快</p>", "text/html"));
    // The held answer waits on the server until it is released, keeping the first load under way.
    server().hold(kPage);
    page->loadRequest(baseUrl() + "v3/vkt/index/user_view");
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(kPage) == 1; }));
    // The newer load finishes and shows while the older one is still waiting.
    ASSERT_TRUE(load(baseUrl() + "v3/vkt/index/user_view_other"));
    EXPECT_EQ(page->toPlainText(), "快");

    // The older page's answer comes after the newer one has shown.
    server().release(kPage);
    // The older request is handled by the server, and drain() gives its answer time to arrive.
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(kPage) == 1; }));
    drain();
    EXPECT_EQ(page->toPlainText(), "快");
    EXPECT_EQ(page->requestedUrl(), baseUrl() + "v3/vkt/index/user_view_other");
    // Only the newer load reports a result. The replaced one never calls the finished callback.
    EXPECT_EQ(results, QList<bool>{true}) << "the older load ends unseen";
}
