#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The mission detail's rules that need no window: texts, the state block, the comment area's
// height, the share link.
namespace Task_DetailsLogic {

// The comment field's hint, which counts as no text.
inline constexpr const char* kCommentHint = "输入评论信息";

// A server text read as a whole number; 0 when it holds none.
qint64 wholeNumber(const QString& text);

// "N分钟前" up to 59 minutes, "N小时前" up to 1439, then "N天前"; whole hours and days.
QString relativeTime(qint64 minutes);

// The distance in kilometres between (latitude1, longitude1) and (latitude2, longitude2).
double distanceBetweenOrderBy(double latitude1, double latitude2, double longitude1, double longitude2);
// "%0.2fkm" from the phone to the mission; the empty text when either position is unknown.
QString distanceText(std::optional<double> phoneLatitude, std::optional<double> phoneLongitude,
                     std::optional<double> missionLatitude, std::optional<double> missionLongitude);

// The picture keys of a text joined with ","; no empty keys.
QStringList pictureKeys(const QString& joined);

// How the price block shows a mission's state.
struct StatusLook {
    enum class Button { None, Background, Picture };
    QString text;         // "待抢单", "进行中", "已完成" or empty
    QString picture;      // the button's picture, empty for none
    Button button = Button::None;
    bool taker = false;   // the taker's card replaces the view count
};
StatusLook statusLook(const QString& missionStatus);

// Whether the sign-up button reads "已满人": the joined and the maximum number, each read as a
// whole number, are equal.
bool isSignUpFull(const QString& joinedNumber, const QString& maxJoinNumber);

// Whether a like answer says the session is over: only an "is_login" that is there and reads
// 0. A like answer without one says nothing about the session.
bool likeSessionExpired(const QJsonObject& answer);

// A like count one higher; a count that is not a number counts as 0.
QString raisedLikeCount(const QString& like);

// Whether the comment field's text is nothing to send: the hint, or only spaces and tabs.
// Line breaks count as text.
bool isBlankComment(const QString& text);

// The comment area without comments, from where it begins to the bar at the bottom, and the
// page's content height with it. It is at least 100 high, so that the page above always
// scrolls into view.
struct EmptyArea {
    double height = 0.0;
    double contentHeight = 0.0;
};
EmptyArea emptyCommentArea(double screenHeight, double commentheight);

// The share link: `url` signed with the mission's id alone, the pairs joined to a query the
// URL already has with "&"; the empty text when `url` is not an http or https URL with a host.
QString shareLink(const QString& url, const QString& missionId);
// WeChat's scene for a share button: the timeline for tag 202, else a chat.
int shareScene(int buttonTag);

}  // namespace Task_DetailsLogic
