#pragma once

#include <QByteArray>
#include <QFont>
#include <QStringList>

#include <functional>

class Scheduler;

// The system font at a size in points (one point is one pixel on this screen).
QFont systemFont(double points);
QFont boldSystemFont(double points);

// The colour emoji font ("Noto Color Emoji", Debian's fonts-noto-color-emoji) at a size, for a
// text made of emoji only (a key of the emoji panel), whose height and width are the emoji's.
// Digits and spaces too come from the emoji font.
QFont emojiFont(double points);
inline constexpr const char* kEmojiFontFamily = "Noto Color Emoji";

// Makes the application's font draw emoji in colour in every text (labels, inputs, buttons,
// bubbles) and everything else as the system font does. The system's text face (DejaVu Sans)
// has grey outlines of most emoji, and Qt takes a character from the first family that has
// it: so the application font becomes a copy of the system face without the emoji that the
// colour font draws (`kTextFontFamily`, its letters, digits and metrics unchanged), followed
// by the colour emoji font (see EmojiFreeFamily). Where no face needs changing, or no copy can be
// made, the system face itself comes first, and the log says why in one line. Reads the system
// font's regular and bold files once (a few hundred kilobytes each, no font scanning). Call on
// the main thread once the application object exists and before the first text is laid out.
void setUpTextFonts();
inline constexpr const char* kTextFontFamily = "Quillora Sans";

// Where setUpTextFonts adds the copies: the application's font database, or a test's stand-in.
struct ApplicationFontDatabase {
    std::function<int(const QByteArray&)> add;  // the font's id, or -1 when it is refused
    std::function<void(int)> remove;
};

// The families of the application font that setUpTextFonts sets, first to last: the copy
// (`kTextFontFamily`) or else the system face that draws `systemFamily`, then `emojiFamily`.
// Empty when `emojiFamily` is not installed, and the application font stays as it is. Each
// fallback writes one line to the log.
QStringList textFontFamilies(const QString& systemFamily, const QString& emojiFamily, const ApplicationFontDatabase& fonts);

// Reads the system's font list on a background thread, as a phone has its fonts ready before an
// application starts: the first screen that lays out text then finds them read instead of
// reading them itself. Font calls made on other threads meanwhile wait for it. Call once the
// application object exists.
void loadFontDatabase(Scheduler& scheduler);
