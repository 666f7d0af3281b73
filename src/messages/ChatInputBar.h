#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ColorView.h"
#include "platform/ui/TextView.h"

#include <functional>

// The chat's input bar (W x 50, "#d9d9d9"): "常用语", the input (return key "Send"), the emoji
// button ("expression", "keyboard" while selected), the picture button ("newsAdd") and the
// "发送" button in its place, hidden until the emoji panel shows it.
class ChatInputBar : public ColorView {
public:
    static constexpr int kHeight = 50;

    struct Actions {
        std::function<void()> commonReplies;
        std::function<void()> emoji;
        std::function<void()> pictures;
        std::function<void()> send;
    };

    ChatInputBar(int W, Actions actions, QWidget* parent);

    Button* normalTextBtn() const { return m_normalTextBtn; }
    TextView* mainTextView() const { return m_mainTextView; }
    Button* emojiButton() const { return m_emojiButton; }
    Button* sendPic() const { return m_sendPic; }
    Button* sendText() const { return m_sendText; }

private:
    Button* m_normalTextBtn;
    TextView* m_mainTextView;
    Button* m_emojiButton;
    Button* m_sendPic;
    Button* m_sendText;
};
