#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>
#include <vector>

// A text with ranges drawn in their own colour or font. Ranges count UTF-16 units of the text
// (QString positions); where ranges overlap, the later one wins. What no range covers is drawn
// in the label's own font and colour.
struct AttributedString {
    struct Range {
        int start = 0;
        int length = 0;
        std::optional<QColor> color;
        std::optional<QFont> font;
    };

    QString text;
    std::vector<Range> ranges;

    AttributedString() = default;
    explicit AttributedString(const QString& text) : text(text) {}

    AttributedString& addColor(int start, int length, const QColor& color)
    {
        ranges.push_back({start, length, color, std::nullopt});
        return *this;
    }
    AttributedString& addFont(int start, int length, const QFont& font)
    {
        ranges.push_back({start, length, std::nullopt, font});
        return *this;
    }
};
