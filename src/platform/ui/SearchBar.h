#pragma once

#include "platform/ui/PaintedText.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class Button;
class TextField;

// A search field as on the phone: a grey bar holding a white rounded input with a magnifier
// and a prompt, and, while asked for, a "取消" button at its right.
//
// Every change a person makes to the text (typing, deleting, pasting, the clear button) is
// told to the delegate with the whole new text, also when it becomes empty; setText tells
// nothing. The return key tells the delegate's search function and ends the editing.
class SearchBar : public QWidget, public PaintsBackground {
public:
    static constexpr QColor kBarBackground{0xc9, 0xc9, 0xce};
    static constexpr int kFieldHeight = 28;
    static constexpr int kMargin = 8;
    static constexpr int kCancelWidth = 50;

    struct Delegate {
        std::function<void(SearchBar* bar, const QString& text)> textDidChange;
        std::function<void(SearchBar* bar)> cancelButtonClicked;
        std::function<void(SearchBar* bar)> searchButtonClicked;
    };

    explicit SearchBar(QWidget* parent = nullptr);
    ~SearchBar() override;

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }

    QString text() const;
    void setText(const QString& text);

    // The prompt shown while the text is empty.
    QString placeholder() const;
    void setPlaceholder(const QString& placeholder);

    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows);

    TextField* textField() const { return m_field; }
    Button* cancelButton() const { return m_cancel; }

    QColor paintedBackground() const override { return kBarBackground; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The white rounded box the input sits in, in the bar's coordinates.
    QRectF fieldBox() const;
    void layoutParts();

    Delegate m_delegate;
    TextField* m_field;
    Button* m_cancel;
    bool m_showsCancel = false;
};
