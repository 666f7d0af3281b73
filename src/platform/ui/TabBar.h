#pragma once

#include "platform/ui/PaintedText.h"
#include "platform/ui/ViewController.h"

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <vector>

// One tab of the bar: its image above its title (elided when wider than the tab).
class TabBarButton : public QAbstractButton, public ShowsText, public ShowsPicture {
public:
    explicit TabBarButton(QWidget* parent = nullptr);

    void setItem(const TabBarItem& item);
    TabBarItem item() const { return m_item; }
    void setColors(const QColor& normal, const QColor& selected);
    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);

    // A tab without a title draws no text.
    PaintedText paintedText() const override;
    QString paintedPicture() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Picture {
        QString name;
        QPixmap image;
    };
    // The picture drawn now: the selected one on a selected tab when it is there, else the
    // other; a null image when neither is.
    Picture picture() const;

    TabBarItem m_item;
    QColor m_normal;
    QColor m_selected;
    bool m_isSelected = false;
};

// The bar at the bottom of a TabBarController, 49 points high, its items side by side.
class TabBar : public QWidget, public PaintsBackground {
public:
    static constexpr int kHeight = 49;

    explicit TabBar(QWidget* parent = nullptr);

    void setItems(const std::vector<TabBarItem>& items);
    int count() const { return static_cast<int>(m_buttons.size()); }
    TabBarButton* button(int index) const;

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);

    // Title colours: selected (default the system tint) and not selected.
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);
    QColor unselectedItemTintColor() const { return m_unselectedTint; }
    void setUnselectedItemTintColor(const QColor& color);
    QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor& color);

    // Called with the index of a tapped item.
    void setOnSelect(std::function<void(int)> onSelect) { m_onSelect = std::move(onSelect); }

    QColor paintedBackground() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutButtons();
    void refreshColors();

    std::vector<TabBarButton*> m_buttons;
    int m_selected = -1;
    QColor m_tint;
    QColor m_unselectedTint;
    QColor m_barTint;
    std::function<void(int)> m_onSelect;
};
