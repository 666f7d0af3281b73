/*
 * Builds the common-reply editor as a dimmed widget the size of its frame, carrying a white card,
 * then drives it from the text view's delegate callbacks. Beginning an edit clears the hint, each
 * change trims and recounts the text, and the save button sends it. Focus goes to the text view
 * last, so the first editing callback meets the hint still in place. m_saving is reset only on the
 * failure paths: after a successful answer it stays set until the toast's completion closes the
 * editor. Answers reach the editor through a QPointer, so an answer that comes after the editor
 * was deleted does nothing.
 */
#include "messages/NormalTextView.h"

#include "messages/ChatText.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorView.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/InputLanguage.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/ImageHelper.h"

#include <QMouseEvent>

namespace {
const char* const kEmptyToast = "请输入内容再保存";
}  // namespace

NormalTextView::NormalTextView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("replyEditor"));
    setGeometry(frame);
    // W and H are the screen's size, not the frame's: the card sits at 20% of the screen's height,
    // is 40% of it tall and keeps a 13-point margin on each side.
    const double W = Window::screenSize().width();
    const double H = Window::screenSize().height();

    // The half-transparent black backdrop is created before the card, so the card lies above it.
    new ColorView(QColor(0, 0, 0, 128), rect(), this);
    auto* card = new ColorView(Qt::white, QRectF(13, H * 0.2, W - 26, H * 0.4).toRect(), this);
    card->setObjectName(QStringLiteral("replyEditorCard"));

    auto* title = new Label(QStringLiteral("编辑快捷回复"), card);
    title->setGeometry(0, 0, int(W - 26), 44);
    title->setFont(systemFont(16));
    title->setTextColor(Colors::darkText);
    title->setTextAlignment(Qt::AlignCenter);

    auto* closeButton = new Button(Button::Kind::Custom, card);
    closeButton->setObjectName(QStringLiteral("replyEditorClose"));
    closeButton->setGeometry(13, 0, 44, 44);
    closeButton->setImage(Images::named(QStringLiteral("icon_off")));
    closeButton->setAction([this] { backAction(); });

    new ColorView(Colors::line, QRectF(0, 44, W - 26, 1).toRect(), card);

    // Below the 44-point title and its line the field leaves 60 points at the card's foot: a
    // 10-point gap, the 40-point save button and 10 points under it.
    const QRectF fieldFrame(13, 55, W - 52, H * 0.4 - 115);
    m_mainField = new TextView(card);
    m_mainField->setObjectName(QStringLiteral("replyEditorText"));
    m_mainField->setGeometry(fieldFrame.toRect());
    // The hint is real text in light grey; began() and saveAction() compare the field against
    // kHint, so the two must stay equal.
    m_mainField->setText(kHint);
    m_mainField->setFont(systemFont(14));
    m_mainField->setTextColor(Colors::lightGrey);
    m_mainField->setBackgroundColor(getColor(QStringLiteral("#f3f2f4")));
    m_mainField->setCornerRadius(10);

    auto* save = new Button(Button::Kind::Custom, card);
    save->setGeometry(QRectF(13, fieldFrame.bottom() + 10, W - 52, 40).toRect());
    save->setTitle(QStringLiteral("保存"));
    save->setBackgroundImage(QPixmap::fromImage(imageWithColor(Colors::accent)));
    save->setCornerRadius(5);
    save->setClipsToBounds(true);
    save->setAction([this] { saveAction(); });

    m_lookLabel = new AttributedLabel(card);
    m_lookLabel->setObjectName(QStringLiteral("replyEditorCounter"));
    // The counter sits inside the field's bottom-right corner, scaled from a 375 x 667 screen: at
    // W 375 it starts 70 points left of the field's right edge and is 60 wide.
    m_lookLabel->setGeometry(QRectF(fieldFrame.right() - W * 70 / 375, fieldFrame.bottom() - H * 25 / 667, W * 60 / 375,
                                    H * 15 / 667)
                                 .toRect());
    m_lookLabel->setFont(systemFont(14));
    m_lookLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lookLabel->setAttributedText(counterText(0));

    // The lambdas capture this; the text view is a child of the card, so it goes with the editor.
    TextView::Delegate delegate;
    delegate.didBeginEditing = [this](TextView*) { began(); };
    delegate.didChange = [this](TextView*) { checkText(); };
    m_mainField->setDelegate(std::move(delegate));

    // The keyboard comes up with the editor, and with it the editing that takes the hint away.
    show();
    raise();
    m_mainField->becomeFirstResponder();
}

AttributedString NormalTextView::counterText(int length)
{
    AttributedString text(QStringLiteral("%1/%2").arg(length).arg(kMaximumLength));
    // Three digits are enough because checkText() keeps the text at 200 or fewer characters;
    // length 57 gives "57/200", with 2 characters in the accent colour and the other 4 in light
    // grey.
    const int digits = length < 10 ? 1 : length < 100 ? 2 : 3;
    text.addColor(0, digits, Colors::accent);
    text.addColor(digits, int(text.text.size()) - digits, Colors::lightGrey);
    return text;
}

void NormalTextView::began()
{
    // Only the exact hint is cleared; text the user typed stays.
    if (m_mainField->text() == kHint)
        m_mainField->setText(QString());
}

void NormalTextView::checkText()
{
    QString text = m_mainField->text();
    // The cut happens before the composition check, so the limit holds even while characters are
    // being composed.
    if (text.size() > kMaximumLength) {
        text = ChatText::cutToLength(text, kMaximumLength);
        m_mainField->setText(text);
    }
    // While Simplified Chinese input still has marked text, the counter is left as it was until a
    // later change arrives.
    if (InputLanguage::primaryLanguage() == InputLanguage::kSimplifiedChinese && m_mainField->hasMarkedText())
        return;
    m_lookLabel->setAttributedText(counterText(int(text.size())));
}

void NormalTextView::saveAction()
{
    // Taps while a request is out, or during the success toast, are ignored.
    if (m_saving)
        return;
    const QString text = m_mainField->text();
    // A blank text or the untouched hint gets a one-second toast and no request, and m_saving
    // stays false.
    if (ChatText::isBlank(text) || text == kHint) {
        Toast::showText(this, QString::fromUtf8(kEmptyToast), 1.0);
        return;
    }
    m_saving = true;
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("content"), text);
    QPointer<NormalTextView> editor(this);
    ApiRequest::get(
        ApiRequest::baseUrl(), QString::fromLatin1(kAddPath), params,
        [editor](const QJsonObject& answer) {
            if (!editor)
                return;
            // A refusal from the server only allows saving again; nothing is shown.
            if (!ApiResponse::isSuccess(answer)) {
                editor->m_saving = false;
                return;
            }
            // The server's message shows for 2 seconds, then the editor closes, checking the
            // pointer again because the toast outlives the answer.
            Toast::showText(editor, ApiResponse::message(answer), 2.0, [editor] {
                if (editor)
                    editor->backAction();
            });
        },
        [editor](const HttpError&) {
            if (!editor)
                return;
            // A network error allows saving again and shows the failure text.
            editor->m_saving = false;
            Toast::showText(editor, QString::fromUtf8(ApiRequest::kNetworkFailureText), 2.0);
        });
}

void NormalTextView::backAction()
{
    // The keyboard goes before the editor; deleteLater lets this run from the close button's or
    // the toast's own callback.
    m_mainField->resignFirstResponder();
    hide();
    deleteLater();
}

void NormalTextView::mousePressEvent(QMouseEvent* event)
{
    // Presses on the backdrop or the card stop here and bring the keyboard back to the field.
    event->accept();
    m_mainField->becomeFirstResponder();
}
