#pragma once

#include "platform/ui/PaintedText.h"

#include <QStringList>
#include <QWidget>

#include <functional>

// A wheel of rows with one column; the row in the middle band is the selected one. A person
// turns it with the mouse wheel (one row a notch), by dragging (it settles on the nearest
// row when let go) or by clicking a row (it turns to that row).
//
// When it asks for its rows: the first time it is shown, and on every reloadAllComponents()
// (at once, shown or not). Until then it has asked nothing, and nothing else makes it ask:
// selectRow before that only notes the row to show. Between two loads it uses the rows it
// has; the data source's later changes show after the next reload.
//
// didSelectRow tells of a person's turn only: once each time a turn comes to rest on a row
// (a click on the row already selected counts as choosing it). selectRow and reloads never
// call it.
//
// Titles are plain text; one too long for the wheel's width is elided.
class PickerView : public QWidget, public ShowsText {
public:
    struct DataSource {
        std::function<int(PickerView* picker)> numberOfRows;
        std::function<QString(PickerView* picker, int row)> titleForRow;
    };
    struct Delegate {
        std::function<void(PickerView* picker, int row)> didSelectRow;
    };

    static constexpr int kRowHeight = 36;
    // The height a picker takes in the keyboard's place.
    static constexpr int kDefaultHeight = 216;

    explicit PickerView(QWidget* parent = nullptr);

    void setDataSource(DataSource dataSource) { m_dataSource = std::move(dataSource); }
    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }

    // Asks the data source again for the number of rows and their titles. The selection
    // stays on its row number, moved to the last row when there are fewer rows now.
    void reloadAllComponents();
    bool hasLoadedRows() const { return m_loaded; }

    // The rows as last loaded.
    int numberOfRows() const { return static_cast<int>(m_titles.size()); }
    QString titleForRow(int row) const { return m_titles.value(row); }

    // The selected row; -1 while the loaded rows are none.
    int selectedRow() const;
    // Turns the wheel to the row at once (the animation's end); tells no delegate.
    void selectRow(int row, bool animated = false);

    // The row drawn at a point of the picker, -1 for none.
    int rowAt(QPoint point) const;

    QSize sizeHint() const override { return {320, kDefaultHeight}; }

    // The rows on show, top to bottom, one a line; in the font of the selected row.
    PaintedText paintedText() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A row as it is drawn now.
    struct DrawnRow {
        int row;
        QRectF box;
        bool inBand;
        QFont font;
        QString shown;
    };
    QList<DrawnRow> drawnRows() const;

    void load();
    // Where the selected row is drawn: the middle band's top.
    double bandTop() const;
    void userSelected(int row);

    DataSource m_dataSource;
    Delegate m_delegate;
    QStringList m_titles;
    bool m_loaded = false;
    int m_selected = 0;
    // While dragging: how far (in points) the rows are drawn from their resting place.
    double m_dragOffset = 0.0;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPoint;
    int m_wheelAccumulated = 0;
};
