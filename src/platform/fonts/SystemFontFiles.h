#pragma once

#include <QString>

#include <functional>
#include <optional>

// The system's font files, as its font configuration (fontconfig) has them. Asks the
// configuration the application's font database has already read; scans nothing.
namespace SystemFontFiles {

struct Face {
    QString family;  // the family of the face, which may differ from the one asked for
    QString file;
    int index = 0;   // the face's place in a collection file
};

// The face the system draws `family` with (a family name or an alias such as "Sans Serif"):
// regular, upright, normal width.
std::optional<Face> regular(const QString& family);

// The first bold upright face of normal width of exactly that family that the font set-up can
// copy: the only face of a TrueType or OpenType file, with no variations. Nothing when it has
// none such (a Type 1 or bitmap face, a face of a collection, a variable face or its instance).
std::optional<Face> bold(const QString& family);

// Whether the family (itself, not a substitute) has a character; nothing when the system
// does not have the family.
std::optional<std::function<bool(char32_t)>> characters(const QString& family);

}  // namespace SystemFontFiles
