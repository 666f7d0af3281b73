/*
 * Builds the profile rows with one cell type that turns itself into the header row (avatar and
 * name, made on demand) or a text row, dropping the header views when it is reused for text. Each
 * show method ends with a layout pass so the frames match the new content.
 */
#include "messages/UserMsgCell.h"

#include "platform/core/Environment.h"
#include "platform/net/RemoteImageLoader.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTextFont = 17;
}  // namespace

UserMsgCell::UserMsgCell()
    : TableViewCell(Style::Value1, kReuseIdentifier)
    , m_text(new AttributedLabel(contentView()))
{
    m_text->setObjectName(QStringLiteral("userMsgRowText"));
    m_text->setFont(systemFont(kTextFont));
    m_text->setTextColor(Colors::darkText);
    m_text->show();
    setSelectionStyle(SelectionStyle::None);
}

void UserMsgCell::showHeader(const QString& headPicUrl, const QString& userName)
{
    // The header row carries no text; without this, text left from a reused text row would show
    // under the name.
    m_text->setAttributedText(AttributedString());
    const bool fresh = !m_avatar;
    if (fresh) {
        auto* avatar = new ImageView(contentView());
        avatar->setObjectName(QStringLiteral("userMsgAvatar"));
        avatar->setGeometry(18, 10, 60, 60);
        avatar->setCornerRadius(30);
        avatar->setClipsToBounds(true);
        avatar->show();
        m_avatar = avatar;

        auto* name = new Label(contentView());
        name->setObjectName(QStringLiteral("userMsgName"));
        name->setFont(systemFont(17));
        name->setTextColor(Colors::darkText);
        name->setTextAlignment(Qt::AlignLeft);
        name->show();
        m_name = name;
    }
    m_name->setText(userName);

    // The image is requested again only for a new cell or a changed URL. Clearing it first keeps
    // another row's avatar from showing while the new one loads. With no loader or an empty URL it
    // stays blank.
    if (fresh || headPicUrl != m_avatarUrl) {
        m_avatarUrl = headPicUrl;
        m_avatar->setImage({});
        const auto loader = Environment::isInstalled() ? Environment::current().imageLoader : nullptr;
        if (loader && !headPicUrl.isEmpty())
            loader->setImageWithURL(m_avatar.data(), headPicUrl);
    }
    layoutSubviews();
}

void UserMsgCell::showText(const AttributedString& text)
{
    dropHeader();
    m_text->setAttributedText(text);
    layoutSubviews();
}

void UserMsgCell::dropHeader()
{
    if (m_avatar) {
        // Any pending load is cancelled before the view is deleted. Deleting through the guarded
        // pointers leaves them null, which is what avatar() and nameLabel() then report.
        RemoteImageLoader::cancel(m_avatar.data());
        delete m_avatar.data();
    }
    delete m_name.data();
    m_avatarUrl.clear();
}

void UserMsgCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRect content = contentView()->rect();
    // Where the cell's own text stands.
    m_text->setGeometry(kMargin, 0, std::max(0, content.width() - 2 * kMargin), content.height());
    if (m_name) {
        // The name's frame is 15 high at (83, 32); the 17-point font needs more on a desktop,
        // and the row (80 high) has room above and below: it grows both ways about the same
        // middle, beside the avatar's.
        const int height = std::max(15, int(std::ceil(QFontMetricsF(m_name->font()).height())));
        // For a font 21 high: y = 32 - 3 = 29 and the height is 21, so the middle stays at 39.5.
        m_name->setGeometry(83, 32 - (height - 15) / 2, std::max(0, width() - 83), height);
    }
}
