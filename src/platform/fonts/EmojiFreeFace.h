#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// A text face without its own drawings of the emoji that a colour emoji font draws.
//
// Qt draws each character from the first font of a text's families that has it, and the
// system's text face (DejaVu Sans on Debian) has grey outlines of most emoji: an emoji in a
// label or an input came out grey although a colour emoji font is installed. Without those
// characters the face leaves emoji to the next family, the colour one, and keeps everything
// else it draws (its letters, digits and spaces, and its metrics, which come from the first
// family of a font).
namespace EmojiFreeFace {

// Whether a character is left to the colour font, and so taken out of the copy:
// - every character that shows as an emoji by default: every pictograph of the supplementary
//   planes, and the few of the basic plane that default to emoji presentation (⌚, ☕, ⭐, ✅…);
// - the text-default symbols that are written as emoji with U+FE0F after them ("❤️", "☺️",
//   "✈️", "✌️", "☀️"): those of the miscellaneous symbols and the dingbats, and the few
//   technical ones (⌨, ⏱, ⏸…). Qt picks a character's font by the character alone and does
//   not act on the selector after it, so such a symbol draws from the colour font with or
//   without the selector, as a phone's chat shows it.
// The text-default characters that have an emoji form but stand in running text stay text:
// the digits, '#', '*', ©, ®, ™, ℹ, ‼, ⁉, the arrows (↔, ↩, ➡, ⬅…), the geometric shapes
// (▪, ▶, ◀, ◻…), Ⓜ and the CJK marks 〰 and 〽. So do symbols with no emoji form (✓, ★, ♪).
bool leftToColourFont(char32_t c);

// A face made by `make`, or why there is none.
struct Copy {
    std::optional<QByteArray> file;
    qsizetype takenOut = 0;  // characters taken out of its character map
    QString whyNot;          // without a file: why, in a few words for the log
};

// Why a variable face is not copied. The font database registers a face added from bytes at
// its default instance only (its named instances, bold among them, are read from the system's
// files alone), so a copy's bold text would be the regular outline thickened.
inline constexpr const char* kVariableFace = "a variable face, of which a copy would keep the default instance only";

// The font file with the characters that are left to the colour font and that `inColour` draws
// taken out of its character map, and renamed to `family` (the style stays); renamed only when
// it has no such character. No file when the bytes are not a single-face font whose character
// map reads, when the face is a variable one, or when the copy's names or tables would not fit
// their fields. The work, and the copy's size, are in proportion to the file's size.
Copy make(const QByteArray& file, const QString& family, const std::function<bool(char32_t)>& inColour);

}  // namespace EmojiFreeFace
