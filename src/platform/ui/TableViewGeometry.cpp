/*
 * Turns the per-section header, row and footer heights into running offsets once, then answers
 * position and hit-test queries with binary searches over them. setSections builds each section's
 * row prefix sums and a parallel ascending list of section ends; the table header height is added
 * only at query time, so it can change without rebuilding. Methods that take a section or path
 * index assume it is in range; only rowCount and contains check.
 */
#include "platform/ui/TableViewGeometry.h"

#include <algorithm>

void TableViewGeometry::setSections(const std::vector<SectionHeights>& sections)
{
    // Drops the previous reload's data.
    m_sections.clear();
    m_sectionEnds.clear();
    m_sections.reserve(sections.size());
    m_sectionEnds.reserve(sections.size());
    double y = 0.0;
    for (const SectionHeights& heights : sections) {
        Section section;
        section.top = y;
        // Negative heights count as zero, e.g. a header of −5 takes no space.
        section.header = std::max(0.0, heights.header);
        section.footer = std::max(0.0, heights.footer);
        section.rowStarts.reserve(heights.rows.size() + 1);
        double rowY = 0.0;
        // The leading 0 gives n rows n + 1 entries, so back() is the total row height and a
        // section without rows holds just [0].
        section.rowStarts.push_back(rowY);
        for (double height : heights.rows) {
            rowY += std::max(0.0, height);
            section.rowStarts.push_back(rowY);
        }
        // The next section starts where this one ends, e.g. header 20, rows 44 and 44, footer 10
        // give rowStarts [0, 44, 88] and an end 118 past top.
        y = section.end();
        m_sections.push_back(std::move(section));
        m_sectionEnds.push_back(y);
    }
    m_sectionsHeight = y;
}

int TableViewGeometry::rowCount(int section) const
{
    if (section < 0 || section >= sectionCount())
        return 0;
    // n + 1 prefix sums hold n rows.
    return static_cast<int>(m_sections[section].rowStarts.size()) - 1;
}

bool TableViewGeometry::contains(const IndexPath& path) const
{
    return path.row >= 0 && path.row < rowCount(path.section);
}

double TableViewGeometry::contentHeight() const
{
    return m_tableHeaderHeight + m_sectionsHeight + m_tableFooterHeight;
}

double TableViewGeometry::sectionTop(int section) const
{
    return m_tableHeaderHeight + m_sections[section].top;
}

double TableViewGeometry::footerTop(int section) const
{
    const Section& s = m_sections[section];
    return m_tableHeaderHeight + s.top + s.header + s.rowStarts.back();
}

double TableViewGeometry::rowTop(const IndexPath& path) const
{
    const Section& s = m_sections[path.section];
    return m_tableHeaderHeight + s.top + s.header + s.rowStarts[path.row];
}

double TableViewGeometry::rowHeight(const IndexPath& path) const
{
    const Section& s = m_sections[path.section];
    return s.rowStarts[path.row + 1] - s.rowStarts[path.row];
}

int TableViewGeometry::firstSectionEndingAfter(double y) const
{
    const double relative = y - m_tableHeaderHeight;
    // upper_bound finds the first end strictly above y, so a y exactly on a section's end belongs
    // to the next one; past every end it returns sectionCount.
    const auto it = std::upper_bound(m_sectionEnds.begin(), m_sectionEnds.end(), relative);
    return static_cast<int>(it - m_sectionEnds.begin());
}

std::optional<IndexPath> TableViewGeometry::rowAt(double y) const
{
    const int section = firstSectionEndingAfter(y);
    if (section >= sectionCount())
        return std::nullopt;
    const Section& s = m_sections[section];
    // local is measured from the section's first row top.
    const double local = y - (m_tableHeaderHeight + s.top + s.header);
    // The header, the footer and any space past the rows give no row.
    if (local < 0 || local >= s.rowStarts.back())
        return std::nullopt;
    // With rowStarts [0, 44, 88], a local of 44 or 50 lands on the 88 entry, giving row 1; a
    // shared edge belongs to the lower row.
    const auto it = std::upper_bound(s.rowStarts.begin(), s.rowStarts.end(), local);
    return IndexPath{section, static_cast<int>(it - s.rowStarts.begin()) - 1};
}

std::vector<IndexPath> TableViewGeometry::rowsIn(double top, double bottom) const
{
    std::vector<IndexPath> rows;
    for (int section = firstSectionEndingAfter(top); section < sectionCount(); ++section) {
        const Section& s = m_sections[section];
        const double rowsTop = m_tableHeaderHeight + s.top + s.header;
        // A section whose rows start at or below bottom ends the scan, as every later one starts
        // lower still.
        if (rowsTop >= bottom)
            break;
        // The first row that ends below `top`.
        const auto first = std::upper_bound(s.rowStarts.begin() + 1, s.rowStarts.end(), top - rowsTop);
        // Each step pairs a row's start (it − 1) with its end (it).
        for (auto it = first; it != s.rowStarts.end(); ++it) {
            const double start = rowsTop + *(it - 1);
            // Rows from here on start at or below the range.
            if (start >= bottom)
                break;
            if (*it > *(it - 1))  // rows of no height show nothing
                rows.push_back({section, static_cast<int>(it - s.rowStarts.begin()) - 1});
        }
    }
    return rows;
}

std::vector<int> TableViewGeometry::sectionsIn(double top, double bottom) const
{
    std::vector<int> sections;
    for (int section = firstSectionEndingAfter(top); section < sectionCount(); ++section) {
        // Sections are in order, so the first one starting at or below bottom ends the list.
        if (sectionTop(section) >= bottom)
            break;
        sections.push_back(section);
    }
    return sections;
}
