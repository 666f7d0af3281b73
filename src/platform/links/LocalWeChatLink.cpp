#include "platform/links/LocalWeChatLink.h"

#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/links/LinkUrls.h"

bool LocalWeChatLink::sendPayRequest(const PayReq&)
{
    return answerLater(WeChatResponse::Kind::Pay);
}

bool LocalWeChatLink::sendShare(const WebpageShare&)
{
    return answerLater(WeChatResponse::Kind::Share);
}

bool LocalWeChatLink::answerLater(WeChatResponse::Kind kind)
{
    if (!isRegistered() || !m_openUrl)
        return false;
    env::scheduler().main([openUrl = m_openUrl, url = LinkUrls::weChatUrl(appId(), kind, m_answer)] {
        openUrl(url);
    });
    return true;
}
