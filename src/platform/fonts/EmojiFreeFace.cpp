#include "platform/fonts/EmojiFreeFace.h"

#include "platform/fonts/FontTables.h"
#include "platform/fonts/SfntFont.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace EmojiFreeFace {

namespace {

// The basic-plane characters whose default presentation is emoji (Unicode's emoji data,
// property Emoji_Presentation), as ranges of code points.
constexpr std::pair<char32_t, char32_t> kBasicPlaneEmoji[] = {
    {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
    {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
    {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
    {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA}, {0x26FD, 0x26FD},
    {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E},
    {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
};

// Mahjong tiles to the end of the pictographs of the supplementary planes.
constexpr char32_t kFirstPictograph = 0x1F000;
constexpr char32_t kLastPictograph = 0x1FAFF;

}  // namespace

bool presentsAsEmoji(char32_t c)
{
    if (c >= kFirstPictograph)
        return c <= kLastPictograph;
    // The first range that ends at or after the character, which holds it or lies beyond it.
    const auto* range = std::lower_bound(std::begin(kBasicPlaneEmoji), std::end(kBasicPlaneEmoji), c,
                                         [](const auto& range, char32_t c) { return range.second < c; });
    return range != std::end(kBasicPlaneEmoji) && c >= range->first;
}

Copy make(const QByteArray& file, const QString& family, const std::function<bool(char32_t)>& inColour)
{
    if (file.startsWith("ttcf"))
        return {std::nullopt, 0, QStringLiteral("a font collection")};
    auto font = SfntFont::parse(file);
    if (!font)
        return {std::nullopt, 0, QStringLiteral("not a font file")};
    const FontTables::CharacterMap map = FontTables::readCharacterMap(font->table(SfntFont::tag("cmap")));
    if (map.empty())
        return {std::nullopt, 0, QStringLiteral("no Unicode character map that reads")};
    // The characters that can present as emoji are a few thousand, whatever the map holds.
    std::vector<char32_t> gone;
    const auto takeOut = [&](char32_t first, char32_t last) {
        for (char32_t c = first; c <= last; ++c) {
            if (FontTables::glyphOf(map, c) && inColour(c))
                gone.push_back(c);
        }
    };
    for (const auto& [first, last] : kBasicPlaneEmoji)
        takeOut(first, last);
    takeOut(kFirstPictograph, kLastPictograph);

    QString style = FontTables::readName(font->table(SfntFont::tag("name")), 2);
    if (style.isEmpty())
        style = QStringLiteral("Regular");
    if (!gone.empty())
        font->setTable(SfntFont::tag("cmap"), FontTables::characterMapTable(FontTables::without(map, gone)));
    font->setTable(SfntFont::tag("name"), FontTables::nameTable(family, style));
    return {font->toFile(), qsizetype(gone.size()), QString()};
}

}  // namespace EmojiFreeFace
