#pragma once

#include <ostream>

// A row of a table: its section and its place within that section.
struct IndexPath {
    int section = 0;
    int row = 0;

    friend bool operator==(const IndexPath& a, const IndexPath& b)
    {
        return a.section == b.section && a.row == b.row;
    }
    friend bool operator<(const IndexPath& a, const IndexPath& b)
    {
        return a.section != b.section ? a.section < b.section : a.row < b.row;
    }
};

inline std::ostream& operator<<(std::ostream& out, const IndexPath& path)
{
    return out << '{' << path.section << ", " << path.row << '}';
}
