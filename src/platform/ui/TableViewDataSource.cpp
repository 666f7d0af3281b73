/*
 * Defaults for the optional data source calls: one section, no editable rows, and an empty commit.
 */
#include "platform/ui/TableViewDataSource.h"

int TableViewDataSource::numberOfSectionsInTableView(TableView&)
{
    return 1;
}

bool TableViewDataSource::canEditRowAtIndexPath(TableView&, const IndexPath&)
{
    return false;
}

void TableViewDataSource::commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&)
{
}
