/*
 * Pure helpers for the mission detail screen, with no shared state and no required call order.
 * Server texts become numbers through ModelMapper, with 0 for anything unreadable. Minutes and
 * coordinates become display texts, and a status code picks the price block's look. The remaining
 * helpers size the empty comment area and build a share link through GetUrl.
 */
#include "missions/Task_DetailsLogic.h"

#include "platform/core/ModelMapper.h"
#include "platform/core/SaturatedNumber.h"
#include "platform/device/GeoDistance.h"
#include "platform/links/WeChatMessages.h"
#include "shell/GetUrl.h"

#include <QJsonValue>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace Task_DetailsLogic {

// Integer division drops the remainder: 150 minutes gives "2小时前" and 2900 gives "2天前". Any count
// of 59 or less, negative ones included, stays in minutes.
QString relativeTime(qint64 minutes)
{
    if (minutes <= 59)
        return QStringLiteral("%1分钟前").arg(minutes);
    if (minutes <= 1439)
        return QStringLiteral("%1小时前").arg(minutes / 60);
    return QStringLiteral("%1天前").arg(minutes / 1440);
}

double distanceBetweenOrderBy(double latitude1, double latitude2, double longitude1, double longitude2)
{
    // GeoDistance::metres takes each point as a latitude and longitude pair, so the arguments are
    // regrouped from this function's latitude-first order.
    return GeoDistance::metres(latitude1, longitude1, latitude2, longitude2) / 1000.0;
}

QString distanceText(std::optional<double> phoneLatitude, std::optional<double> phoneLongitude,
                     std::optional<double> missionLatitude, std::optional<double> missionLongitude)
{
    // One missing coordinate is enough to give the empty text, before any distance is worked out.
    if (!phoneLatitude || !phoneLongitude || !missionLatitude || !missionLongitude)
        return {};
    // Positions are read as single-precision numbers, as they are stored.
    const auto single = [](double value) { return double(float(value)); };
    const double km = distanceBetweenOrderBy(single(*phoneLatitude), single(*missionLatitude),
                                             single(*phoneLongitude), single(*missionLongitude));
    // Two decimals, rounded: 1.236 km reads "1.24km".
    return QString::asprintf("%0.2fkm", km);
}

QStringList pictureKeys(const QString& joined)
{
    // "a,,b," gives ["a", "b"], and an empty text gives an empty list.
    return joined.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

StatusLook statusLook(const QString& missionStatus)
{
    using Button = StatusLook::Button;
    if (missionStatus == QLatin1String("0"))
        return {QStringLiteral("待抢单"), QStringLiteral("normal_button_yellow"), Button::Background, false};
    if (missionStatus == QLatin1String("1"))
        return {QStringLiteral("进行中"), QStringLiteral("normal_button_yellow"), Button::Picture, true};
    if (missionStatus == QLatin1String("3"))
        return {QStringLiteral("已完成"), QStringLiteral("normal_button_gray"), Button::Picture, true};
    // Any other status, "2" included, gets empty texts, Button::None and no taker card.
    return {};
}

qint64 wholeNumber(const QString& text)
{
    return ModelMapper::integer(QJsonValue(text)).value_or(0);
}

bool isSignUpFull(const QString& joinedNumber, const QString& maxJoinNumber)
{
    // Two texts that both hold no number each read 0, so they count as full.
    return wholeNumber(joinedNumber) == wholeNumber(maxJoinNumber);
}

bool likeSessionExpired(const QJsonObject& answer)
{
    const QJsonValue isLogin = answer.value(QLatin1String("is_login"));
    // An "is_login" that is there but holds no number does not equal 0, so it does not count as
    // expired.
    return !isLogin.isUndefined() && ModelMapper::integer(isLogin) == qint64(0);
}

QString raisedLikeCount(const QString& like)
{
    // The min keeps the result from going past SaturatedNumber::kMost. "abc" reads 0 and gives
    // "1".
    return QString::number(std::min(wholeNumber(like), SaturatedNumber::kMost - 1) + 1);
}

bool isBlankComment(const QString& text)
{
    if (text == QString::fromUtf8(kCommentHint))
        return true;
    // An empty text passes all_of and so counts as blank.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

EmptyArea emptyCommentArea(double screenHeight, double commentheight)
{
    // Down to 50 above the screen's bottom; made 100 higher when half of it is under 26.
    double height = screenHeight - commentheight - 50.0;
    // Example: screen 667 and commentheight 600 give 17. Half of that is 8.5, under 26, so the
    // height becomes 117 and the content height 600 + 117 + 50 = 767.
    if (height / 2.0 < 26.0)
        height += 100.0;
    height = std::max(height, 100.0);
    return {height, commentheight + height + 50.0};
}

QString shareLink(const QString& url, const QString& missionId)
{
    // Strict parsing rejects malformed URLs, and the lower-cased scheme lets "HTTPS" through.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || parsed.host().isEmpty())
        return {};
    // A fresh set: the link carries the mission and nothing of the session.
    QVariantMap params{{QStringLiteral("mission_id"), missionId}};
    QString link = GetUrl().getRequestWithUrL(url, &params);
    // The signed pairs follow the URL after a "?"; a URL that has a query of its own already
    // takes them after a "&".
    const QString head = GetUrl::escapeUrl(url) + QLatin1Char('?');
    if (parsed.hasQuery() && link.startsWith(head))
        link[head.size() - 1] = QLatin1Char('&');
    return link;
}

int shareScene(int buttonTag)
{
    // Tag 101 and every other tag than 202 share to a chat.
    return buttonTag == 202 ? WebpageShare::kSceneTimeline : WebpageShare::kSceneSession;
}

}  // namespace Task_DetailsLogic
