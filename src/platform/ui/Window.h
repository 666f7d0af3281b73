#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class Keyboard;
class ViewController;

// The phone screen: the one top-level widget, W × H points (settings "screen/width" and
// "screen/height", 375 × 667 by default) at the top-left of the desktop. From the bottom up it
// shows the root screen and the full-screen screens presented over it, the overlays (the
// keyboard, then toasts, spinners, popups), and over everything the screens presented over the
// full screen (alerts and action sheets) with whatever they present in turn.
class Window : public QWidget {
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The application's window (the latest made that still exists).
    static Window* keyWindow();
    // W x H: the key window's size, else the configured screen size (375 x 667 by default).
    static QSize screenSize();

    // Shows the window; the root screen (and what is presented over it) appears.
    void makeKeyAndVisible();

    // Replacing the root releases the old one (and what it presented).
    void setRootViewController(std::shared_ptr<ViewController> controller);
    std::shared_ptr<ViewController> rootViewController() const { return m_root; }

    // The screen a person sees: through presented screens, the selected tab and the top of a
    // navigation stack.
    std::shared_ptr<ViewController> topViewController() const;

    // The root followed by the screens presented one over the other.
    std::vector<std::shared_ptr<ViewController>> presentationChain() const;
    // The last full-screen one of the chain (the root counts), ignoring `without` and what lies
    // over it: what shows under any OverFullScreen screens.
    std::shared_ptr<ViewController> frontViewController(const ViewController* without = nullptr) const;

    // Overlays sit above the full-screen screens and under the alerts; the window keeps them
    // in their layer whenever a screen comes or goes.
    void addOverlay(QWidget* overlay);
    void raiseOverlays();

    // Ends the editing of the window's focused input, if it lies within `within` (anywhere when
    // null), so that the keyboard goes down; the input keeps its text. The window keeps its focus
    // while another window is in front, so this holds whether or not the keyboard shows. Returns
    // that input, or null when none was being edited.
    QWidget* endEditing(const QWidget* within = nullptr);

    // The on-screen keyboard, the lowest overlay: it shows while a text input is edited.
    Keyboard* keyboard() const { return m_keyboard; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A screen of the presentation chain, as the window lays it out.
    struct ChainLink {
        std::shared_ptr<ViewController> screen;
        // The front screen (the last full-screen one, the root counting) or one laid over it.
        bool showing = false;
        // In the alerts' layer: presented over the full screen, or by a screen that was.
        bool overFullScreen = false;
        // Its view, while the window holds it.
        QWidget* view = nullptr;
    };
    // The chain from the root up: the one walk behind the window's ways with its screens.
    std::vector<ChainLink> chainLinks() const;

    // Raises the alerts (the screens presented over the full screen and what they present)
    // over the overlays.
    void raiseAlerts();

    std::shared_ptr<ViewController> m_root;
    std::vector<QPointer<QWidget>> m_overlays;
    Keyboard* m_keyboard = nullptr;
};
