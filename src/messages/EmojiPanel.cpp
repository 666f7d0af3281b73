/*
 * Builds the emoji panel: defaultEmoticons lists the emoji, keyFrame and deleteKeyFrame compute
 * where each key goes on the paged scroll area, and the constructor places one button per emoji
 * plus one delete key on each page.
 */
#include "messages/EmojiPanel.h"

#include "platform/ui/Background.h"
#include "platform/ui/Button.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScrollView.h"

#include <QPalette>

namespace {
constexpr int kFirstRowTop = 15;
constexpr int kRowStep = 45;
}  // namespace

QStringList EmojiPanel::defaultEmoticons()
{
    QStringList emoji;
    // The range U+1F600 to U+1F64F holds 80 code points; skipping the four from U+1F641 to U+1F644
    // leaves 76 emoji.
    for (char32_t code = 0x1F600; code <= 0x1F64F; ++code) {
        if (code >= 0x1F641 && code <= 0x1F644)
            continue;
        emoji.append(QString::fromUcs4(&code, 1));
    }
    return emoji;
}

QRectF EmojiPanel::keyFrame(int number, int W)
{
    const int page = number / kPerPage;
    const int place = number % kPerPage;
    // For W 350 and number 30: page 1, place 3, keys 50 wide, so the frame is x 500, y 15, 50 x
    // 40.
    const double width = W / double(kColumns);
    return {page * W + (place % kColumns) * width, double(kFirstRowTop + (place / kColumns) * kRowStep), width,
            double(kKeyHeight)};
}

QRectF EmojiPanel::deleteKeyFrame(int page, int W)
{
    const double width = W / double(kColumns);
    // The delete key fills row 3 in the last column, the cell that place 27 would take, which is
    // why a page holds 27 emoji.
    return {page * W + (kColumns - 1) * width, double(kFirstRowTop + 3 * kRowStep), width, double(kKeyHeight)};
}

Button* EmojiPanel::returnButtonWithImageName(const QString& imageName, const QRectF& frame, QWidget* parent)
{
    auto* button = new Button(Button::Kind::Custom, parent);
    button->setGeometry(frame.toRect());
    button->setImage(Images::named(imageName));
    return button;
}

EmojiPanel::EmojiPanel(int W, QWidget* parent, std::function<void(int)> emojiTapped,
                       std::function<void()> deleteTapped)
    : QWidget(parent)
    , m_scrollView(new ScrollView(this))
{
    setObjectName(QStringLiteral("emojiPanel"));
    fillBackground(this, Qt::white);
    resize(W, kHeight);

    m_scrollView->setGeometry(0, 0, W, kHeight);
    // The content is three screens wide and paging is on, so each swipe moves exactly one page.
    m_scrollView->setContentSize(QSize(kPages * W, kHeight));
    m_scrollView->setPagingEnabled(true);
    QWidget* pages = m_scrollView->contentView();

    const QStringList emoji = defaultEmoticons();
    for (int i = 0; i < emoji.size(); ++i) {
        auto* key = new Button(Button::Kind::Custom, pages);
        key->setObjectName(QStringLiteral("emojiKey"));
        key->setGeometry(keyFrame(i, W).toRect());
        key->setTitle(emoji.at(i));
        // Only the font family changes to the emoji font; the key's own pixel size is kept.
        key->setTitleFont(emojiFont(key->titleFont().pixelSize()));
        // The tag is the emoji's number in defaultEmoticons, and that number is what emojiTapped
        // receives.
        key->setTag(i);
        key->setAction([emojiTapped](Button* tapped) {
            if (emojiTapped)
                emojiTapped(tapped->tag());
        });
        m_keys.append(key);
    }
    for (int page = 0; page < kPages; ++page) {
        Button* key = returnButtonWithImageName(QStringLiteral("icon_jw_emotion_del_nor"), deleteKeyFrame(page, W), pages);
        key->setObjectName(QStringLiteral("emojiDelete"));
        key->setAction([deleteTapped] {
            if (deleteTapped)
                deleteTapped();
        });
        m_deleteKeys.append(key);
    }
}
