#pragma once

#include "platform/links/WeChatLink.h"

#include <QList>

// A WeChat link that keeps what was sent and answers nothing; a test brings the answer back
// through handleOpenURL (LinkUrls::weChatUrl builds it).
class FakeWeChatLink final : public WeChatLink {
public:
    bool sendPayRequest(const PayReq& request) override
    {
        payRequests.append(request);
        return accepts;
    }
    bool sendShare(const WebpageShare& share) override
    {
        shares.append(share);
        return accepts;
    }

    bool accepts = true;
    QList<PayReq> payRequests;
    QList<WebpageShare> shares;
};
