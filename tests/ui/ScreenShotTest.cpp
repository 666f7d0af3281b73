/*
 * Checks that driver().shot() writes nothing unless environment variables ask for it.
 * QUILLORA_SHOTS names the folder for a PNG of the window, and QUILLORA_SCENE names the folder for
 * a JSON scene. Both files are named after the test and the moment passed in. The fixture clears
 * both variables for each test and puts back whatever the surrounding run had set, so a
 * developer's own settings cannot change the outcome.
 */
#include "platform/ui/Toast.h"
#include "support/UiTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace {

// The pictures of the screens that driver().shot() writes when QUILLORA_SHOTS names a folder.
class ScreenShotTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Values that were set are kept in m_saved before clearing, so TearDown can tell a
        // variable that was set empty from one that was never set.
        for (const char* name : {"QUILLORA_SHOTS", "QUILLORA_SCENE"}) {
            if (qEnvironmentVariableIsSet(name))
                m_saved.insert(name, qgetenv(name));
            qunsetenv(name);
        }
    }
    void TearDown() override
    {
        // A variable absent before the test is unset again, so a folder set by a test does not
        // leak into later tests.
        for (const char* name : {"QUILLORA_SHOTS", "QUILLORA_SCENE"}) {
            if (m_saved.contains(name))
                qputenv(name, m_saved.value(name));
            else
                qunsetenv(name);
        }
        UiTest::TearDown();
    }

private:
    QMap<QByteArray, QByteArray> m_saved;
};

TEST_F(ScreenShotTest, WritesTheWindowNamedAfterTheTestAndTheMomentOnlyWhenAsked)
{
    const QString folder = tempPath("shots/run");
    Toast::showText(newPage(), "提交成功", 1.0);

    qunsetenv("QUILLORA_SHOTS");
    driver().shot("toast");
    // With the variable unset, shot() must not even create the folder.
    EXPECT_FALSE(QDir(folder).exists());

    qputenv("QUILLORA_SHOTS", folder.toUtf8());
    driver().shot("toast up/2");
    const QStringList written = QDir(folder).entryList(QDir::Files);
    // The moment's space and slash both become underscores in the file name, so "toast up/2" ends
    // in "toast_up_2".
    ASSERT_EQ(written, QStringList{"ScreenShotTest.WritesTheWindowNamedAfterTheTestAndTheMomentOnlyWhenAsked-toast_up_2.png"});
    const QImage picture(QDir(folder).filePath(written.first()));
    // The picture is the size of the whole test window, not of the toast.
    EXPECT_EQ(picture.size(), QSize(375, 667));
    // The sample is taken at the window's centre, where the toast is drawn dark.
    EXPECT_LT(picture.pixelColor(187, 333).lightness(), 80) << "the toast is in the picture";
}

TEST_F(ScreenShotTest, WritesTheSceneBesideThePictureUnderTheSameName)
{
    const QString folder = tempPath("shots");
    Toast::showText(newPage(), "提交成功", 1.0);

    qputenv("QUILLORA_SCENE", folder.toUtf8());
    driver().shot("toast");
    const QString name = "ScreenShotTest.WritesTheSceneBesideThePictureUnderTheSameName-toast";
    // QUILLORA_SCENE alone writes only the JSON file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name + ".json"}) << "no picture unless asked";

    qputenv("QUILLORA_SHOTS", folder.toUtf8());
    driver().shot("toast");
    // QDir::Name sorting puts ".json" before ".png" for the same base name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{name + ".json", name + ".png"}));
    QFile file(QDir(folder).filePath(name + ".json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray scene = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_FALSE(scene.isEmpty());
    // The scene is a JSON array in paint order, so the toast is its last element and carries the
    // shown text.
    EXPECT_EQ(scene.last().toObject()["shown"].toString(), "提交成功") << "the toast is painted last";
}

}  // namespace
