#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "support/UiTest.h"

#include <functional>
#include <set>
#include <vector>

// A cell that counts how often the table handed it out again.
class CountingCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    void prepareForReuse() override
    {
        TableViewCell::prepareForReuse();
        ++reuses;
    }
    int reuses = 0;
};

// Rows in sections, with everything a test may want to vary, and a record of what the table
// asked and told.
class FakeRows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<int> rows{20};
    QString identifier = QStringLiteral("cell");
    // Heights per row, header and footer; unset ones are the table's defaults.
    std::function<double(const IndexPath&)> rowHeight;
    std::function<double(int)> headerHeight;
    std::function<double(int)> footerHeight;
    std::function<QWidget*(int)> headerView;
    std::function<bool(const IndexPath&)> editable = [](const IndexPath&) { return false; };
    QString deleteTitle;
    // Run after the selection or deletion is recorded (a screen reloading its table).
    std::function<void(TableView&, const IndexPath&)> onSelect;
    std::function<void(TableView&, const IndexPath&)> onDelete;

    int cellsMade = 0;
    int cellsDequeued = 0;
    int heightQueries = 0;
    std::vector<IndexPath> selections;
    std::vector<IndexPath> deletions;

    static QString textFor(const IndexPath& path)
    {
        return QStringLiteral("row %1.%2").arg(path.section).arg(path.row);
    }

    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rows.size()); }
    int numberOfRowsInSection(TableView&, int section) override { return rows.at(section); }
    TableViewCell* cellForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        TableViewCell* cell = identifier.isEmpty() ? nullptr : table.dequeueReusableCell(identifier);
        if (cell) {
            ++cellsDequeued;
        } else {
            cell = new CountingCell(TableViewCell::Style::Default, identifier);
            ++cellsMade;
        }
        cell->textLabel()->setText(textFor(path));
        return cell;
    }
    bool canEditRowAtIndexPath(TableView&, const IndexPath& path) override { return editable(path); }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle style, const IndexPath& path) override
    {
        if (style != TableViewCellEditingStyle::Delete)
            return;
        deletions.push_back(path);
        if (onDelete)
            onDelete(table, path);
    }

    double heightForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        ++heightQueries;
        return rowHeight ? rowHeight(path) : TableViewDelegate::heightForRowAtIndexPath(table, path);
    }
    double heightForHeaderInSection(TableView& table, int section) override
    {
        return headerHeight ? headerHeight(section) : TableViewDelegate::heightForHeaderInSection(table, section);
    }
    double heightForFooterInSection(TableView& table, int section) override
    {
        return footerHeight ? footerHeight(section) : TableViewDelegate::heightForFooterInSection(table, section);
    }
    QWidget* viewForHeaderInSection(TableView&, int section) override
    {
        return headerView ? headerView(section) : nullptr;
    }
    void didSelectRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        selections.push_back(path);
        if (onSelect)
            onSelect(table, path);
    }
    QString titleForDeleteConfirmationButton(TableView& table, const IndexPath& path) override
    {
        return deleteTitle.isEmpty() ? TableViewDelegate::titleForDeleteConfirmationButton(table, path)
                                     : deleteTitle;
    }
};

// A phone window showing one table over the whole screen, fed by FakeRows.
class TableViewFixture : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        page = newPage();
    }

    TableView& makeTable(TableView::Style style = TableView::Style::Plain, QRect frame = {})
    {
        table = new TableView(style, page);
        table->setGeometry(frame.isNull() ? page->rect() : frame);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->show();  // the first showing loads the rows
        return *table;
    }

    // Window coordinates of a content point of the table.
    QPoint windowPoint(QPointF contentPoint)
    {
        return table->viewport()->mapTo(&window(), table->mapFromContent(contentPoint).toPoint());
    }
    QPoint rowCentre(const IndexPath& path)
    {
        return windowPoint(table->rectForRowAtIndexPath(path).center());
    }
    // Every cell the table holds, in view or pooled.
    qsizetype liveCells() const
    {
        qsizetype count = 0;
        for (QObject* child : table->viewport()->children())
            count += dynamic_cast<TableViewCell*>(child) != nullptr;
        return count;
    }

    FakeRows rows;
    QWidget* page = nullptr;
    TableView* table = nullptr;
};
