#pragma once

#include "platform/links/WeChatLink.h"

#include <functional>

// The WeChat of this machine: every request is answered a moment later by reopening the
// application with WeChat's answer URL through the application's URL entry. The answer is
// success unless set otherwise.
//
// Like WeChat itself, it checks a pay request first: its open id must be the registered
// application id, and its signature must match: the MD5 of the request's
// pairs (appid = the registered application id, noncestr, package, partnerid, prepayid,
// timestamp; empty ones left out), each followed by "&", then "key=" and the merchant API key
// of the settings ([wechat] api_key). A request that fails either check is answered with
// WeChatResponse::kCommonError, whatever answer is set.
//
// Like WeChat's servers, it tells the merchant of every payment made: the notice callback gets
// the pay request's prepay id.
// With a confirmation set, the person decides instead: a well-signed pay request is answered
// with success when they pay and WeChatResponse::kUserCancel when they cancel.
class LocalWeChatLink final : public WeChatLink {
public:
    using OpenUrl = std::function<void(const QString& url)>;
    // Asks whether to pay; calls `decide` once with the answer.
    using Confirm = std::function<void(std::function<void(bool pay)> decide)>;

    // The application's URL entry, where WeChat's answers arrive.
    void setOpenUrl(OpenUrl openUrl) { m_openUrl = std::move(openUrl); }
    // The code every well-signed request is answered with (WeChatResponse::kSuccess,
    // kUserCancel...).
    void setAnswer(int code) { m_answer = code; }
    int answer() const { return m_answer; }
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    // Called with the prepay id of each payment made.
    using Notice = std::function<void(const QString& prepayId)>;
    void setNotice(Notice notice) { m_notice = std::move(notice); }

    bool sendPayRequest(const PayReq& request) override;
    bool sendShare(const WebpageShare& share) override;

private:
    bool signatureMatches(const PayReq& request) const;
    bool answerLater(WeChatResponse::Kind kind, int code);

    OpenUrl m_openUrl;
    Confirm m_confirm;
    Notice m_notice;
    int m_answer = WeChatResponse::kSuccess;
};
