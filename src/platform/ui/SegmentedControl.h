#pragma once

#include "platform/ui/PaintedText.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;

// A row of segments, one of them selected: drawn in the tint colour with the title in the
// background colour; the others the other way round, inside a tinted rounded frame. A tap on
// a segment that is not selected selects it and runs the action; setting the selection from
// code runs nothing. Each segment is a button whose text is its title (object name
// "segment"), so that it can be found and tapped like any button, and which draws its title,
// plain and elided when too long.
class SegmentedControl : public QWidget, public PaintsBackground {
public:
    using Action = std::function<void(SegmentedControl* control)>;
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(const QStringList& items = {}, QWidget* parent = nullptr);

    QStringList items() const { return m_items; }
    void setItems(const QStringList& items);
    int numberOfSegments() const { return static_cast<int>(m_items.size()); }
    QString titleForSegment(int index) const { return m_items.value(index); }

    // kNoSegment when none is selected (the start).
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);

    // Runs after a person changed the selection.
    void setAction(Action action) { m_action = std::move(action); }

    QColor paintedBackground() const override { return m_background; }
    // The colour of a segment's title: the background's on the selected one, the tint's on
    // the others.
    QColor titleColor(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void layoutSegments();
    void tapped(int index);

    QStringList m_items;
    QList<QAbstractButton*> m_segments;
    int m_selected = kNoSegment;
    QColor m_tint;
    QColor m_background;
    Action m_action;
};
