#include "platform/core/Environment.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/WebPageView.h"
#include "support/ApiUiTest.h"

#include <QApplication>
#include <QJsonObject>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

namespace {

const QString kPage = "/index.php/v3/vkt/index/user_view";

class WebPageViewTest : public ApiUiTest {
protected:
    void SetUp() override
    {
        ApiUiTest::SetUp();
        server().setUnsigned(kPage);
        page = new WebPageView(newPage());
        page->setGeometry(0, 64, 375, 603);
        page->show();
        page->setFinished([this](bool shown) { results << shown; });
    }

    // Loads the URL and waits for the load to end; returns whether a page shows.
    bool load(const QString& url)
    {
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
    ASSERT_TRUE(load("  " + baseUrl() + "v3/vkt/index/user_view\n"));
    EXPECT_EQ(page->requestedUrl(), baseUrl() + "v3/vkt/index/user_view");
    const QString text = page->toPlainText();
    EXPECT_TRUE(text.contains("用户协议"));
    EXPECT_TRUE(text.contains("第一条"));
    EXPECT_FALSE(text.contains("SCRIPT RAN"));
    drain();
    EXPECT_EQ(server().requestCount(), 1) << "no picture, style sheet or script is fetched";

    // A link goes nowhere.
    const QTextCursor link = page->document()->find("更多");
    ASSERT_FALSE(link.isNull());
    const QRect at = page->cursorRect(link);
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, at.center() - QPoint(2, 0));
    drain();
    EXPECT_TRUE(page->toPlainText().contains("第一条"));
    EXPECT_EQ(server().requestCount(), 1);
    EXPECT_TRUE(page->isReadOnly());
}

TEST_F(WebPageViewTest, ALongPageScrollsWithoutADesktopScrollBar)
{
    QString body;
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
    QWheelEvent wheel(centre, page->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page->viewport(), &wheel);
    EXPECT_GT(page->verticalScrollBar()->value(), 0);
}

TEST_F(WebPageViewTest, OnlyPagesBelowTheDefaultBaseUrlAreFetched)
{
    const QString base = baseUrl();
    EXPECT_FALSE(load("https://example.com/index.php/v3/vkt/index/user_view"));
    EXPECT_FALSE(load(server().addressUrl("/index.php/v3/vkt/index/user_view")));
    EXPECT_FALSE(load(base + "../v3/vkt/index/user_view"));
    EXPECT_FALSE(load(server().url("/other/page")));
    EXPECT_FALSE(load("file:///etc/passwd"));
    EXPECT_FALSE(load(""));
    drain();
    EXPECT_EQ(server().requestCount(), 0);

    EXPECT_TRUE(WebPageView::isBelow(QUrl(base + "v3/x"), QUrl(base)));
    EXPECT_FALSE(WebPageView::isBelow(QUrl("http" + base.mid(5) + "v3/x"), QUrl(base))) << "another scheme";
    EXPECT_FALSE(WebPageView::isBelow(QUrl(base.left(base.size() - 1) + "x/v3"), QUrl(base)));
}

TEST_F(WebPageViewTest, AnythingButAnHtmlAnswerLeavesTheViewEmpty)
{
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
    const QByteArray html = start + QByteArray(WebPageView::kMaximumPageBytes - start.size() - end.size(), 'x') + end;
    ASSERT_EQ(html.size(), WebPageView::kMaximumPageBytes);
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
    server().hold(kPage);
    page->loadRequest(baseUrl() + "v3/vkt/index/user_view");
    ASSERT_TRUE(waitFor([&] { return server().heldAnswers(kPage) == 1; }));
    ASSERT_TRUE(load(baseUrl() + "v3/vkt/index/user_view_other"));
    EXPECT_EQ(page->toPlainText(), "快");

    // The older page's answer comes after the newer one has shown.
    server().release(kPage);
    ASSERT_TRUE(waitFor([&] { return requestLog().handled(kPage) == 1; }));
    drain();
    EXPECT_EQ(page->toPlainText(), "快");
    EXPECT_EQ(page->requestedUrl(), baseUrl() + "v3/vkt/index/user_view_other");
    EXPECT_EQ(results, QList<bool>{true}) << "the older load ends unseen";
}
