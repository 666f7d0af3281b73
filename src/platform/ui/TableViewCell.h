#pragma once

#include "platform/ui/PaintedText.h"

#include <QColor>
#include <QString>
#include <QWidget>

class ImageView;
class Label;

// One row of a table. The standard styles lay out an image, a text and a detail text inside
// the content view; screens add their own views to the content view (or to the cell) and lay
// them out in layoutSubviews. The labels and the image view are made on first use, so a cell
// that never touches them shows nothing of them.
//
// Default: image, then the text, one line, vertically centred.
// Subtitle: the text with the detail text (smaller) under it.
// Value1: the text on the left, the detail text right-aligned in grey.
class TableViewCell : public QWidget, public PaintsBackground {
public:
    enum class Style { Default, Subtitle, Value1 };
    enum class AccessoryType { None, DisclosureIndicator };
    enum class SelectionStyle { None, Default };

    static constexpr QColor kSelectedBackground{0xd9, 0xd9, 0xd9};
    static constexpr QColor kDetailGrey{0x8e, 0x8e, 0x93};
    static constexpr QColor kIndicatorColor{0xc7, 0xc7, 0xcc};
    static constexpr int kMargin = 15;
    static constexpr int kAccessoryWidth = 33;  // the indicator with its margins

    explicit TableViewCell(Style style = Style::Default, const QString& reuseIdentifier = {},
                           QWidget* parent = nullptr);

    Style style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    QWidget* contentView() const { return m_contentView; }
    Label* textLabel();
    // None for the Default style, which has no detail text.
    Label* detailTextLabel();
    ImageView* imageView();

    AccessoryType accessoryType() const { return m_accessory; }
    void setAccessoryType(AccessoryType type);
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);

    // White by default; a transparent colour lets the table's background show.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);
    // The background, or the selected one while that shows.
    QColor paintedBackground() const override;

    // Selected: the row is the table's selected row. Highlighted: a finger is on it. With the
    // Default selection style either shows the selected background.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted, bool animated = false);

    // Called when the table hands the cell out again from its reuse pool, before the data
    // source fills it. The cell is no longer selected or highlighted.
    virtual void prepareForReuse();

    // Lays the standard parts out for the present size; subclasses place their own views
    // and call this first.
    virtual void layoutSubviews();

    // The line along the bottom that the table shows between rows.
    void setSeparator(bool shown, double leftInset, const QColor& color);
    bool hasSeparator() const { return m_separatorShown; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect contentRect() const;
    void placeSeparator();

    Style m_style;
    QString m_reuseIdentifier;
    QWidget* m_contentView;
    QWidget* m_separator;
    Label* m_textLabel = nullptr;
    Label* m_detailLabel = nullptr;
    ImageView* m_imageView = nullptr;
    AccessoryType m_accessory = AccessoryType::None;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    QColor m_background{Qt::white};
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_separatorShown = false;
    double m_separatorInset = 0.0;
    QColor m_separatorColor;
};
