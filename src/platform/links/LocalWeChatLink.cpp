/*
 * Simulates the WeChat app for pay and share requests. sendPayRequest checks the open id and the
 * MD5 signature, then either asks the confirmation callback or uses the set answer code.
 * answerLater builds WeChat's answer URL and hands it to the URL entry on the main thread through
 * the scheduler, where WeChatLink::handleOpenURL picks it up. registerApp and setOpenUrl must both
 * be called first, or requests return false.
 */
#include "platform/links/LocalWeChatLink.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Settings.h"
#include "platform/links/LinkUrls.h"

#include <QCryptographicHash>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcWeChat, "quillora.wechat")
}  // namespace

bool LocalWeChatLink::sendPayRequest(const PayReq& request)
{
    // This is the only path that returns false. Refused requests still return true, because a
    // refusal is answered.
    if (!isRegistered() || !m_openUrl)
        return false;
    if (request.openID != appId()) {
        qCInfo(lcWeChat) << "pay request refused: its open id is not the registered application id";
        return answerLater(WeChatResponse::Kind::Pay, WeChatResponse::kCommonError);
    }
    if (!signatureMatches(request)) {
        qCInfo(lcWeChat) << "pay request refused: its signature does not match";
        return answerLater(WeChatResponse::Kind::Pay, WeChatResponse::kCommonError);
    }
    if (m_confirm) {
        // The callback captures copies rather than this, because the person may decide after this
        // call has returned.
        m_confirm([openUrl = m_openUrl, appId = appId(), notice = m_notice, prepayId = request.prepayId](bool pay) {
            if (pay && notice)
                notice(prepayId);
            const int code = pay ? WeChatResponse::kSuccess : WeChatResponse::kUserCancel;
            env::scheduler().main([openUrl, url = LinkUrls::weChatUrl(appId, WeChatResponse::Kind::Pay, code)] {
                openUrl(url);
            });
        });
        return true;
    }
    // The notice runs synchronously, before the answer is scheduled.
    if (m_answer == WeChatResponse::kSuccess && m_notice)
        m_notice(request.prepayId);
    return answerLater(WeChatResponse::Kind::Pay, m_answer);
}

bool LocalWeChatLink::sendShare(const WebpageShare&)
{
    return answerLater(WeChatResponse::Kind::Share, m_answer);
}

bool LocalWeChatLink::signatureMatches(const PayReq& request) const
{
    const QString apiKey = env::settings().string(QStringLiteral("wechat/api_key"));
    // An empty API key or an empty sign always counts as a mismatch.
    if (apiKey.isEmpty() || request.sign.isEmpty())
        return false;
    // The pay request's fields by name, in ascending order of the names.
    const std::pair<const char*, QString> pairs[] = {
        {"appid", appId()},
        {"noncestr", request.nonceStr},
        {"package", request.package},
        {"partnerid", request.partnerId},
        {"prepayid", request.prepayId},
        {"timestamp", QString::number(request.timeStamp)},
    };
    QByteArray text;
    // Example: noncestr n, package Sign=WXPay, partnerid q, prepayid p and timestamp 0 build
    // appid=<id>&noncestr=n&package=Sign=WXPay&partnerid=q&prepayid=p&timestamp=0&key=<key>. A
    // zero timestamp is the text "0", which is not empty, so it is kept.
    for (const auto& [name, value] : pairs) {
        if (!value.isEmpty())
            text += QByteArray(name) + '=' + value.toUtf8() + '&';
    }
    text += "key=" + apiKey.toUtf8();
    // toHex gives lowercase hex and the comparison is case-sensitive, so an uppercase sign does
    // not match.
    const QByteArray expected = QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
    // This wipes the copy of the API key held in text.
    text.fill('\0');
    return request.sign.toLatin1() == expected;
}

bool LocalWeChatLink::answerLater(WeChatResponse::Kind kind, int code)
{
    // The check is repeated here because sendShare reaches this method without passing through
    // sendPayRequest's check.
    if (!isRegistered() || !m_openUrl)
        return false;
    env::scheduler().main([openUrl = m_openUrl, url = LinkUrls::weChatUrl(appId(), kind, code)] {
        openUrl(url);
    });
    return true;
}
