#pragma once

#include <QImage>
#include <QString>

// What goes to WeChat and what comes back from it.

// A payment the merchant server has prepared; every field is as the server gave it, but the
// open id, which carries this application's id.
struct PayReq {
    QString openID;
    QString partnerId;
    QString prepayId;
    QString nonceStr;
    quint32 timeStamp = 0;
    QString package = QStringLiteral("Sign=WXPay");
    QString sign;
};

// A web page shared to a chat or to the user's moments.
struct WebpageShare {
    static constexpr int kSceneSession = 0;   // a chat
    static constexpr int kSceneTimeline = 1;  // the user's moments

    QString title;
    QString description;
    QImage thumbnail;
    QString url;
    int scene = kSceneSession;
};

// WeChat's answer when it hands the user back to the application.
struct WeChatResponse {
    enum class Kind { Pay, Share };

    static constexpr int kSuccess = 0;
    static constexpr int kCommonError = -1;
    static constexpr int kUserCancel = -2;

    Kind kind = Kind::Pay;
    int errCode = kSuccess;
    QString errStr;
};
