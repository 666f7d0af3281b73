#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;

// The shared edit menu: a small dark bar of items ("复制") pointing at a rectangle of a view,
// above it when there is room and below it otherwise. A tap on an item hides the menu, then
// runs the item's action; a press anywhere else hides it without running anything. Each
// window has one, made on first use and kept in its overlay layer. Object names: "editMenu",
// "editMenuItem" for the items (buttons whose text is the title).
class EditMenu : public QWidget {
public:
    struct Item {
        QString title;
        std::function<void()> action;
    };

    static constexpr int kHeight = 36;
    static constexpr int kArrowHeight = 8;

    // The menu of the window that holds `anyWidget` (the key window when null).
    static EditMenu* sharedMenu(QWidget* anyWidget = nullptr);

    ~EditMenu() override;

    // Shows the items pointing at `rect`, given in `view`'s coordinates.
    void showMenu(const QList<Item>& items, QWidget* view, const QRect& rect);
    void hideMenu();
    bool isMenuVisible() const { return isVisible(); }
    QStringList itemTitles() const;
    // True when the menu hangs below its target (no room above).
    bool pointsUp() const { return m_pointsUp; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit EditMenu(QWidget* window);
    void itemTapped(int index);

    QWidget* m_window;
    QList<Item> m_items;
    QList<QAbstractButton*> m_buttons;
    bool m_pointsUp = false;
    int m_arrowX = 0;
    bool m_filtering = false;
};
