#pragma once

#include <QJsonArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class NavigationController;
class ViewController;
class Window;

// Drives the screen as a person would: finds what is visible by its text or object name, taps
// it (a press and release at its centre, delivered to whatever lies there), types, swipes, and
// reads the toasts, the alert and the navigation stack.
class ScreenDriver {
public:
    struct Alert {
        bool actionSheet = false;
        QString title;
        QString message;
        QStringList actions;  // in the order shown
    };

    // Drives the given widget's window; by default the key window.
    explicit ScreenDriver(QWidget* root = nullptr);

    QWidget* root() const;
    Window* window() const;

    // Visible widgets under the root whose text (a button title, a label or input text) equals
    // `text`, front-most first.
    QList<QWidget*> findAllByText(const QString& text) const;
    QWidget* findByText(const QString& text) const;
    QList<QWidget*> findAllByName(const QString& objectName) const;
    QWidget* findByName(const QString& objectName) const;
    template <typename T>
    T* find(const std::function<bool(T*)>& match = {}) const
    {
        for (QWidget* widget : visibleWidgets()) {
            if (auto* typed = dynamic_cast<T*>(widget); typed && (!match || match(typed)))
                return typed;
        }
        return nullptr;
    }
    // Every visible widget under the root, front-most first.
    QList<QWidget*> visibleWidgets() const;
    // The text a widget shows: a button's title, a label's text, an input's text.
    static QString textOf(const QWidget* widget);

    // Taps the centre of the widget; returns whether the tap landed on it (and not on
    // something lying over it).
    bool tap(QWidget* widget);
    bool tapText(const QString& text);
    bool tapName(const QString& objectName);
    // Taps a point of the root's coordinates; returns the widget that got the press.
    QWidget* tapAt(QPoint point);
    // A drag from one point to another (root coordinates), in a few steps.
    void drag(QPoint from, QPoint to);
    // The finger's swipe from the left edge across half the screen.
    void swipeFromLeftEdge();

    // Taps the input (giving it the focus) and types the text into it.
    bool type(QWidget* input, const QString& text);
    // Taps the keys of the on-screen keyboard that show the characters, one after another;
    // false (with the missing key named) when a character has no key.
    bool tapKeys(const QString& characters);
    // Presses the keys of the desktop's keyboard (Latin letters and digits): the window hands
    // them to the widget it has focused, whatever that is.
    void pressKeys(const QString& characters);

    QStringList toastTexts() const;
    QStringList spinnerTexts() const;
    std::optional<Alert> alert() const;
    bool tapAlertAction(const QString& title);

    std::shared_ptr<ViewController> topViewController() const;
    // The stack that shows now (the top screen's), and the titles of its screens, root first.
    std::shared_ptr<NavigationController> navigationController() const;
    QStringList navigationTitles() const;
    // The title shown in the visible navigation bar.
    QString navigationBarTitle() const;

    // Processes events and runs the virtual scheduler's due tasks until the condition holds
    // or `timeoutMs` of real time pass.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000) const;
    // Lets queued events and due tasks run.
    void settle() const;

    // What a person sees now: the scene file's entries (see QUILLORA_SCENE), in paint order.
    QJsonArray scene() const;
    // The texts on screen that are cut: the text as painted differs from the text as set, or its
    // glyphs do not fit the frame's height. One entry per cut text, reading
    //   "<text as set>" → "<text as painted>" (<class> <x>,<y> <w>x<h>)
    // A text listed in `freeTexts` (long free text: a description, a message) may end in "…"
    // where its frame is one line; it counts as cut only otherwise.
    QStringList cutTexts(const QStringList& freeTexts = {}) const;

    // A picture of the window (W x H) for a person to look at. With QUILLORA_SHOTS=<folder> set,
    // writes <folder>/<TestSuite>.<TestName>-<moment>.png, named after the test that runs now;
    // with QUILLORA_SCENE=<folder> set, writes the scene beside it as
    // <folder>/<TestSuite>.<TestName>-<moment>.json; without either, does nothing. Call it at
    // the moments a person would look at the screen: the screen loaded with its answer
    // ("loaded"), a toast ("toast") or an alert ("alert") up. Characters that do not belong in
    // a file name become "_"; a file that cannot be written fails the test.
    void shot(const QString& moment) const;

private:
    QWidget* m_root;
};
