#include "app/ScreenCatalog.h"
#include "missions/Task_DetailsViewController.h"
#include "platform/ui/ScrollView.h"
#include "shell/ScreenRegistry.h"
#include "support/SignedInStackTest.h"

#include <QJsonArray>
#include <QJsonObject>

// Answers with which the hostile walk made a screen fall over, kept as cases against the fake
// server: each screen, fed the answer, still opens, stays bounded and lets go.
namespace {

class HostileAnswersTest : public SignedInStackTest {
protected:
    void SetUp() override
    {
        SignedInStackTest::SetUp();
        ScreenCatalog::registerAll();
    }

    static QJsonObject ok(const QJsonValue& data)
    {
        return {{"status", "true"}, {"msg", ""}, {"is_login", 1}, {"data", data}};
    }

    // Widgets of that object name under the screen's view.
    static int count(ViewController& screen, const QString& name)
    {
        return int(screen.view()->findChildren<QWidget*>(name).size());
    }
};

}  // namespace

TEST_F(HostileAnswersTest, TheDetailMakesRowsForTheNewestHundredCommentsOfTenThousand)
{
    // Small comments, so that the list stays under the client's limit for an answer.
    QJsonArray comments;
    for (int i = 0; i < 10000; ++i)
        comments.append(QJsonObject{{"comment_id", QString::number(i + 1)}, {"comment", QString("第%1条").arg(i + 1)}});
    server().answerJson(path("v3/mission/get_detail"), ok(QJsonObject{{"id", "42"}, {"mission_status", "0"}}));
    server().answerJson(path("v3/mission/get_detail_comment"), ok(comments));

    auto screen = ScreenRegistry::create(Task_DetailsViewController::kClassName, {{"mission_id", "42"}});
    ASSERT_TRUE(screen);
    push(screen);
    ASSERT_TRUE(waitForHandled("v3/mission/get_detail_comment"));
    drain();
    EXPECT_EQ(driver().toastTexts(), QStringList{});
    EXPECT_EQ(count(*screen, "commentRow"), 100);
    const auto texts = screen->view()->findChildren<QLabel*>("commentText");
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first()->text(), "第1条") << "the newest first";
}
