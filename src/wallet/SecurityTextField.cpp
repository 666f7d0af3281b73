/*
 * Lays a strip of display-only boxes over a hidden number-pad field and keeps the two in step.
 * Taps land on a transparent button on top of the strip, which hands the keyboard to the hidden
 * field. Every begin, change and end of editing in that field runs editAction, which copies the
 * text into `m_text` and one character into each box.
 */
#include "wallet/SecurityTextField.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <QPainter>

namespace {

constexpr int kDefaultChars = 6;

// A white strip with a thin border.
class Strip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QPen(SecurityTextField::kLineColor, 1));
        // The half-point inset keeps the 1-point border wholly inside the strip.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

}  // namespace

SecurityTextField::SecurityTextField(const QRect& frame, int numOfPasswordChars, QWidget* parent)
    : QWidget(parent)
    , m_numOfPasswordChars(numOfPasswordChars > 0 ? numOfPasswordChars : kDefaultChars)
{
    setObjectName(QStringLiteral("SecurityTextField"));
    setGeometry(frame);

    auto* field = new TextField(this);
    field->setObjectName(QStringLiteral("SecurityTextFieldInput"));
    // The hidden field covers the whole frame but lies under the strip, which is created after it.
    field->setGeometry(rect());
    field->setKeyboardType(KeyboardType::NumberPad);
    TextField::Delegate delegate;
    // Accepts an edit only if the result fits: with "1234" typed, inserting "56" gives 4 - 0 + 2 =
    // 6 and passes, while "567" gives 7 and is refused.
    delegate.shouldChangeCharacters = [this](TextField* input, TextRange range, const QString& replacement) {
        // No more characters than boxes.
        return input->text().size() - range.length + replacement.size() <= m_numOfPasswordChars;
    };
    delegate.didBeginEditing = [this](TextField*) { editAction(); };
    delegate.didChange = [this](TextField*) { editAction(); };
    delegate.didEndEditing = [this](TextField*) { editAction(); };
    delegate.shouldReturn = [](TextField* input) {
        input->resignFirstResponder();
        return true;
    };
    field->setDelegate(std::move(delegate));
    m_mainInputField = field;

    auto* container = new Strip(this);
    container->setObjectName(QStringLiteral("SecurityTextFieldBoxes"));
    container->setGeometry(rect());
    m_container = container;

    // The boxes split the width evenly: a 300-wide frame with 6 boxes gives boxes 50 wide.
    const double boxWidth = double(width()) / m_numOfPasswordChars;
    for (int i = 0; i < m_numOfPasswordChars; ++i) {
        auto* box = new TextField(container);
        box->setObjectName(QStringLiteral("SecurityTextFieldBox"));
        box->setGeometry(QRectF(i * boxWidth, 0, boxWidth, height()).toRect());
        box->setSecureTextEntry(true);
        box->setTextAlignment(Qt::AlignCenter);
        box->setBorder(0.5, kLineColor);
        // The boxes take neither focus nor taps, so keystrokes stay in the hidden field and taps
        // reach the button above them.
        box->setFocusPolicy(Qt::NoFocus);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_subTextFields.append(box);
    }

    auto* focus = new Button(Button::Kind::Custom, container);
    focus->setObjectName(QStringLiteral("SecurityTextFieldFocus"));
    focus->setGeometry(container->rect());
    focus->setBackgroundColor(Qt::transparent);
    // Created last, so it lies over the boxes and catches every tap on the strip.
    focus->setAction([this] { beginEditing(); });
    m_begainner = focus;
}

SecurityTextField::~SecurityTextField() = default;

QList<TextField*> SecurityTextField::subTextFields() const
{
    QList<TextField*> boxes;
    for (const auto& box : m_subTextFields)
        if (box)
            boxes.append(box.data());
    return boxes;
}

void SecurityTextField::editAction()
{
    if (!m_mainInputField)
        return;
    const QString typed = m_mainInputField->text();
    // The text exists from the first keystroke on.
    if (!m_text && typed.isEmpty())
        return;
    // `changed` keeps the keyboard up when editing begins or ends with all boxes already full, so
    // a full PIN can still be corrected.
    const bool changed = m_text != typed;
    m_text = typed;
    const QList<TextField*> boxes = subTextFields();
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setText(i < typed.size() ? typed.mid(i, 1) : QString());
    if (changed && typed.size() == m_numOfPasswordChars)
        m_mainInputField->resignFirstResponder();
}

void SecurityTextField::clearText()
{
    if (m_mainInputField)
        m_mainInputField->setText(QString());
    // Reset after the field is emptied, so text() ends as none whether or not emptying the field
    // runs editAction.
    m_text.reset();
    for (TextField* box : subTextFields())
        box->setText(QString());
}

bool SecurityTextField::becomeFirstResponder()
{
    // False when the hidden field is gone or does not take the keyboard.
    return m_mainInputField && m_mainInputField->becomeFirstResponder();
}

void SecurityTextField::resignFirstResponder()
{
    if (m_mainInputField)
        m_mainInputField->resignFirstResponder();
}

void SecurityTextField::beginEditing()
{
    becomeFirstResponder();
}
