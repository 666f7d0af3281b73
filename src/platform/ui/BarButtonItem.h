#pragma once

#include <QString>

#include <functional>
#include <memory>

// A button of a navigation bar: a named image drawn in its own colours, or a text, with the
// action run when it is tapped.
class BarButtonItem {
public:
    enum class Style { Plain, Done };
    using Action = std::function<void()>;

    static std::shared_ptr<BarButtonItem> withImage(const QString& imageName, Style style, Action action);
    static std::shared_ptr<BarButtonItem> withTitle(const QString& title, Style style, Action action);

    QString imageName() const { return m_imageName; }
    QString title() const { return m_title; }
    Style style() const { return m_style; }

    // Runs the action; the item stays alive until the action has returned.
    void trigger();

private:
    QString m_imageName;
    QString m_title;
    Style m_style = Style::Plain;
    Action m_action;
};
