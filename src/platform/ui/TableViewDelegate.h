#pragma once

#include "platform/ui/IndexPath.h"

#include <QString>

class QWidget;
class TableView;

// How a table's rows look and what a tap does. Every method has a default: heights fall back
// to the table's rowHeight, sectionHeaderHeight and sectionFooterHeight.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;

    // Asked for every row once per reload (not on scrolling).
    virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    virtual double heightForHeaderInSection(TableView& tableView, int section);
    virtual double heightForFooterInSection(TableView& tableView, int section);
    // Asked when the section's header or footer first comes into view after a reload; the
    // table takes ownership and sizes it to the band.
    virtual QWidget* viewForHeaderInSection(TableView& tableView, int section);
    virtual QWidget* viewForFooterInSection(TableView& tableView, int section);

    // A press and release on the row, without a drag; the row is selected by then.
    virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);

    // The title of the button that confirms a row's deletion; "删除" by default.
    virtual QString titleForDeleteConfirmationButton(TableView& tableView, const IndexPath& indexPath);
};
