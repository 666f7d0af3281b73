#pragma once

#include "platform/ui/IndexPath.h"

class TableView;
class TableViewCell;

// What a row's editing does; a table offers only deletion.
enum class TableViewCellEditingStyle { None, Delete };

// The rows of a table. The table asks for the counts once per reload and for a cell only
// when its row comes into view; a cell is usually taken from TableView::dequeueReusableCell.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView& tableView);
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    // The table takes ownership of the cell returned.
    virtual TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;

    // Rows that can be edited offer the delete action (a leftward drag or the context menu).
    virtual bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    // The user confirmed the row's edit ("删除" tapped).
    virtual void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style,
                                    const IndexPath& indexPath);
};
