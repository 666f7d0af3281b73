#include "platform/fonts/SystemFontFiles.h"

#include "platform/core/BigEndianBytes.h"
#include "platform/fonts/SfntFont.h"

#include <QFile>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace SystemFontFiles {

namespace {

struct PatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

struct FontSetFree {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

struct ObjectSetFree {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};

Pattern familyPattern(const QString& family)
{
    Pattern pattern(FcPatternCreate());
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    return pattern;
}

// The family's upright face of normal width at a weight.
Pattern uprightPattern(const QString& family, int weight)
{
    Pattern pattern = familyPattern(family);
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    return pattern;
}

QString text(const FcPattern* pattern, const char* key)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, key, 0, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

std::optional<Face> faceOf(const FcPattern* pattern)
{
    Face face{text(pattern, FC_FAMILY), text(pattern, FC_FILE), 0};
    FcPatternGetInteger(pattern, FC_INDEX, 0, &face.index);
    if (face.family.isEmpty() || face.file.isEmpty())
        return std::nullopt;
    return face;
}

// Whether the font set-up can copy the face: the only face of a TrueType or OpenType file, with
// no variations (a face of a collection or a variable face's instance, fontconfig's faces other
// than a file's first, are neither). Reads the file's header and table directory, a few hundred
// bytes.
bool copyable(const FcPattern* pattern)
{
    QFile file(text(pattern, FC_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(12);
    if (!SfntFont::isFaceVersion(BigEndianBytes::read32(header, 0).value_or(0)))
        return false;
    const QByteArray records = file.read(qsizetype(BigEndianBytes::read16(header, 4).value_or(0)) * 16);
    for (qsizetype record = 0; record + 16 <= records.size(); record += 16) {
        if (BigEndianBytes::read32(records, record) == SfntFont::tag("fvar"))
            return false;
    }
    return true;
}

using FontSet = std::unique_ptr<FcFontSet, FontSetFree>;

// The installed faces that have every property of the pattern (no substitution, so cheaper
// than a match), with the objects asked for.
FontSet listed(const Pattern& pattern)
{
    std::unique_ptr<FcObjectSet, ObjectSetFree> objects(FcObjectSetBuild(
        FC_FAMILY, FC_FILE, FC_INDEX, FC_CHARSET, static_cast<char*>(nullptr)));
    return FontSet(FcFontList(nullptr, pattern.get(), objects.get()));
}

}  // namespace

std::optional<Face> regular(const QString& family)
{
    Pattern asked = uprightPattern(family, FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, asked.get(), FcMatchPattern);
    FcDefaultSubstitute(asked.get());
    FcResult result = FcResultNoMatch;
    const Pattern found(FcFontMatch(nullptr, asked.get(), &result));
    return found ? faceOf(found.get()) : std::nullopt;
}

std::optional<Face> bold(const QString& family)
{
    const FontSet faces = listed(uprightPattern(family, FC_WEIGHT_BOLD));
    for (int i = 0; faces && i < faces->nfont; ++i) {
        if (copyable(faces->fonts[i]))
            return faceOf(faces->fonts[i]);
    }
    return std::nullopt;
}

std::optional<std::function<bool(char32_t)>> characters(const QString& family)
{
    const FontSet faces = listed(familyPattern(family));
    FcCharSet* set = nullptr;
    if (!faces || faces->nfont < 1 || FcPatternGetCharSet(faces->fonts[0], FC_CHARSET, 0, &set) != FcResultMatch || !set)
        return std::nullopt;
    std::shared_ptr<FcCharSet> kept(FcCharSetCopy(set), FcCharSetDestroy);
    return [kept](char32_t c) { return FcCharSetHasChar(kept.get(), c) != FcFalse; };
}

}  // namespace SystemFontFiles
