#pragma once

#include "models/messages/NormalTextModel.h"
#include "messages/NormalTextView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class LongPressGesture;

// The "我的常用回复" popup over the chat: a dimmed backdrop and a white sheet at the bottom with
// the title, "添加", the list of saved replies (or the hint when there are none) and "取消". A
// tap on a reply hands its text on and closes the popup; a press of a second or longer on a
// reply asks to delete it; "添加" opens the editor. A touch outside the buttons and the list
// closes the popup.
class ShowMyReplyView : public QWidget, private TableViewDataSource, private TableViewDelegate {
public:
    static inline const QString kHint =
        QStringLiteral("你还没有添加常用回复，点击添加，扩充你的常用语提高聊天效率");
    static constexpr double kDeletePressDuration = 1.0;

    ShowMyReplyView(const QRect& frame, QWidget* parent);
    ~ShowMyReplyView() override;

    // Run with the chosen reply's text, and with the id of the reply to delete.
    std::function<void(const QString& text)> NextViewControllerBlock;
    std::function<void(const QString& replyId)> PreViewControllerBlock;

    QWidget* back() const { return m_back; }
    // Made at the first list shown; off the sheet while the hint shows.
    TableView* tableView() const { return m_tableView.data(); }
    Label* hintLabel() const { return m_hint.data(); }
    const QList<NormalTextModel>& mainArray() const { return m_mainArray; }
    NormalTextView* addTextView() const { return m_addTextView.data(); }

    // An accepted list: the rows become these replies and the list shows (made when there is
    // none yet, put back when the hint took its place).
    void showList(const QList<NormalTextModel>& replies);
    // The server has no replies: the list goes off the sheet and the hint shows.
    void showHint();

    // "添加": the editor over the chat; the popup closes.
    void addReply();
    // Takes the popup off the screen (the chat keeps it).
    void close();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void pressedLong();

    QWidget* m_back = nullptr;
    QPointer<TableView> m_tableView;
    QPointer<Label> m_hint;
    QList<NormalTextModel> m_mainArray;
    QPointer<NormalTextView> m_addTextView;
    LongPressGesture* m_longPress = nullptr;
};
