#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/PaintedText.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BarButtonItem;
class Label;
class NavigationItem;

// The bar at the top of a navigation stack: 64 points high, the upper 20 under the status
// bar. It shows the top screen's navigation item: the title (bold 17) or title view in the
// middle, the left item at the left, the right item at the right. A title too long for the room
// between the items is elided.
class NavigationBar : public QWidget, public PaintsBackground {
public:
    static constexpr int kStatusBarHeight = 20;
    static constexpr int kBarHeight = 44;
    static constexpr int kHeight = kStatusBarHeight + kBarHeight;

    explicit NavigationBar(QWidget* parent = nullptr);
    ~NavigationBar() override;

    // Invalid (the default) is the platform's light grey-white.
    QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor& color);
    // Under a translucent bar the top screen's view starts at the window's top, under an opaque
    // one just below the bar; a change moves the view at once.
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    // Told after a change that moves what lies under the bar; the stack lays its top screen out.
    void setLayoutChanged(std::function<void()> callback) { m_layoutChanged = std::move(callback); }
    // The colour of text items.
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);
    // The hairline along the bar's bottom edge.
    bool isShadowHidden() const { return m_shadowHidden; }
    void setShadowHidden(bool hidden);
    // The title's font and colour (bold 17 in black unless set).
    QFont titleFont() const;
    QColor titleColor() const;
    void setTitleTextAttributes(const QFont& font, const QColor& color);

    // The item shown (none: an empty bar).
    void showItem(NavigationItem* item);
    NavigationItem* item() const { return m_item; }

    QString titleText() const;
    // The buttons on show: made by the bar, or an item's custom view when that is a Button.
    Button* leftButton() const;
    Button* rightButton() const;

    QColor paintedBackground() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class NavigationItem;
    void itemChanged(NavigationItem* item);
    void itemGone(NavigationItem* item);
    void rebuild();
    void layoutContent();
    Button* makeButton(const std::shared_ptr<BarButtonItem>& item, const char* name);
    QWidget* adoptCustomView(const std::shared_ptr<BarButtonItem>& item);
    static void discard(QPointer<Button>& button);
    static void release(QPointer<QWidget>& view);

    QColor m_barTint;
    bool m_translucent = true;
    std::function<void()> m_layoutChanged;
    QColor m_tint;
    bool m_shadowHidden = false;
    NavigationItem* m_item = nullptr;
    Label* m_title;
    QPointer<QWidget> m_titleView;
    QPointer<Button> m_left;
    QPointer<Button> m_right;
    // Custom views of the items: they belong to the items, not to the bar.
    QPointer<QWidget> m_leftCustom;
    QPointer<QWidget> m_rightCustom;
};
