/*
 * Tests building a font family by copying several system faces without the colour emoji font's
 * characters, all under one shared family name. SetUp finds the colour font's character test and
 * the regular and bold sans faces. The fixture can write bytes to its own temporary folder and
 * return them as a face, including a face already stripped of emoji. The tests check that every
 * face joins the family and that nothing is produced, and no reason given, when no face has emoji
 * to remove. They also check that any face that cannot be copied makes the whole family fail, with
 * a reason naming that face's family and file.
 */
#include "FontFixtures.h"
#include "platform/fonts/EmojiFreeFace.h"
#include "platform/fonts/EmojiFreeFamily.h"
#include "platform/fonts/SystemFontFiles.h"
#include "platform/ui/Fonts.h"

#include <QFile>
#include <QFileInfo>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class EmojiFreeFamilyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto inColour = SystemFontFiles::characters(QString::fromLatin1(kEmojiFontFamily));
        const auto regular = SystemFontFiles::regular(QStringLiteral("Sans Serif"));
        // A failed assertion in SetUp stops the test before its body runs.
        ASSERT_TRUE(inColour && regular) << "scripts/setup installs both";
        m_inColour = *inColour;
        m_regular = *regular;
        const auto bold = SystemFontFiles::bold(regular->family);
        ASSERT_TRUE(bold.has_value());
        m_bold = *bold;
        // Files written by faceOf live in this folder and are removed with the fixture.
        ASSERT_TRUE(m_folder.isValid());
    }

    // A face of a file of the test's own, holding these bytes.
    SystemFontFiles::Face faceOf(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The family is always "Test Sans" and the index 0, whatever the bytes hold.
        return {QStringLiteral("Test Sans"), path, 0};
    }

    // A system face without the colour font's emoji, in a file.
    SystemFontFiles::Face withoutEmoji(const SystemFontFiles::Face& face)
    {
        const auto copy = EmojiFreeFace::make(FontFixtures::fileBytes(face.file), face.family, m_inColour);
        EXPECT_TRUE(copy.file.has_value());
        // Stored under the system file's own name; a failed copy writes an empty file.
        return faceOf(QFileInfo(face.file).fileName(), copy.file.value_or(QByteArray()));
    }

    std::function<bool(char32_t)> m_inColour;
    SystemFontFiles::Face m_regular;
    SystemFontFiles::Face m_bold;
    QTemporaryDir m_folder;
};

}  // namespace

TEST_F(EmojiFreeFamilyTest, EveryWeightJoinsTheFamilyAndABoldWithoutEmojiOfItsOwnAsItIs)
{
    const QString family = QStringLiteral("Test Family");
    const SystemFontFiles::Face plainBold = withoutEmoji(m_bold);
    // The regular face still has emoji to take out; the bold has none but must still join the
    // family under the new name.
    const auto made = EmojiFreeFamily::make({m_regular, plainBold}, family, m_inColour);
    EXPECT_EQ(made.whyNot, QString());
    // One output per input face, in input order.
    ASSERT_EQ(made.faces.size(), 2u);
    const QRawFont regular(made.faces[0], 15);
    const QRawFont bold(made.faces[1], 15);
    const QRawFont boldBefore(FontFixtures::fileBytes(plainBold.file), 15);
    EXPECT_EQ(regular.familyName(), family);
    EXPECT_FALSE(regular.supportsCharacter(char32_t(0x1F600)));
    EXPECT_EQ(bold.familyName(), family);
    EXPECT_EQ(bold.styleName(), "Bold");
    // Renaming the bold face leaves its glyph mapping unchanged.
    EXPECT_EQ(bold.glyphIndexesForString("Ag1"), boldBefore.glyphIndexesForString("Ag1"));

    // No face with such an emoji: nothing to copy, and nothing wrong.
    const auto none = EmojiFreeFamily::make({withoutEmoji(m_regular), plainBold}, family, m_inColour);
    // Both inputs are already free of the colour font's emoji, so no family is made.
    EXPECT_TRUE(none.faces.empty());
    EXPECT_EQ(none.whyNot, QString());
}

// A face that cannot be copied gives up the family (the regular weight's copy beside a bold
// one with grey emoji would draw them in grey in bold text), and says why.
TEST_F(EmojiFreeFamilyTest, AFaceThatCannotBeCopiedGivesUpTheFamilyWithTheReason)
{
    const auto collection = SystemFontFiles::regular(QStringLiteral("WenQuanYi Micro Hei"));
    ASSERT_TRUE(collection.has_value()) << "scripts/setup installs it";
    const QString missing = m_folder.filePath(QStringLiteral("Missing.ttf"));
    // Each case pairs a face with the reason expected; 2 << 16 sets the index's upper 16 bits,
    // which number a variable face's named instance.
    const std::pair<SystemFontFiles::Face, QString> cases[] = {
        {*collection, "a font collection"},
        {{collection->family, collection->file, 1}, "face 1 of its file, where only a file's first face is copied"},
        {{m_bold.family, m_bold.file, 2 << 16}, EmojiFreeFace::kVariableFace},  // a variable face's second instance
        {{QStringLiteral("Test Sans"), missing, 0}, "cannot be read: No such file or directory"},
        {faceOf(QStringLiteral("Text.ttf"), "not a font"), "not a font file"},
    };
    for (const auto& [face, why] : cases) {
        SCOPED_TRACE(why.toStdString());
        // The bad face is tried both after the regular face and before the bold one, so the
        // failure does not depend on its position.
        for (const auto& faces : {std::vector{m_regular, face}, std::vector{face, m_bold}}) {
            const auto made = EmojiFreeFamily::make(faces, QStringLiteral("Test Family"), m_inColour);
            EXPECT_TRUE(made.faces.empty());
            // The reason reads "family (file): why".
            EXPECT_EQ(made.whyNot, QStringLiteral("%1 (%2): %3").arg(face.family, face.file, why));
        }
    }
}
