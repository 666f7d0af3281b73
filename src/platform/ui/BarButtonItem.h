#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// A button of a navigation bar: a named image drawn in its own colours, a text, or a view of
// the screen's making, with the action run when a bar-made button is tapped (a custom view
// handles its own touches). A text is drawn in the item's tint colour (the bar's when none)
// and font (system 17, bold for Done, when none); changes show at once.
class BarButtonItem {
public:
    enum class Style { Plain, Done };
    using Action = std::function<void()>;

    BarButtonItem() = default;
    BarButtonItem(const BarButtonItem&) = delete;
    BarButtonItem& operator=(const BarButtonItem&) = delete;
    ~BarButtonItem();

    static std::shared_ptr<BarButtonItem> withImage(const QString& imageName, Style style, Action action);
    static std::shared_ptr<BarButtonItem> withTitle(const QString& title, Style style, Action action);
    // The item owns the view.
    static std::shared_ptr<BarButtonItem> withCustomView(QWidget* view);

    QString imageName() const { return m_imageName; }
    QString title() const { return m_title; }
    Style style() const { return m_style; }
    QWidget* customView() const { return m_customView.data(); }

    // Invalid (the default): the bar's tint.
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);
    std::optional<QFont> font() const { return m_font; }
    void setFont(const QFont& font);

    // Runs the action; the item stays alive until the action has returned.
    void trigger();

private:
    friend class NavigationBar;
    void changed();

    QString m_imageName;
    QString m_title;
    Style m_style = Style::Plain;
    Action m_action;
    QPointer<QWidget> m_customView;
    QColor m_tint;
    std::optional<QFont> m_font;
    // Set by the bar that shows the item.
    std::function<void()> m_changed;
};
