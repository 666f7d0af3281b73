/*
 * Tests SceneSignal, which while alive handles SIGUSR1 by writing the window's shown texts as JSON
 * to the next numbered file in a folder. It then hands the signal back to the handler that was
 * installed before it. The fixture installs its own SIGUSR1 handler so the test survives a raised
 * signal and can tell when that earlier handler comes back, and TearDown restores the process's
 * original handling.
 */
#include "app/SceneSignal.h"
#include "platform/ui/Label.h"
#include "support/UiTest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

namespace {

// Set only by earlierHandler. A volatile sig_atomic_t is the type a signal handler may write to.
volatile std::sig_atomic_t g_earlierHandlerRan = 0;

void earlierHandler(int)
{
    g_earlierHandlerRan = 1;
}

class SceneSignalTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // SIGUSR1 would end the test run without a handler of its own.
        struct sigaction action {};
        action.sa_handler = earlierHandler;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGUSR1, &action, &m_saved);
        // Cleared after the handler is installed, so each test starts from 0.
        g_earlierHandlerRan = 0;
    }
    void TearDown() override
    {
        ::sigaction(SIGUSR1, &m_saved, nullptr);
        UiTest::TearDown();
    }

    // Only files, sorted by name, so numbered scene files come out in order.
    QStringList written(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

private:
    struct sigaction m_saved {};
};

TEST_F(SceneSignalTest, EachSignalWritesTheNextSceneFileAndTheEarlierHandlingComesBack)
{
    auto* label = new Label("我的钱包", newPage());
    label->setObjectName("title");
    label->setGeometry(20, 100, 200, 30);
    label->show();
    const QString folder = tempPath("scenes");
    {
        SceneSignal scene(folder, &window());
        ASSERT_TRUE(scene.isListening());
        // A second instance made while the first one listens does not listen itself.
        EXPECT_FALSE(SceneSignal(folder, &window()).isListening()) << "one at a time";

        ::raise(SIGUSR1);
        // The file is written after the signal rather than inside it, so the test waits for it.
        ASSERT_TRUE(waitFor([&] { return written(folder).size() == 1; }));
        // Changed between the two signals to show when each snapshot is taken.
        label->setText("提现");
        ::raise(SIGUSR1);
        ASSERT_TRUE(waitFor([&] { return written(folder).size() == 2; }));
        // Files are numbered from 1, one per signal.
        EXPECT_EQ(written(folder), (QStringList{"scene-1.json", "scene-2.json"}));
        // While SceneSignal listens, the earlier handler is not called.
        EXPECT_EQ(g_earlierHandlerRan, 0);

        QFile file(QDir(folder).filePath("scene-2.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
        QStringList texts;
        for (const QJsonValue& entry : entries)
            texts << entry.toObject()["shown"].toString();
        EXPECT_TRUE(texts.contains("提现"));
        EXPECT_FALSE(texts.contains("我的钱包")) << "written when the signal came, not before";
    }
    ::raise(SIGUSR1);
    EXPECT_EQ(g_earlierHandlerRan, 1);
    drain();
    EXPECT_EQ(written(folder).size(), 2);
}

}  // namespace
