/*
 * Decides which texts of a scene a person sees cut. Each uncovered entry that has both a set and a
 * painted text is compared with its white space removed. Its painted lines are then measured with
 * the system font to see whether their ink fits the frame's height. Each failure becomes one line
 * that names the text, its class and its frame.
 */
#include "support/SceneCuts.h"

#include "platform/ui/Fonts.h"

#include <QFontMetricsF>
#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace {

const QString kEllipsis = QStringLiteral("…");
// Rounding of the frame to whole points and of the glyphs' edges.
constexpr double kTolerance = 0.5;

QString withoutSpace(const QString& text)
{
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            compact += c;
    }
    return compact;
}

// A free text elided at its end on one line: what shows before the "…" begins the text.
bool elidedFreeText(const QString& text, const QString& shown)
{
    if (shown.contains(QLatin1Char('\n')) || !shown.endsWith(kEllipsis))
        return false;
    // White space is dropped on both sides because eliding can break lines or trim at spaces; e.g.
    // text "Long note here" painted "Long no…" gives "Longno", which starts "Longnotehere".
    const QString shownStart = withoutSpace(shown.chopped(kEllipsis.size()));
    return withoutSpace(text).startsWith(shownStart);
}

// Whether the glyphs of the lines, centred in a frame of the height, lie inside it.
bool glyphsFit(const QStringList& lines, double fontSize, double height)
{
    if (lines.isEmpty() || fontSize <= 0)
        return true;
    const QFontMetricsF metrics(systemFont(fontSize));
    const double lineSpacing = metrics.lineSpacing();
    // The block of lines is centred from this top; e.g. with height 40, spacing 16 and two lines,
    // top is (40 − 32) / 2 = 4, and the first baseline is 4 + ascent.
    const double top = (height - lineSpacing * lines.size()) / 2.0;
    double inkTop = std::numeric_limits<double>::max();
    double inkBottom = std::numeric_limits<double>::lowest();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Blank lines carry no ink, so they never widen the measured span.
        if (lines.at(i).trimmed().isEmpty())
            continue;
        // The tight box is relative to the baseline, so its top is negative for ink above the
        // baseline.
        const QRectF ink = metrics.tightBoundingRect(lines.at(i));
        const double baseline = top + i * lineSpacing + metrics.ascent();
        inkTop = std::min(inkTop, baseline + ink.top());
        inkBottom = std::max(inkBottom, baseline + ink.bottom());
    }
    if (inkTop > inkBottom)
        return true;  // white space only: no glyph to cut
    return inkTop >= -kTolerance && inkBottom <= height + kTolerance;
}

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

}  // namespace

QStringList sceneCutTexts(const QJsonArray& scene, const QStringList& freeTexts)
{
    QStringList cut;
    for (const QJsonValue& value : scene) {
        const QJsonObject entry = value.toObject();
        if (entry["covered"].toBool() || !entry["text"].isString() || !entry["shown"].isString())
            continue;
        const QString text = entry["text"].toString();
        const QString shown = entry["shown"].toString();
        const QJsonArray frame = entry["frame"].toArray();
        // A free text is excused only for the text comparison; its lines are still measured
        // against the frame.
        const bool excused = freeTexts.contains(text) && elidedFreeText(text, shown);
        const bool differs = !excused && withoutSpace(text) != withoutSpace(shown);
        // An empty painted text gives no lines, which glyphsFit counts as fitting.
        const QStringList lines = shown.isEmpty() ? QStringList() : shown.split(QLatin1Char('\n'));
        // A missing font or frame reads as 0; a font size of 0 counts as fitting.
        if (!differs && glyphsFit(lines, entry["font"].toDouble(), frame.at(3).toDouble()))
            continue;
        cut << QStringLiteral("\"%1\" → \"%2\" (%3 %4,%5 %6x%7)")
                   .arg(oneLine(text), oneLine(shown), entry["class"].toString())
                   .arg(frame.at(0).toInt())
                   .arg(frame.at(1).toInt())
                   .arg(frame.at(2).toInt())
                   .arg(frame.at(3).toInt());
    }
    return cut;
}
