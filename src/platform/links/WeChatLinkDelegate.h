#pragma once

#include "platform/links/WeChatMessages.h"

// Receives WeChat's answers when WeChat hands the user back to the application.
class WeChatLinkDelegate {
public:
    virtual ~WeChatLinkDelegate() = default;
    virtual void onResp(const WeChatResponse& response) = 0;
};
