// What another program on this machine hands the client: a line on the URL entry's socket,
// read as the running client reads it, then the URL taken as the application takes opened
// URLs: an Alipay result when its host is "safepay", else a WeChat answer.
#include "FuzzBodies.h"

#include "app/UrlEntry.h"
#include "platform/links/AlipayLink.h"
#include "platform/links/WeChatLink.h"
#include "wallet/ZFViewController.h"

#include <QUrl>

namespace FuzzBodies {

namespace {

constexpr const char* kWeChatAppId = "wx0123456789abcdef";

// WeChat's side of the link: nothing is sent from here.
class SilentWeChatLink final : public WeChatLink {
public:
    bool sendPayRequest(const PayReq&) override { return false; }
    bool sendShare(const WebpageShare&) override { return false; }
};

class Answers final : public WeChatLinkDelegate {
public:
    void onResp(const WeChatResponse& response) override
    {
        ++count;
        last = response;
    }
    int count = 0;
    WeChatResponse last;
};

void open(const QUrl& url)
{
    if (url.host() == QLatin1String("safepay")) {
        AlipayLink alipay(QString::fromLatin1(AlipayLink::kDefaultScheme));
        int results = 0;
        alipay.payOrder(QStringLiteral("order"), alipay.scheme(), [&results](const QVariantMap& result) {
            ++results;
            ZFViewController::isPaid(result);
        });
        const bool taken = alipay.processOrderWithPaymentResult(url, {});
        check(results == (taken ? 1 : 0), "a taken Alipay result reaches the waiting payment once");
        check(!taken || url.scheme().compare(alipay.scheme(), Qt::CaseInsensitive) == 0,
              "only this application's scheme carries an Alipay result");
        return;
    }
    SilentWeChatLink weChat;
    weChat.registerApp(QString::fromLatin1(kWeChatAppId));
    Answers answers;
    const bool taken = weChat.handleOpenURL(url, &answers);
    check(answers.count == (taken ? 1 : 0), "a taken WeChat answer is told once");
    if (taken) {
        const QString host = url.host().toLower();
        check(answers.last.kind == (host == QLatin1String("pay") ? WeChatResponse::Kind::Pay : WeChatResponse::Kind::Share),
              "a WeChat answer is a payment's or a share's, as its host says");
    }
}

}  // namespace

void returnUrl(const QByteArray& input)
{
    const UrlEntry::Line line = UrlEntry::firstLine(input);
    check(line.length <= UrlEntry::kLongestUrl + 1, "a line is at most a URL and its end");
    check(line.length == 0 || input.at(line.length - 1) == '\n', "a line ends at its line end");
    check(!line.url.contains(QLatin1Char('\n')), "a URL is one line");
    if (line.length == 0 || line.url.isEmpty())
        return;
    open(QUrl(line.url));
}

}  // namespace FuzzBodies
