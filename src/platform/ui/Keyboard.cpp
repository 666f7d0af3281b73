/*
 * Implements the on-screen keyboard widget that sits at the bottom of its window and serves the
 * KeyboardClient the window's focus is on. Focus changes drive followFocus, which calls showFor or
 * hideKeyboard. Both post their notification first and then check m_client again, because an
 * observer may move the focus during the post. reloadInputViews either borrows the client's input
 * view, reparenting it into the area until giveBackInputView returns it to its owner, or builds
 * KeyboardKey buttons in m_keys through buildKeys and addKey. Taps on keys become key press and
 * release events that sendKey delivers to the client widget.
 */
#include "platform/ui/Keyboard.h"

#include "platform/core/Environment.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Colours of the area, the plain and special key faces, and the thin shadow under each key; kGap
// is the spacing in pixels around and between keys.
constexpr QColor kBackground{0xd1, 0xd3, 0xd9};
constexpr QColor kKeyFace{0xff, 0xff, 0xff};
constexpr QColor kSpecialKeyFace{0xab, 0xb0, 0xba};
constexpr QColor kKeyShadow{0x89, 0x8a, 0x8d};
constexpr int kGap = 6;

// One key: a rounded face with its title. It never takes the focus, so the input keeps it.
class KeyboardKey final : public QAbstractButton, public ShowsText, public PaintsBackground {
public:
    // A special key, which is any object name other than "keyboardKey" in addKey, gets the smaller
    // size 15 font and the grey face.
    KeyboardKey(const QString& title, bool special, QWidget* parent)
        : QAbstractButton(parent)
        , m_special(special)
    {
        setText(title);
        setFocusPolicy(Qt::NoFocus);
        setFont(systemFont(special ? 15 : 22));
    }

    PaintedText paintedText() const override
    {
        // The shown title is elided to the key's width, so a long title ends in an ellipsis
        // instead of spilling over the face.
        return {text(), QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, width()), font(), Qt::black};
    }

    QColor paintedBackground() const override
    {
        // While pressed, a key swaps its face colours: a plain key turns grey and a special key
        // turns white.
        if (isDown())
            return m_special ? kKeyFace : kSpecialKeyFace;
        return m_special ? kSpecialKeyFace : kKeyFace;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The face stops one pixel short of the bottom. The shadow is the same rounded shape moved
        // down one pixel, so it shows only as a one-pixel line beneath the face.
        const QRectF face = QRectF(rect()).adjusted(0, 0, 0, -1);
        QPainterPath shadow;
        shadow.addRoundedRect(face.translated(0, 1), 5, 5);
        painter.fillPath(shadow, kKeyShadow);
        QPainterPath path;
        path.addRoundedRect(face, 5, 5);
        painter.fillPath(path, paintedBackground());
        const PaintedText title = paintedText();
        painter.setPen(title.color);
        painter.setFont(title.font);
        painter.drawText(face, Qt::AlignCenter, title.shown);
    }

private:
    bool m_special;
};

// Rows of the symbols layout; any row past 1 gets the third, shorter row.
QString symbolsRow(int row)
{
    switch (row) {
    case 0: return QStringLiteral("1234567890");
    case 1: return QStringLiteral("-/:;()¥&@\"");
    default: return QStringLiteral(".,?!'");
    }
}

// Rows of 10, 9 and 7 letters; any row past 1 gets the last one.
QString lettersRow(int row)
{
    switch (row) {
    case 0: return QStringLiteral("qwertyuiop");
    case 1: return QStringLiteral("asdfghjkl");
    default: return QStringLiteral("zxcvbnm");
    }
}

}  // namespace

Keyboard::Keyboard(QWidget* window)
    : QWidget(window)
    , m_window(window)
    , m_keys(new QWidget(this))
{
    setObjectName("keyboard");
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_StyledBackground);
    // Starts hidden; it shows only once followFocus finds an edited input.
    hide();
    // The window's resize events reach eventFilter, which keeps the area at the window's bottom
    // edge.
    if (m_window)
        m_window->installEventFilter(this);
    placeInWindow();
    // Any change of application focus re-checks the window's focused widget; the old and new
    // widgets passed by the signal are ignored.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget*, QWidget*) { followFocus(); });
}

Keyboard::~Keyboard()
{
    // Disconnecting first stops focus changes during teardown from calling back into a keyboard
    // that is being destroyed.
    disconnect(m_focusConnection);
    if (m_window)
        m_window->removeEventFilter(this);
    // A borrowed input view is still a child of the keyboard here. Giving it back first keeps it
    // from being deleted along with the keyboard's children.
    giveBackInputView();
}

Keyboard* Keyboard::of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // Only a window of type Window has a keyboard; any other top-level widget gives null.
    auto* window = dynamic_cast<Window*>(widget->window());
    return window ? window->keyboard() : nullptr;
}

QRect Keyboard::frameInWindow() const
{
    // Without a window, the frame has the keyboard's height but zero width, at the top.
    if (!m_window)
        return {0, 0, 0, kHeight};
    // Example: in a 375 by 812 window the frame is (0, 596, 375, 216).
    return {0, m_window->height() - kHeight, m_window->width(), kHeight};
}

QString Keyboard::returnKeyTitle(ReturnKeyType type)
{
    switch (type) {
    case ReturnKeyType::Default: return QStringLiteral("换行");
    case ReturnKeyType::Done: return QStringLiteral("完成");
    case ReturnKeyType::Send: return QStringLiteral("发送");
    case ReturnKeyType::Next: return QStringLiteral("下一项");
    }
    // Reached only for a value outside the four enumerators, and gives an empty title.
    return {};
}

void Keyboard::followFocus()
{
    // The window's own focus: it stays on the input while the application's focus is in a
    // menu or another window.
    auto* client = dynamic_cast<KeyboardClient*>(m_window ? m_window->focusWidget() : nullptr);
    // A focused widget that is not a KeyboardClient, or an input that is not editing, hides the
    // keyboard. A move between two editing inputs runs showFor again without a hide in between.
    if (!client || !client->isEditing())
        hideKeyboard();
    else if (client != m_client)
        showFor(client);
}

void Keyboard::showFor(KeyboardClient* client)
{
    // m_client is set before posting, so observers see the new client through client().
    m_client = client;
    m_clientWidget = client->clientWidget();
    post(kWillShow);
    if (m_client != client)  // an observer moved the focus on
        return;
    // The keys or the input view are loaded and the area placed only after the notification, so
    // observers are told before the area changes.
    reloadInputViews(client);
    placeInWindow();
    show();
}

void Keyboard::hideKeyboard()
{
    if (!m_client)
        return;
    // Cleared before posting, so isShown is already false for observers, and a showFor run by an
    // observer starts from no client.
    m_client = nullptr;
    m_clientWidget = nullptr;
    post(kWillHide);
    if (m_client)  // an observer gave the focus to another input
        return;
    giveBackInputView();
    hide();
}

void Keyboard::reloadInputViews(KeyboardClient* client)
{
    // Only the client being served may reload; a call for any other client is ignored.
    if (!client || client != m_client)
        return;
    QWidget* view = client->inputView();
    // When the client offers another view or none, the borrowed view goes back to its owner before
    // anything else is shown.
    if (view != m_inputView.data())
        giveBackInputView();
    if (view) {
        takeInputView(view, client->clientWidget());
        m_keys->hide();
        return;
    }
    // The number types pick their pads. Any other type keeps Symbols if the user switched to them,
    // and otherwise gets Letters.
    Layout layout = Layout::Letters;
    if (client->keyboardType() == KeyboardType::NumberPad)
        layout = Layout::NumberPad;
    else if (client->keyboardType() == KeyboardType::DecimalPad)
        layout = Layout::DecimalPad;
    else if (m_layout == Layout::Symbols)
        layout = Layout::Symbols;
    // Keys are rebuilt only when the layout or the return key title changes, so moving between two
    // default inputs keeps the current keys and the shift state.
    if (layout != m_layout || client->returnKeyType() != m_returnKey) {
        m_returnKey = client->returnKeyType();
        buildKeys(layout);
    }
    m_keys->show();
}

void Keyboard::post(const QString& name)
{
    // Without an installed environment or notification center nothing is posted, but the keyboard
    // still shows and hides.
    if (!Environment::isInstalled() || !Environment::current().notifications)
        return;
    const QVariantMap info{
        {QStringLiteral("height"), kHeight},
        {QStringLiteral("duration"), kAnimationDuration},
        {QStringLiteral("frame"), frameInWindow()},
    };
    env::notifications().post(name, {}, m_window, info);
}

void Keyboard::placeInWindow()
{
    setGeometry(frameInWindow());
    // The key container and any input view both fill the whole area.
    m_keys->setGeometry(rect());
    if (m_inputView)
        m_inputView->setGeometry(rect());
}

void Keyboard::takeInputView(QWidget* view, QWidget* owner)
{
    m_inputView = view;
    m_inputViewOwner = owner;
    // A view that is already in the area is only resized, shown and raised.
    if (view->parentWidget() != this)
        view->setParent(this);
    view->setGeometry(rect());
    view->show();
    // Raised above m_keys, which reloadInputViews also hides.
    view->raise();
}

void Keyboard::giveBackInputView()
{
    QWidget* view = m_inputView.data();
    // Cleared before anything else, so a second call, such as the one from the destructor, does
    // nothing.
    m_inputView = nullptr;
    if (!view)
        return;
    view->hide();
    // The input owns its input view; it lives on with it, hidden, until it is shown again.
    view->setParent(m_inputViewOwner.data());
    m_inputViewOwner = nullptr;
}

bool Keyboard::eventFilter(QObject* watched, QEvent* event)
{
    // A window resize moves the area to the new bottom edge and rebuilds the current layout,
    // because every key size comes from the width. Layout::None means no keys have been built yet.
    if (watched == m_window && event->type() == QEvent::Resize) {
        placeInWindow();
        if (m_layout != Layout::None)
            buildKeys(m_layout);
    }
    // The event is passed on and never consumed, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

QColor Keyboard::paintedBackground() const
{
    return kBackground;
}

void Keyboard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), paintedBackground());
}

QAbstractButton* Keyboard::addKey(const QString& title, const QString& objectName, QRect frame,
                                  std::function<void()> action)
{
    const bool special = objectName != QLatin1String("keyboardKey");
    auto* key = new KeyboardKey(title, special, m_keys);
    key->setObjectName(objectName);
    key->setGeometry(frame);
    // The bool from clicked is dropped. The keyboard is the connection's context, so the
    // connection ends with the keyboard.
    connect(key, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    key->show();
    return key;
}

void Keyboard::buildKeys(Layout layout)
{
    // A key may be rebuilding the keys from its own tap: the old ones go once it has returned.
    for (QWidget* old : m_keys->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Old keys are hidden at once and unnamed, so a lookup by object name finds only the new
        // keys while the old ones wait to be deleted.
        old->hide();
        old->setObjectName(QString());
        old->deleteLater();
    }
    m_layout = layout;
    // Before the container has a size, the window's width is used, or 375 when there is no window.
    const int width = m_keys->width() > 0 ? m_keys->width() : (m_window ? m_window->width() : 375);
    const QString deleteTitle = QStringLiteral("⌫");

    if (layout == Layout::NumberPad || layout == Layout::DecimalPad) {
        // Number pads have three columns and four rows, with kGap around and between keys.
        // Example: width 375 gives keys 117 wide and 46.5 high (46 after truncation); digit 5
        // lands in row 1, column 1 at x 129, y lround(58.5) = 59.
        const double keyWidth = (width - 4.0 * kGap) / 3.0;
        const double keyHeight = (kHeight - 5.0 * kGap) / 4.0;
        const auto frame = [&](int row, int column) {
            const int x = static_cast<int>(std::lround(kGap + column * (keyWidth + kGap)));
            const int y = static_cast<int>(std::lround(kGap + row * (keyHeight + kGap)));
            return QRect(x, y, static_cast<int>(keyWidth), static_cast<int>(keyHeight));
        };
        for (int digit = 1; digit <= 9; ++digit) {
            const QString text = QString::number(digit);
            // Digits fill rows 0 to 2 from left to right. The number pad leaves row 3, column 0
            // empty; the decimal pad puts the point there.
            addKey(text, "keyboardKey", frame((digit - 1) / 3, (digit - 1) % 3), [this, text] { typeText(text); });
        }
        if (layout == Layout::DecimalPad)
            addKey(".", "keyboardKey", frame(3, 0), [this] { typeText("."); });
        addKey("0", "keyboardKey", frame(3, 1), [this] { typeText("0"); });
        addKey(deleteTitle, "keyboardDelete", frame(3, 2), [this] { sendKey(Qt::Key_Backspace); });
        return;
    }

    // Letters and symbols: ten keys across the first row; the others keep that key width.
    const double keyWidth = (width - 2.0 * 3 - 9.0 * kGap) / 10.0;
    const int keyHeight = 42;
    // Rows are 54 apart starting at y 6 (6, 60, 114, 168), so the fourth row ends at 210, inside
    // the 216-high area.
    const auto rowY = [&](int row) { return kGap + row * (keyHeight + 12); };
    const auto rowOfKeys = [&](int row, const QString& chars, double left) {
        for (int i = 0; i < chars.size(); ++i) {
            const QString text = chars.mid(i, 1);
            // Only letters change case with shift; symbols keep their text.
            const QString title = (layout == Layout::Letters && m_shift) ? text.toUpper() : text;
            const int x = static_cast<int>(std::lround(left + i * (keyWidth + kGap)));
            addKey(title, "keyboardKey", QRect(x, rowY(row), static_cast<int>(keyWidth), keyHeight),
                   [this, text] {
                       // The action reads m_shift when tapped, not when built. Shift lasts for one
                       // letter: after an upper-case letter it turns off and the keys are rebuilt
                       // in lower case.
                       const bool upper = m_layout == Layout::Letters && m_shift;
                       typeText(upper ? text.toUpper() : text);
                       if (upper) {
                           m_shift = false;
                           buildKeys(m_layout);
                       }
                   });
        }
    };
    // Left edge that centres a row of count keys in the width.
    const auto centredLeft = [&](int count) { return (width - (count * keyWidth + (count - 1) * kGap)) / 2.0; };

    const QString row0 = layout == Layout::Letters ? lettersRow(0) : symbolsRow(0);
    const QString row1 = layout == Layout::Letters ? lettersRow(1) : symbolsRow(1);
    const QString row2 = layout == Layout::Letters ? lettersRow(2) : symbolsRow(2);
    rowOfKeys(0, row0, centredLeft(static_cast<int>(row0.size())));
    rowOfKeys(1, row1, centredLeft(static_cast<int>(row1.size())));
    rowOfKeys(2, row2, centredLeft(static_cast<int>(row2.size())));

    // Shift and delete are 1.3 key widths (41 pixels at width 375) and sit in the side space left
    // by the seven-key third row.
    const int sideWidth = static_cast<int>(std::lround(keyWidth * 1.3));
    if (layout == Layout::Letters) {
        // Shift exists only on letters. It toggles and then rebuilds, so the titles change case.
        addKey(QStringLiteral("⇧"), "keyboardShift", QRect(3, rowY(2), sideWidth, keyHeight), [this] {
            m_shift = !m_shift;
            buildKeys(m_layout);
        });
    }
    addKey(deleteTitle, "keyboardDelete", QRect(width - 3 - sideWidth, rowY(2), sideWidth, keyHeight),
           [this] { sendKey(Qt::Key_Backspace); });

    // At width 375 the mode key is 69 wide and the return key 85; the space bar fills the rest,
    // starting at 78 with a width of 203.
    const int modeWidth = static_cast<int>(std::lround(keyWidth * 2 + kGap));
    const int returnWidth = static_cast<int>(std::lround(keyWidth * 2.5 + kGap));
    addKey(layout == Layout::Letters ? QStringLiteral("123") : QStringLiteral("ABC"), "keyboardMode",
           QRect(3, rowY(3), modeWidth, keyHeight), [this] {
               // Switching between letters and symbols clears shift.
               m_shift = false;
               buildKeys(m_layout == Layout::Letters ? Layout::Symbols : Layout::Letters);
           });
    const int spaceLeft = 3 + modeWidth + kGap;
    const int spaceWidth = width - 3 - returnWidth - kGap - spaceLeft;
    addKey(QStringLiteral("空格"), "keyboardSpace", QRect(spaceLeft, rowY(3), spaceWidth, keyHeight),
           [this] { sendKey(Qt::Key_Space, QStringLiteral(" ")); });
    addKey(returnKeyTitle(m_returnKey), "keyboardReturn",
           QRect(width - 3 - returnWidth, rowY(3), returnWidth, keyHeight),
           [this] { sendKey(Qt::Key_Return, QStringLiteral("\r")); });
}

void Keyboard::typeText(const QString& text)
{
    // Empty text sends nothing.
    if (text.isEmpty())
        return;
    const QChar c = text.at(0);
    int key = Qt::Key_unknown;
    // Outside Latin-1 the press carries Qt::Key_unknown, and only the text holds the character.
    if (c.unicode() < 0x100)
        key = c.toUpper().unicode();  // Qt's key codes follow Latin-1 for printable characters
    sendKey(key, text);
}

void Keyboard::sendKey(int key, const QString& text)
{
    // With no client widget, either hidden or deleted since, the key is dropped.
    QWidget* target = m_clientWidget.data();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    // Handling the press may delete the client widget, so the QPointer is read again and the
    // release goes only to a widget that still exists.
    if (QWidget* still = m_clientWidget.data())
        QCoreApplication::sendEvent(still, &release);
}
