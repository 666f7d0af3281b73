#include "platform/fonts/SystemFontFiles.h"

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

// The first installed face that has every property of the pattern (no substitution, so
// cheaper than a match), with the objects asked for.
template <class Read>
auto firstListed(const Pattern& pattern, Read read) -> decltype(read(static_cast<const FcPattern*>(nullptr)))
{
    std::unique_ptr<FcObjectSet, ObjectSetFree> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_CHARSET, static_cast<char*>(nullptr)));
    std::unique_ptr<FcFontSet, FontSetFree> listed(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!listed || listed->nfont < 1)
        return std::nullopt;
    return read(listed->fonts[0]);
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
    return firstListed(uprightPattern(family, FC_WEIGHT_BOLD), faceOf);
}

std::optional<std::function<bool(char32_t)>> characters(const QString& family)
{
    return firstListed(familyPattern(family), [](const FcPattern* face) -> std::optional<std::function<bool(char32_t)>> {
        FcCharSet* set = nullptr;
        if (FcPatternGetCharSet(face, FC_CHARSET, 0, &set) != FcResultMatch || !set)
            return std::nullopt;
        std::shared_ptr<FcCharSet> kept(FcCharSetCopy(set), FcCharSetDestroy);
        return [kept](char32_t c) { return FcCharSetHasChar(kept.get(), c) != FcFalse; };
    });
}

}  // namespace SystemFontFiles
