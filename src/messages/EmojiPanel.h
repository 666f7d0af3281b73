#pragma once

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>

class Button;
class ScrollView;

// The chat's emoji panel: white, the screen's width and 217 high, holding a paged area three
// screens wide. Each page is a grid of 7 columns (W / 7 wide) and 4 rows (40 high, tops at 15,
// 60, 105 and 150): emoji number i sits on page i / 27 at place i % 27, row by row from the
// left; the last cell of every page is a delete key. Pages one and two hold 27 emoji each and
// page three the last 22.
class EmojiPanel : public QWidget {
public:
    static constexpr int kHeight = 217;
    static constexpr int kColumns = 7;
    static constexpr int kKeyHeight = 40;
    static constexpr int kPerPage = 27;
    static constexpr int kPages = 3;

    // The 76 emoji: U+1F600 to U+1F64F without U+1F641 to U+1F644, in code-point order. An
    // emoji's place here is its number.
    static QStringList defaultEmoticons();
    // Where emoji number i sits in the paged area, for a screen W wide.
    static QRectF keyFrame(int number, int W);
    // The delete key of a page.
    static QRectF deleteKeyFrame(int page, int W);
    // A delete key: a button with the image, at the frame.
    static Button* returnButtonWithImageName(const QString& imageName, const QRectF& frame, QWidget* parent);

    // `emojiTapped` gets the tapped emoji's number; `deleteTapped` runs for any delete key.
    EmojiPanel(int W, QWidget* parent, std::function<void(int)> emojiTapped, std::function<void()> deleteTapped);

    ScrollView* scrollView() const { return m_scrollView; }
    // The emoji keys by number, and the delete keys by page.
    const QList<Button*>& emojiKeys() const { return m_keys; }
    const QList<Button*>& deleteKeys() const { return m_deleteKeys; }

private:
    ScrollView* m_scrollView;
    QList<Button*> m_keys;
    QList<Button*> m_deleteKeys;
};
