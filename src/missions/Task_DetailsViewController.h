#pragma once

#include "models/missions/commentModel.h"
#include "models/missions/getTask.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Spinner.h"
#include "platform/ui/TextView.h"
#include "shell/BaseviewController.h"

#include <QFont>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <memory>

class KeyboardAvoidance;

// One mission of the signed-in enterprise as the server describes it: publisher, time and
// distance, description and pictures, reward and state, the taker, who has commented, and
// under that the comments with their likes and the bar to write one. From here the pictures
// open in the viewer, the taker's and commenters' avatars open the chat, and the "more" menu
// reports the mission or shares it to WeChat.
class Task_DetailsViewController : public BaseviewController {
public:
    static inline const QString kClassName = QStringLiteral("Task_DetailsViewController");
    static inline const QString kChatScreen = QStringLiteral("SendPrivateMessagesViewController");
    static inline const QString kReportScreen = QStringLiteral("ReportViewController");

    Task_DetailsViewController();
    ~Task_DetailsViewController() override;

    // Set by the opener before the push; every request of the screen sends it.
    QString mission_id() const { return m_mission_id; }
    void setMission_id(const QString& missionId) { m_mission_id = missionId; }

    // The last successful detail answer; empty until then.
    const QJsonObject& responseObject() const { return m_responseObject; }
    const getTask& model() const { return m_model; }
    // The taker's certified name: the title of the taker's chat.
    QString grab() const { return m_grab; }
    // Where the comment area begins in the page; 0 until the page is built.
    double commentheight() const { return m_commentheight; }

    // The page, made on first use.
    ScrollView* mainView();
    Label* TimeLab() const { return m_TimeLab.data(); }
    Label* juli() const { return m_juli.data(); }
    Label* mainLab() const { return m_mainLab.data(); }
    ImageView* image1() const { return m_image1.data(); }
    ImageView* image2() const { return m_image2.data(); }
    ImageView* readImage() const { return m_readImage.data(); }
    Label* readLab() const { return m_readLab.data(); }
    QWidget* lastView() const { return m_lastView.data(); }
    Button* payButView() const { return m_payButView.data(); }
    // The state text of the price block.
    Label* stast() const { return m_stast.data(); }
    // The share panel while it is shown.
    QWidget* mengban() const { return m_mengban.data(); }

    const QList<commentModel>& commentArry() const { return m_commentArry; }
    QWidget* commentView() const { return m_commentView.data(); }
    ImageView* sofa() const { return m_sofa.data(); }
    Label* sofalabel() const { return m_sofalabel.data(); }
    TextView* textView() const { return m_textView.data(); }

    // The size a text takes in the font, wrapped at maxW, with no limit of height.
    static QSizeF sizeWithText(const QString& text, const QFont& font, double maxW);

    // ---- The detail and the page
    void LoadData();
    void shouYeJiaZai(const QJsonObject& answer);
    // The pictures' taps: the viewer at the first or the second picture.
    void event1();
    void event2();
    // The taker's avatar: the chat with the taker.
    void push();

    // ---- "More": report and share
    void butAction();
    void sharTowx();
    void removeMengban();
    void shareTOF(int buttonTag);

    // ---- Comments
    void getRequestcomment();
    void addTanleView();
    void sendcomment();
    void pushUserInfo(int index);

protected:
    void viewDidLoad() override;

private:
    struct PageBuilder;

    void didLoad(const QJsonObject& answer);
    void initRightBut();
    void openViewer(int index);
    void openChat(const QString& userId, const QString& title);
    void hideLoading();

    void sendCommentView();
    void configKeyBoardRespond();
    bool textViewShouldBeginEditing(TextView* view);
    bool textViewShouldChangeText(TextView* view, const QString& replacement);
    QWidget* setVIewWithModel(const commentModel& model, double y, int num);
    // A like button: the like of the comment at `index` counts at once, and is sent.
    void getLike(int index);
    // Shows the like picture, count and action of the comment at `index` as the list holds it.
    void showLike(int index);
    void didWriteComment(const QJsonObject& answer);
    void writeEnded();

    // Loads a remote picture into a view; the view keeps the URL it shows ("pictureUrl").
    static void loadPicture(ImageView* view, const QString& url);

    QString m_mission_id;
    QJsonObject m_responseObject;
    getTask m_model;
    QString m_grab;
    double m_commentheight = 0.0;

    QPointer<ScrollView> m_mainView;
    QPointer<Label> m_TimeLab;
    QPointer<Label> m_juli;
    QPointer<Label> m_mainLab;
    QPointer<ImageView> m_image1;
    QPointer<ImageView> m_image2;
    QPointer<ImageView> m_readImage;
    QPointer<Label> m_readLab;
    QPointer<QWidget> m_lastView;
    QPointer<Button> m_payButView;
    QPointer<Label> m_stast;
    QPointer<QWidget> m_mengban;
    QPointer<Spinner> m_loading;
    // The taker's user id, as the answer gives it.
    QString m_takerUserId;

    QList<commentModel> m_commentArry;
    QPointer<QWidget> m_commentView;
    QPointer<ImageView> m_sofa;
    QPointer<Label> m_sofalabel;
    QPointer<TextView> m_textView;
    QPointer<Spinner> m_sending;
    std::unique_ptr<KeyboardAvoidance> m_keyboardUtil;
    // The newest comment-list request; older answers are dropped.
    int m_commentGeneration = 0;
    // Which list `m_commentArry` is: a new one comes with each comment-list answer.
    int m_commentListVersion = 0;
    // The like button and count of each row shown, by the comment's index.
    struct LikeRow {
        QPointer<Button> button;
        QPointer<Label> count;
    };
    QList<LikeRow> m_likeRows;
    // A comment is being written: "发送" waits for its answer.
    bool m_writing = false;
};
