#pragma once

#include <QFont>

class Scheduler;

// The system font at a size in points (one point is one pixel on this screen).
QFont systemFont(double points);
QFont boldSystemFont(double points);

// The colour emoji font ("Noto Color Emoji", Debian's fonts-noto-color-emoji) at a size, for a
// text made of emoji only (a key of the emoji panel): the system font has plain outlines of
// some emoji and would draw those instead. Digits and spaces too come from the emoji font.
QFont emojiFont(double points);
inline constexpr const char* kEmojiFontFamily = "Noto Color Emoji";

// Reads the system's font list on a background thread, as a phone has its fonts ready before an
// application starts: the first screen that lays out text then finds them read instead of
// reading them itself. Font calls made on other threads meanwhile wait for it. Call once the
// application object exists.
void loadFontDatabase(Scheduler& scheduler);
