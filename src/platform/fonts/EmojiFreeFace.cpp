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

// The basic-plane characters that show as text by default and as emoji with U+FE0F after them
// (Unicode's emoji variation sequences), of the blocks whose symbols are written as emoji:
// miscellaneous technical, miscellaneous symbols, dingbats, and two circled ideographs. Those
// of running text are not here: digits, '#', '*', ©, ®, ‼, ⁉, ™, ℹ, arrows, geometric shapes,
// Ⓜ, 〰 and 〽.
constexpr std::pair<char32_t, char32_t> kEmojiWithSelector[] = {
    // ⌨ ⏏ ⏭⏮⏯ ⏱⏲ ⏸⏹⏺
    {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23ED, 0x23EF}, {0x23F1, 0x23F2}, {0x23F8, 0x23FA},
    // ☀☁☂☃☄ ☎ ☑ ☘ ☝ ☠ ☢☣ ☦ ☪ ☮☯ ☸☹☺ ♀ ♂ ♟♠ ♣ ♥♦ ♨ ♻ ♾
    {0x2600, 0x2604}, {0x260E, 0x260E}, {0x2611, 0x2611}, {0x2618, 0x2618}, {0x261D, 0x261D},
    {0x2620, 0x2620}, {0x2622, 0x2623}, {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F},
    {0x2638, 0x263A}, {0x2640, 0x2640}, {0x2642, 0x2642}, {0x265F, 0x2660}, {0x2663, 0x2663},
    {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B}, {0x267E, 0x267E},
    // ⚒ ⚔⚕⚖⚗ ⚙ ⚛⚜ ⚠ ⚧ ⚰⚱ ⛈ ⛏ ⛑ ⛓ ⛩ ⛰⛱ ⛴ ⛷⛸⛹
    {0x2692, 0x2692}, {0x2694, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C}, {0x26A0, 0x26A0},
    {0x26A7, 0x26A7}, {0x26B0, 0x26B1}, {0x26C8, 0x26C8}, {0x26CF, 0x26CF}, {0x26D1, 0x26D1},
    {0x26D3, 0x26D3}, {0x26E9, 0x26E9}, {0x26F0, 0x26F1}, {0x26F4, 0x26F4}, {0x26F7, 0x26F9},
    // ✂ ✈✉ ✌✍ ✏ ✒ ✔ ✖ ✝ ✡ ✳✴ ❄ ❇ ❣❤
    {0x2702, 0x2702}, {0x2708, 0x2709}, {0x270C, 0x270D}, {0x270F, 0x270F}, {0x2712, 0x2712},
    {0x2714, 0x2714}, {0x2716, 0x2716}, {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2733, 0x2734},
    {0x2744, 0x2744}, {0x2747, 0x2747}, {0x2763, 0x2764},
    // ㊗ ㊙
    {0x3297, 0x3297}, {0x3299, 0x3299},
};

// Mahjong tiles to the end of the pictographs of the supplementary planes.
constexpr char32_t kFirstPictograph = 0x1F000;
constexpr char32_t kLastPictograph = 0x1FAFF;

// Whether one of the ranges, in order, holds the character.
template <std::size_t N>
bool holds(const std::pair<char32_t, char32_t> (&ranges)[N], char32_t c)
{
    // The first range that ends at or after the character, which holds it or lies beyond it.
    const auto* range = std::lower_bound(std::begin(ranges), std::end(ranges), c,
                                         [](const auto& range, char32_t c) { return range.second < c; });
    return range != std::end(ranges) && c >= range->first;
}

}  // namespace

bool leftToColourFont(char32_t c)
{
    if (c >= kFirstPictograph)
        return c <= kLastPictograph;
    return holds(kBasicPlaneEmoji, c) || holds(kEmojiWithSelector, c);
}

Copy make(const QByteArray& file, const QString& family, const std::function<bool(char32_t)>& inColour)
{
    if (file.startsWith("ttcf"))
        return {std::nullopt, 0, QStringLiteral("a font collection")};
    auto font = SfntFont::parse(file);
    if (!font)
        return {std::nullopt, 0, QStringLiteral("not a font file")};
    if (!font->table(SfntFont::tag("fvar")).isEmpty())
        return {std::nullopt, 0, QString::fromLatin1(kVariableFace)};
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
    for (const auto& [first, last] : kEmojiWithSelector)
        takeOut(first, last);
    std::sort(gone.begin(), gone.end());
    takeOut(kFirstPictograph, kLastPictograph);

    QString style = FontTables::readName(font->table(SfntFont::tag("name")), 2);
    if (style.isEmpty())
        style = QStringLiteral("Regular");
    auto names = FontTables::nameTable(family, style);
    if (!names)
        return {std::nullopt, 0, QStringLiteral("a style name too long for the copy's names")};
    if (!gone.empty())
        font->setTable(SfntFont::tag("cmap"), FontTables::characterMapTable(FontTables::without(map, gone)));
    font->setTable(SfntFont::tag("name"), std::move(*names));
    auto copy = font->toFile();
    if (!copy)
        return {std::nullopt, 0, QStringLiteral("more tables or bytes than a font file holds")};
    return {std::move(copy), qsizetype(gone.size()), QString()};
}

}  // namespace EmojiFreeFace
