#pragma once

#include "platform/ui/IndexPath.h"

#include <optional>
#include <vector>

// Where each part of a table's content lies, in content coordinates (y down from the top of
// the content): the table header view, then per section its header, its rows and its footer,
// then the table footer view. Heights are given once per reload; every position after that is
// a look-up in prefix sums, so finding the rows in view costs the same for 20 rows as for
// 10,000.
class TableViewGeometry {
public:
    struct SectionHeights {
        double header = 0.0;
        double footer = 0.0;
        std::vector<double> rows;
    };

    void setSections(const std::vector<SectionHeights>& sections);
    void setTableHeaderHeight(double height) { m_tableHeaderHeight = height; }
    void setTableFooterHeight(double height) { m_tableFooterHeight = height; }
    double tableHeaderHeight() const { return m_tableHeaderHeight; }
    double tableFooterHeight() const { return m_tableFooterHeight; }

    int sectionCount() const { return static_cast<int>(m_sections.size()); }
    int rowCount(int section) const;
    bool contains(const IndexPath& path) const;

    double contentHeight() const;
    // The top of the section's header; its rows start headerHeight below it.
    double sectionTop(int section) const;
    double headerHeight(int section) const { return m_sections[section].header; }
    double footerHeight(int section) const { return m_sections[section].footer; }
    double footerTop(int section) const;
    double rowTop(const IndexPath& path) const;
    double rowHeight(const IndexPath& path) const;
    double tableFooterTop() const { return m_tableHeaderHeight + m_sectionsHeight; }

    // The row whose band [top, bottom) holds y; none over headers, footers and empty space.
    std::optional<IndexPath> rowAt(double y) const;
    // The rows that overlap [top, bottom), in order.
    std::vector<IndexPath> rowsIn(double top, double bottom) const;
    // The sections whose header-to-footer band overlaps [top, bottom), in order.
    std::vector<int> sectionsIn(double top, double bottom) const;

private:
    struct Section {
        double top = 0.0;  // relative to the end of the table header
        double header = 0.0;
        double footer = 0.0;
        std::vector<double> rowStarts;  // n + 1 prefix sums, relative to the first row's top
        double end() const { return top + header + rowStarts.back() + footer; }
    };
    int firstSectionEndingAfter(double y) const;

    std::vector<Section> m_sections;
    std::vector<double> m_sectionEnds;  // relative, ascending
    double m_sectionsHeight = 0.0;
    double m_tableHeaderHeight = 0.0;
    double m_tableFooterHeight = 0.0;
};
