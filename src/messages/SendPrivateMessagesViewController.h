#pragma once

#include "messages/ChatInputBar.h"
#include "messages/ChatRows.h"
#include "messages/EmojiPanel.h"
#include "messages/PanelMotion.h"
#include "models/messages/ChatRecordModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class ChatCommonReplies;
class ChatPictureMessages;
class KeyboardAvoidance;
class RemoteImageLoader;
class ShowMyReplyView;

// The private conversation with one user (a student): the records, newest at the bottom, older
// pages on a pull-down; text, emoji and picture messages; the saved common replies; the
// completion confirmation, the user's profile, the report and the black list.
//
// Records are fetched when the screen opens, after every successful send and, older pages, on
// the pull-down. Every records request carries the generation of the newest-page load it
// belongs to: an answer that a later load has overtaken is dropped (and still ends the pull).
// The page counter moves only when a page arrives. A text send takes no second send until it
// is answered; the input is emptied after it only if it still holds the text that was sent.
class SendPrivateMessagesViewController : public BaseviewController,
                                          private TableViewDataSource,
                                          private TableViewDelegate {
public:
    static constexpr int kBarHeight = ChatInputBar::kHeight;
    static constexpr const char* kRecordsPath = "v3/msg/get_private_msg";
    static constexpr const char* kSendPath = "v3/msg/send_msg_to";
    static constexpr const char* kBlackListPath = "v3/msg/add_to_black_list";

    SendPrivateMessagesViewController();
    ~SendPrivateMessagesViewController() override;

    // Set by the opener before the push.
    QString user_id() const { return m_user_id; }
    void setUser_id(const QString& userId) { m_user_id = userId; }

    qint64 page() const { return m_page; }
    const QList<ChatRecordModel>& mainArray() const { return m_mainArray; }
    // The table's rows (a picture message of several keys has a row per key).
    const QList<ChatRow>& rows() const { return m_rows; }
    // The other user's avatar thumbnail, from the last of their rows that was built.
    QString userPic() const { return m_userPic; }

    TableView* tableView() const { return m_tableView.data(); }
    QWidget* boom() const { return m_boom.data(); }
    Button* normalTextBtn() const { return m_normalTextBtn.data(); }
    TextView* mainTextView() const { return m_mainTextView.data(); }
    Button* emojiButton() const { return m_emojiButton.data(); }
    Button* sendPic() const { return m_sendPic.data(); }
    Button* sendText() const { return m_sendText.data(); }
    ImageView* picImageView() const { return m_picImageView.data(); }
    EmojiPanel* emojiview() const { return m_emojiview.data(); }
    QWidget* hide() const { return m_hide.data(); }
    QWidget* hide1() const { return m_hide1.data(); }
    ShowMyReplyView* replyView() const;
    ChatPictureMessages& pictures() const { return *m_pictures; }
    bool bottomCreate() const;
    bool createProgress() const;

    // ---- Records
    // The newest page, replacing the list, scrolled to its end.
    void getNetRecord();
    // The refresh header's action: the page after the last one that arrived, put in front.
    void loadNewData();

    // ---- Sending
    // Type "0" sends the input's text; type "1" the given picture keys.
    void sendcommentWithType(const QString& type, const QString& content = {});
    // After a successful send: the newest page again; for pictures the "发送成功" toast.
    void sendTure(const QString& type);
    bool isSendingText() const { return m_sendingText; }

    // ---- Header and menu
    void finishTask();     // "完成任务"
    void showMoreMenu();   // the right bar button
    void report();         // "举报"
    void addToBlackList(); // "添加到黑名单"; nothing more while its answer is on its way
    bool isAddingToBlackList() const { return m_addingToBlackList; }
    void openProfile();    // the other user's avatar
    void imageClick(int row);

    // ---- Emoji (the emoji button, its keys and delete keys)
    void emoji();
    void getEmojiview();
    void biaoqingClick(int number);
    void rebackTextView();

    // ---- Common replies
    void setNormalText();
    void addNormalTextDetail();
    void getDataWithView(ShowMyReplyView* view);
    // The question before a saved reply is deleted, then the deletion.
    void deleteNormalText(const QString& replyId);

    // ---- The input bar and table between the keyboard and the panels
    static constexpr double kPanelMotionSeconds = 0.3;
    // The table's frame while nothing is raised: (0, 64, W, H - 113).
    QRect restingTableFrame() const;
    void leaveFirstTableFrame();
    // Raises a panel (the emoji or the picture panel, placed just below the screen) in 0.3 s
    // to the screen's bottom; the bar comes to sit on it and the table's bottom on the bar.
    void placeOverPanel(QWidget* panel);
    // The bar and the table at rest at once (a motion still running ends first).
    void placeAtRest();
    bool isPanelMoving() const { return m_motion.isRunning(); }
    void removeEmojiPanel();
    // The network-failure toast over the screen, for 2 seconds.
    void showNetworkFailure();
    // For callbacks that hold the screen weakly.
    std::weak_ptr<SendPrivateMessagesViewController> weakSelf();

protected:
    void viewDidLoad() override;

private:
    // TableViewDataSource, TableViewDelegate.
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void buildTableAndInputBar();
    void buildHeader();
    void setRecords(const QList<ChatRecordModel>& records);
    void scrollToEnd();
    void requestRecords(qint64 page, std::function<void(const QJsonObject&)> answered, std::function<void()> failed);
    void inputBeganEditing();
    bool inputShouldChange(const QString& replacement);
    void rowTapped();
    RemoteImageLoader& loader();
    std::shared_ptr<SendPrivateMessagesViewController> self();

    QString m_user_id;
    qint64 m_page = 0;
    // Raised by every newest-page load; records answers of an older generation are dropped.
    quint64 m_generation = 0;
    QList<ChatRecordModel> m_mainArray;
    QList<ChatRow> m_rows;
    QString m_userPic;
    bool m_sendingText = false;
    bool m_addingToBlackList = false;

    QPointer<TableView> m_tableView;
    QPointer<QWidget> m_boom;
    QPointer<Button> m_normalTextBtn;
    QPointer<TextView> m_mainTextView;
    QPointer<Button> m_emojiButton;
    QPointer<Button> m_sendPic;
    QPointer<Button> m_sendText;
    QPointer<QWidget> m_header;
    QPointer<ImageView> m_picImageView;
    QPointer<EmojiPanel> m_emojiview;
    QPointer<QWidget> m_hide;
    QPointer<QWidget> m_hide1;
    std::unique_ptr<ChatPictureMessages> m_pictures;
    std::unique_ptr<ChatCommonReplies> m_replies;
    std::unique_ptr<KeyboardAvoidance> m_keyboardAvoidance;
    PanelMotion m_motion;
    std::shared_ptr<RemoteImageLoader> m_loader;
};
