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

// Whether a character shows as an emoji by default: every pictograph of the supplementary
// planes, and the few of the basic plane that default to emoji presentation (⌚, ☕, ⭐, ✅…).
// Others, such as ☺, ♥ or ✓, stay text.
bool presentsAsEmoji(char32_t c);

// A face made by `make`, or why there is none.
struct Copy {
    std::optional<QByteArray> file;
    qsizetype takenOut = 0;  // characters taken out of its character map
    QString whyNot;          // without a file: why, in a few words for the log
};

// The font file with the characters that present as emoji and that `inColour` draws taken out
// of its character map, and renamed to `family` (the style stays); renamed only when it has no
// such character. No file when the bytes are not a single-face font whose character map reads.
// The work is in proportion to the file's size.
Copy make(const QByteArray& file, const QString& family, const std::function<bool(char32_t)>& inColour);

}  // namespace EmojiFreeFace
