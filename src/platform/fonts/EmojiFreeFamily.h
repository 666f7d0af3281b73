#pragma once

#include "platform/fonts/SystemFontFiles.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// The system's text face as one family without the emoji that a colour font draws: a copy of
// each of its faces (regular, and bold where the family has one) made by EmojiFreeFace, all
// under one new family name.
namespace EmojiFreeFamily {

struct Family {
    std::vector<QByteArray> faces;  // the copies, in the order of the faces given
    QString whyNot;                 // without copies: what failed, in one line for the log
};

// Copies of the font files of `faces` (the regular face first), named `family`. A face with
// no such emoji of its own is copied as it is (renamed), so that the family keeps its weights.
// No copies when no face has such an emoji (and then no reason: the faces are fine as they
// are), nor when any face cannot be copied (a face that is not a file's first, a variable
// face or one of its instances, a file that does not read, a collection, not a font): a family
// with one weight changed and another not would draw emoji in grey in that weight.
Family make(const std::vector<SystemFontFiles::Face>& faces, const QString& family,
            const std::function<bool(char32_t)>& inColour);

}  // namespace EmojiFreeFamily
