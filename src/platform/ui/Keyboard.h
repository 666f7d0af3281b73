#pragma once

#include "platform/ui/KeyboardInput.h"
#include "platform/ui/PaintedText.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;

// The on-screen keyboard: an area of fixed height at the bottom of its window that shows
// while a text input (TextField, TextView) of that window is edited. The window makes one and
// keeps it in its overlay layer, above the screens.
//
// It follows its window's focus: when an input that accepted editing takes the focus, the
// keyboard posts kWillShow and shows (again for every input the focus moves to, without hiding
// in between); when the focus leaves the inputs, it posts kWillHide and hides. A menu or another
// window (a file dialog) in front changes nothing: the window keeps its focused input and the
// input its editing, keyboard and all, until it is back. Both are posted
// through the NotificationCenter before the area changes, with the window as sender and the
// userInfo {"height": 216, "duration": 0.25, "frame": the area's QRect in the window}.
// Nothing moves over time: the area is in place at once; "duration" says how long a phone
// would take.
//
// The area shows the input's inputView when it has one, else a grid of keys for its keyboard
// type (letters, the number pad, the decimal pad), with the return key labelled after its
// return key type. A tap on a key types into the input as the desktop keyboard would (the
// input checks the change as for any typing). Object names: "keyboard" for the area,
// "keyboardKey" for the keys, "keyboardDelete", "keyboardReturn", "keyboardShift",
// "keyboardMode" for the special keys.
class Keyboard : public QWidget, public PaintsBackground {
public:
    static constexpr int kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;
    static inline const QString kWillShow = QStringLiteral("UIKeyboardWillShowNotification");
    static inline const QString kWillHide = QStringLiteral("UIKeyboardWillHideNotification");

    // Made by the window, which it covers at the bottom.
    explicit Keyboard(QWidget* window);
    ~Keyboard() override;

    // The keyboard of the window that holds `widget`, if that window has one.
    static Keyboard* of(const QWidget* widget);

    bool isShown() const { return m_client != nullptr; }
    // The input being served; null while hidden.
    KeyboardClient* client() const { return m_client; }
    // The input view in the area now; null while the keys show or the keyboard is hidden.
    QWidget* currentInputView() const { return m_inputView.data(); }
    // The area's frame in its window's coordinates.
    QRect frameInWindow() const;

    // The label of the return key for a return key type.
    static QString returnKeyTitle(ReturnKeyType type);

    // Looks at the input again after its keyboard type, return key or input view changed.
    void reloadInputViews(KeyboardClient* client);
    // Looks at the window's focused input again: shows for it while it is edited, else hides.
    // The focus moving calls it; so does an input whose editing ended without a focus event.
    void followFocus();

    QColor paintedBackground() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Layout { None, Letters, Symbols, NumberPad, DecimalPad };

    void showFor(KeyboardClient* client);
    void hideKeyboard();
    void post(const QString& name);
    void placeInWindow();
    void takeInputView(QWidget* view, QWidget* owner);
    void giveBackInputView();
    void buildKeys(Layout layout);
    QAbstractButton* addKey(const QString& title, const QString& objectName, QRect frame,
                            std::function<void()> action);
    void typeText(const QString& text);
    void sendKey(int key, const QString& text = {});

    QWidget* m_window;
    KeyboardClient* m_client = nullptr;
    QPointer<QWidget> m_clientWidget;
    QPointer<QWidget> m_inputView;
    QPointer<QWidget> m_inputViewOwner;
    QWidget* m_keys;
    Layout m_layout = Layout::None;
    ReturnKeyType m_returnKey = ReturnKeyType::Default;
    bool m_shift = false;
    QMetaObject::Connection m_focusConnection;
};
