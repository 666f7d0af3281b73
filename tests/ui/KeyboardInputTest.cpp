/*
 * These table tests cover two pure functions behind keyboard input. textChangeBetween turns a
 * before and after text, plus the position where editing happened, into a range and a replacement
 * string. keyboardAllows decides whether a replacement may go in for a given keyboard type, given
 * the text it would produce.
 */
#include "platform/ui/KeyboardInput.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyboardInputTest, TheChangeBetweenTwoTextsIsTheEditThatWasMade)
{
    struct Case {
        QString before;
        QString after;
        int editStart;
        TextRange range;
        QString replacement;
    };
    // This one character takes two UTF-16 units, so ranges that cover it have length 2.
    const QString face = QString::fromUtf8("😀");
    // editStart decides the answer when the texts alone are ambiguous. "ab" to "aab" is an
    // insertion at 0 or at 1, depending on where the caret was.
    const Case cases[] = {
        {"", "a", 0, {0, 0}, "a"},
        {"ab", "aab", 0, {0, 0}, "a"},      // typed before the first "a"
        {"ab", "aab", 1, {1, 0}, "a"},      // typed after it
        {"aa", "a", 0, {0, 1}, ""},         // the first "a" deleted
        {"aa", "a", 1, {1, 1}, ""},
        {"hello", "hxo", 1, {1, 3}, "x"},   // a selection replaced
        {"abc", "", 0, {0, 3}, ""},
        {"a" + face, "a", 1, {1, 2}, ""},   // a character of two UTF-16 units
        {face + face, face, 0, {0, 2}, ""},
        {"12", "12\n", 2, {2, 0}, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.before + " -> " + c.after).toStdString());
        const TextChange change = textChangeBetween(c.before, c.after, c.editStart);
        EXPECT_EQ(change.range, c.range);
        EXPECT_EQ(change.replacement, c.replacement);
        // Applying the change gives the new text.
        QString applied = c.before;
        // QString::replace(position, length, text) rebuilds the new text, which proves that the
        // range and replacement together describe the whole edit.
        applied.replace(change.range.location, change.range.length, change.replacement);
        EXPECT_EQ(applied, c.after);
    }
}

TEST(KeyboardInputTest, PadsAllowOnlyTheirOwnCharacters)
{
    struct Case {
        KeyboardType type;
        QString replacement;
        QString after;
        bool allowed;
    };
    // Number pads take only ASCII digits, and an empty replacement (a deletion) always passes. On
    // the decimal pad a "." is refused when the result would hold a second one, but a digit passes
    // even when the text already has two.
    const Case cases[] = {
        {KeyboardType::NumberPad, "0123456789", "0123456789", true},
        {KeyboardType::NumberPad, "", "", true},
        {KeyboardType::NumberPad, "1.", "1.", false},
        {KeyboardType::NumberPad, "１", "１", false},  // a full-width digit
        {KeyboardType::NumberPad, "-", "-", false},
        {KeyboardType::DecimalPad, "12.5", "12.5", true},
        {KeyboardType::DecimalPad, ".", "1.2.", false},
        {KeyboardType::DecimalPad, "3", "1.2.3", true},  // digits beside what code put there
        {KeyboardType::DecimalPad, ",", "1,", false},
        {KeyboardType::Default, "任何 text!", "任何 text!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacement.toStdString());
        EXPECT_EQ(keyboardAllows(c.type, c.replacement, c.after), c.allowed);
    }
}

}  // namespace
