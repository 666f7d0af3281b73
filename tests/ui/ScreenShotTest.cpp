#include "platform/ui/Toast.h"
#include "support/UiTest.h"

#include <QDir>
#include <QImage>

namespace {

// The pictures of the screens that driver().shot() writes when QUILLORA_SHOTS names a folder.
class ScreenShotTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_saved = qgetenv("QUILLORA_SHOTS");
        m_hadValue = qEnvironmentVariableIsSet("QUILLORA_SHOTS");
    }
    void TearDown() override
    {
        if (m_hadValue)
            qputenv("QUILLORA_SHOTS", m_saved);
        else
            qunsetenv("QUILLORA_SHOTS");
        UiTest::TearDown();
    }

private:
    QByteArray m_saved;
    bool m_hadValue = false;
};

TEST_F(ScreenShotTest, WritesTheWindowNamedAfterTheTestAndTheMomentOnlyWhenAsked)
{
    const QString folder = tempPath("shots/run");
    Toast::showText(newPage(), "提交成功", 1.0);

    qunsetenv("QUILLORA_SHOTS");
    driver().shot("toast");
    EXPECT_FALSE(QDir(folder).exists());

    qputenv("QUILLORA_SHOTS", folder.toUtf8());
    driver().shot("toast up/2");
    const QStringList written = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(written, QStringList{"ScreenShotTest.WritesTheWindowNamedAfterTheTestAndTheMomentOnlyWhenAsked-toast_up_2.png"});
    const QImage picture(QDir(folder).filePath(written.first()));
    EXPECT_EQ(picture.size(), QSize(375, 667));
    EXPECT_LT(picture.pixelColor(187, 333).lightness(), 80) << "the toast is in the picture";
}

}  // namespace
