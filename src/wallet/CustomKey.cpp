/*
 * Builds a payment-password popup in which every keystroke goes to one hidden secure field, while
 * a row of boxes that take no focus or clicks mirrors it, one character per box. Before each edit,
 * the field's delegate calls shouldChange, which posts the coming text and recolours the boxes.
 * After the edit, editAction copies the field's text into m_text and the boxes. The first show,
 * and the transparent button over the boxes, give the field the focus.
 */
#include "wallet/CustomKey.h"

#include "platform/core/Environment.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Background.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/widgets/ColorHelper.h"


namespace {

constexpr int kDefaultChars = 6;
constexpr QRectF kRowFrame{12.5, 72, 275, 41};
constexpr int kBoxSide = 41;
// Box i starts at 47 × i, so the boxes are 41 wide with 6-point gaps; the sixth box starts at 235.
constexpr int kBoxStep = 47;

}  // namespace

CustomKey::CustomKey(const QRect& frame, int numOfPasswordChars, int type, QWidget* parent)
    : QWidget(parent)
    , m_numOfPasswordChars(numOfPasswordChars > 0 ? numOfPasswordChars : kDefaultChars)
    , m_type(type)
{
    setObjectName(QStringLiteral("CustomKey"));
    setGeometry(frame);
    buildPasswordPopup();
}

CustomKey::~CustomKey() = default;

void CustomKey::buildPasswordPopup()
{
    auto* bg = new QWidget(this);
    bg->setObjectName(QStringLiteral("CustomKeyContent"));
    // The content fills the whole popup and every part is its child, so hiding and deleting it in
    // QX takes all of them away together.
    bg->setGeometry(rect());
    fillBackground(bg, Qt::white);
    m_bg = bg;

    auto* close = new Button(Button::Kind::Custom, bg);
    close->setObjectName(QStringLiteral("CustomKeyClose"));
    close->setGeometry(16, 16, 15, 15);
    close->setBackgroundImage(Images::named(QStringLiteral("shut_down")));
    close->setAction([this] { QX(); });

    auto* title = new Label(QStringLiteral("请输入支付密码"), bg);
    title->setGeometry(36, 0, 258, 44);
    title->setFont(systemFont(15));
    title->setTextColor(Qt::black);
    title->setTextAlignment(Qt::AlignCenter);

    colouredView(bg, QRectF(0, 44, 300, 0.5), QColor(128, 128, 128, 102));

    // The field that takes the keystrokes lies under the row of boxes, out of sight.
    auto* field = new TextField(bg);
    field->setObjectName(QStringLiteral("CustomKeyInput"));
    // This is the same frame as the box container, which is created after it and so stacks above
    // it.
    field->setGeometry(kRowFrame.toRect());
    field->setKeyboardType(KeyboardType::NumberPad);
    field->setSecureTextEntry(true);
    TextField::Delegate delegate;
    // Runs before each edit and can veto it; shouldChange returns false only when the popup was
    // deleted while its notification was being handled.
    delegate.shouldChangeCharacters = [this](TextField*, TextRange range, const QString& replacement) {
        return shouldChange(range, replacement);
    };
    // Runs after the edit, once the field holds the new text, to refresh m_text and the boxes.
    delegate.didChange = [this](TextField*) { editAction(); };
    delegate.shouldReturn = [](TextField* input) {
        input->resignFirstResponder();
        return true;
    };
    field->setDelegate(std::move(delegate));
    m_mainInputField = field;

    auto* container = new QWidget(bg);
    container->setObjectName(QStringLiteral("CustomKeyBoxes"));
    container->setGeometry(kRowFrame.toRect());
    fillBackground(container, Qt::white);
    m_container = container;

    for (int i = 0; i < m_numOfPasswordChars; ++i) {
        auto* box = new TextField(container);
        box->setObjectName(QStringLiteral("CustomKeyBox"));
        box->setGeometry(kBoxStep * i, 0, kBoxSide, kBoxSide);
        box->setSecureTextEntry(true);
        box->setTextAlignment(Qt::AlignCenter);
        box->setBackgroundColor(kBoxColor);
        // The boxes never take focus or clicks, so taps reach the focus button laid over them and
        // keys stay with the hidden field.
        box->setFocusPolicy(Qt::NoFocus);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_subTextFields.append(box);
    }

    auto* focus = new Button(Button::Kind::Custom, container);
    focus->setObjectName(QStringLiteral("CustomKeyFocus"));
    focus->setGeometry(container->rect());
    focus->setBackgroundColor(Qt::transparent);
    focus->setAction([this] { beginEditing(); });
    m_begainner = focus;

    auto* hint = new Label(QStringLiteral("默认支付密码为手机号后六位"), bg);
    hint->setGeometry(QRectF(12.5, 120, 275, 20).toRect());
    hint->setFont(systemFont(14));
    hint->setTextColor(Qt::black);
    hint->setTextAlignment(Qt::AlignCenter);
}

QList<TextField*> CustomKey::subTextFields() const
{
    QList<TextField*> boxes;
    for (const auto& box : m_subTextFields) {
        if (box)
            boxes.append(box.data());
    }
    return boxes;
}

void CustomKey::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The number pad comes up as soon as the popup is on screen.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        becomeFirstResponder();
    }
}

bool CustomKey::shouldChange(const TextRange& range, const QString& replacement)
{
    // A receiver of the notification may delete this popup; the guard notices that before any
    // member is touched.
    QPointer<CustomKey> guard(this);
    QString after = m_mainInputField ? m_mainInputField->text() : QString();
    // For example, text "12" with range (2, 0) and replacement "3" gives "123", and range (1, 1)
    // with "" gives "1".
    after.replace(range.location, range.length, replacement);
    env::notifications().post(kNotification, after, this);
    if (!guard)
        return false;

    m_num = static_cast<int>(after.size());
    const QList<TextField*> boxes = subTextFields();
    for (TextField* box : boxes)
        box->setBackgroundColor(kBoxColor);
    // The next box to fill stands out.
    if (m_num >= 1 && m_num < m_numOfPasswordChars && m_num < boxes.size())
        boxes.at(m_num)->setBackgroundColor(kNextBoxColor);
    return true;
}

void CustomKey::editAction()
{
    m_text = m_mainInputField ? m_mainInputField->text() : QString();
    const QList<TextField*> boxes = subTextFields();
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setText(i < m_text.size() ? m_text.mid(i, 1) : QString());
}

void CustomKey::clearText()
{
    if (m_mainInputField)
        m_mainInputField->setText(QString());
    m_text = QString();
    for (TextField* box : subTextFields())
        box->setText(QString());
}

bool CustomKey::becomeFirstResponder()
{
    return m_mainInputField && m_mainInputField->becomeFirstResponder();
}

void CustomKey::resignFirstResponder()
{
    if (m_mainInputField)
        m_mainInputField->resignFirstResponder();
}

void CustomKey::beginEditing()
{
    becomeFirstResponder();
}

void CustomKey::QX()
{
    resignFirstResponder();
    // The close button lives in the content: the content goes once its tap has ended.
    if (QWidget* content = m_bg.data()) {
        content->hide();
        content->deleteLater();
    }
}
