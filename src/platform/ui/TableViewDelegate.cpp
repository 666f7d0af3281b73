/*
 * Defaults for the delegate: heights come from the table's rowHeight, sectionHeaderHeight and
 * sectionFooterHeight, no header or footer views are made, and a selection does nothing.
 */
#include "platform/ui/TableViewDelegate.h"

#include "platform/ui/TableView.h"

double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath&)
{
    return tableView.rowHeight();
}

double TableViewDelegate::heightForHeaderInSection(TableView& tableView, int)
{
    return tableView.sectionHeaderHeight();
}

double TableViewDelegate::heightForFooterInSection(TableView& tableView, int)
{
    return tableView.sectionFooterHeight();
}

QWidget* TableViewDelegate::viewForHeaderInSection(TableView&, int)
{
    return nullptr;
}

QWidget* TableViewDelegate::viewForFooterInSection(TableView&, int)
{
    return nullptr;
}

void TableViewDelegate::didSelectRowAtIndexPath(TableView&, const IndexPath&)
{
}

QString TableViewDelegate::titleForDeleteConfirmationButton(TableView&, const IndexPath&)
{
    // TableView::deleteTitle returns this same string when no delegate is set.
    return QStringLiteral("删除");
}
