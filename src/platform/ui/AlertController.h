#pragma once

#include "platform/ui/ViewController.h"

#include <QColor>

#include <functional>
#include <optional>
#include <vector>

// An action of an alert or action sheet. Its title takes the platform's colour for its style
// (red when destructive, the system tint otherwise) unless it is given one of its own.
struct AlertAction {
    enum class Style { Default, Cancel, Destructive };

    QString title;
    Style style = Style::Default;
    std::function<void()> handler;
    std::optional<QColor> titleColor;
};

// An alert (a centred box: title, message, actions) or an action sheet (actions rising from
// the bottom, the cancel action last and apart), drawn over a dimmed window. It is presented
// from a screen; tapping an action dismisses it, then runs that action's handler, once.
// The dimmed layer has the object name "alert" or "actionSheet"; inside it the labels
// "alertTitle" and "alertMessage" and the buttons "alertAction".
class AlertController : public ViewController {
public:
    enum class Style { Alert, ActionSheet };

    static std::shared_ptr<AlertController> create(const QString& title, const QString& message,
                                                   Style style = Style::Alert);

    AlertController(const QString& title, const QString& message, Style style);

    void addAction(AlertAction action);
    void addAction(const QString& title, AlertAction::Style style, std::function<void()> handler = {},
                   std::optional<QColor> titleColor = std::nullopt);
    const std::vector<AlertAction>& actions() const { return m_actions; }

    QString message() const { return m_message; }
    Style preferredStyle() const { return m_style; }

    // The actions in the order they are shown (top to bottom; left to right for two).
    std::vector<AlertAction> orderedActions() const;

    // What a tap on the action with this index (in actions()) does.
    void tapAction(std::size_t index);

protected:
    void loadView() override;

private:
    void buildAlert(QWidget* dim);
    void buildActionSheet(QWidget* dim);
    QWidget* makeActionButton(QWidget* parent, const AlertAction& action, std::size_t index, bool sheet);
    std::vector<std::size_t> orderedIndices() const;

    QString m_message;
    Style m_style;
    std::vector<AlertAction> m_actions;
    bool m_acted = false;
};
