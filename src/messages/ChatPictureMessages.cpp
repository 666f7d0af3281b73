/*
 * Runs the chat's picture messages: getPic raises a panel with an album icon and a camera icon,
 * tapclick sends a tap to the photo picker or, once the camera permission allows it, to the camera
 * picker, and each picker's result goes through createProgress and then whenReachable before the
 * upload starts. A finished upload fades the box out and hands the stored key, or the keys joined
 * by ",", to the chat's sendcommentWithType as one message of type "1". A failed upload shows the
 * failure toast and then drops the box. m_bottomCreate and m_selctVIew together track the panel,
 * and m_box is the one upload box that may be up; deferred callbacks check the chat's weak self
 * before they touch anything.
 */
#include "messages/ChatPictureMessages.h"

#include "messages/ChatRows.h"
#include "messages/PictureUploadBox.h"
#include "messages/SendPrivateMessagesViewController.h"
#include "platform/core/Environment.h"
#include "platform/core/Scheduler.h"
#include "platform/device/CameraPermission.h"
#include "platform/device/CameraPicker.h"
#include "platform/device/PhotoPicker.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ColorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/TapGesture.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/UploadImageTool.h"

namespace {
const char* const kFailureToast = "图片上传失败，请检查网络设置";
}  // namespace

// m_chat is a plain reference, so this object must not outlive the chat; anything that runs later
// goes through chat() and checks that the weak pointer still locks.
ChatPictureMessages::ChatPictureMessages(SendPrivateMessagesViewController& chat)
    : m_chat(chat)
{
}

ChatPictureMessages::~ChatPictureMessages() = default;

std::weak_ptr<SendPrivateMessagesViewController> ChatPictureMessages::chat() const
{
    return m_chat.weakSelf();
}

// ---- The panel

void ChatPictureMessages::getPic()
{
    // The emoji panel and the keyboard go away on every tap of the picture button, even when the
    // picture panel is already up and nothing else happens.
    m_chat.removeEmojiPanel();
    if (TextView* input = m_chat.mainTextView())
        input->resignFirstResponder();
    if (m_bottomCreate)
        return;
    m_bottomCreate = true;

    const QSize screen = Window::screenSize();
    // The panel is created with its top at the screen's height, which is just below the visible
    // screen; placing it is left to the chat's placeOverPanel.
    auto* panel = new ColorView(Qt::white, QRect(0, screen.height(), screen.width(), kPanelHeight), m_chat.view());
    panel->setObjectName(QStringLiteral("picturePanel"));
    panel->setHoldsPresses(true);
    const struct {
        const char* image;
        int x;
        int tag;
    } icons[] = {{"newsPicture", 10, kAlbumTag}, {"newsCamera", 80, kCameraTag}};
    for (const auto& icon : icons) {
        auto* view = new ImageView(panel);
        view->setObjectName(QString::fromLatin1(icon.image));
        view->setGeometry(icon.x, 10, 44, 38);
        view->setContentMode(ImageView::ContentMode::AspectFit);
        view->setImageNamed(QString::fromLatin1(icon.image));
        view->setUserInteractionEnabled(true);
        new TapGesture(view, [this, tag = icon.tag] { tapclick(tag); });
    }
    panel->show();
    panel->raise();
    // Because m_selctVIew is a QPointer, it becomes null by itself if the panel is deleted
    // anywhere else.
    m_selctVIew = panel;
    m_chat.placeOverPanel(panel);
}

// This returns null when the panel was already deleted elsewhere; the flag is cleared in either
// case.
QWidget* ChatPictureMessages::takePanel()
{
    m_bottomCreate = false;
    QWidget* panel = m_selctVIew.data();
    m_selctVIew.clear();
    return panel;
}

void ChatPictureMessages::removePanel()
{
    // The flag is cleared even when there is no panel, so bottomCreate can never stay true without
    // a panel behind it.
    m_bottomCreate = false;
    if (!m_selctVIew)
        return;
    m_selctVIew->hide();
    // deleteLater rather than delete, so a tap that is still being handled inside the panel
    // finishes first.
    m_selctVIew->deleteLater();
    m_selctVIew.clear();
}

// ---- The roads

void ChatPictureMessages::tapclick(int tag)
{
    if (tag == kAlbumTag) {
        selectPic();
        return;
    }
    const auto permission = Environment::current().cameraPermission;
    // Without a camera permission object in the environment, a tap on the camera does nothing.
    if (!permission)
        return;
    const auto alive = chat();
    switch (permission->authorizationStatus()) {
    case CameraPermission::Status::NotDetermined:
        // The answer may come on another thread.
        permission->requestAccess([this, alive](bool granted) {
            // The permission answer is moved to the main loop before takePhoto runs, and nothing
            // happens if access was refused or the chat is gone by then.
            env::scheduler().main([this, alive, granted] {
                if (granted && alive.lock())
                    takePhoto();
            });
        });
        break;
    case CameraPermission::Status::Restricted:
    case CameraPermission::Status::Denied:
        // Restricted and Denied are handled the same way: on the next main-loop turn the alert
        // points the person to the system settings.
        env::scheduler().main([this, alive] {
            if (alive.lock())
                askForCameraSettings();
        });
        break;
    case CameraPermission::Status::Authorized:
        takePhoto();
        break;
    }
}

void ChatPictureMessages::askForCameraSettings()
{
    auto alert = AlertController::create(QStringLiteral("需要相机权限"), QStringLiteral("请在[设置]→[隐私]→[相机]开启权限"));
    alert->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
    alert->addAction(QStringLiteral("去开启"), AlertAction::Style::Default, [] {
        if (const auto permission = Environment::current().cameraPermission)
            permission->openApplicationSettings();
    });
    m_chat.presentViewController(alert, true);
}

void ChatPictureMessages::takePhoto()
{
    const auto& make = Environment::current().makeCameraPicker;
    // The picker is kept in a member so it stays alive while it is presented; a new camera tap
    // replaces the previous one.
    m_pickerImage = make ? make() : nullptr;
    if (!m_pickerImage)
        return;
    const auto alive = chat();
    m_pickerImage->present(
        m_chat.view(),
        [this, alive](const QImage& original, const QImage&) {
            if (!alive.lock())
                return;
            // The picture as shot, not the edited one.
            createProgress(1);
            // The box for one picture goes up before the network check, so a not-reachable answer
            // finds a box it can drop.
            whenReachable([this, original] { uploadPhoto(original); });
        },
        {});
}

void ChatPictureMessages::selectPic()
{
    const auto& make = Environment::current().makePhotoPicker;
    // The album picker lets the person choose at most kMaximumPictures, which is 9, pictures.
    m_photoPicker = make ? make(kMaximumPictures) : nullptr;
    if (!m_photoPicker)
        return;
    const auto alive = chat();
    m_photoPicker->present(
        m_chat.view(),
        [this, alive](const QList<QImage>& pictures) {
            // An empty selection shows no box and starts no upload.
            if (!alive.lock() || pictures.isEmpty())
                return;
            createProgress(pictures.size());
            whenReachable([this, pictures] { uploadPictures(pictures); });
        },
        {});
}

void ChatPictureMessages::whenReachable(std::function<void()> upload)
{
    const auto alive = chat();
    const auto reachability = Environment::current().reachability;
    if (!reachability) {
        // With no reachability object, the upload starts on the next main-loop turn without any
        // network check.
        env::scheduler().main([alive, upload = std::move(upload)] {
            if (alive.lock())
                upload();
        });
        return;
    }
    // The callback stays installed after it first runs; this shared flag makes every report after
    // the first one do nothing.
    auto answered = std::make_shared<bool>(false);
    reachability->setStatusCallback([this, alive, answered, upload = std::move(upload)](Reachability::Status status) {
        if (*answered)
            return;
        *answered = true;
        if (!alive.lock())
            return;
        if (status == Reachability::Status::NotReachable) {
            // The box is reset before uploadfail runs, so in this case uploadfail shows only the
            // toast and finds no box to mark as failed.
            m_box.reset();
            uploadfail();
            return;
        }
        env::scheduler().main([alive, upload] {
            if (alive.lock())
                upload();
        });
    });
    reachability->start();
}

// ---- The upload box

void ChatPictureMessages::createProgress(qint64 count)
{
    // Only one box exists at a time: while one is up, a second call is ignored and the box keeps
    // the count it was made with.
    if (m_box)
        return;
    m_box = std::make_unique<PictureUploadBox>(m_chat.view(), count);
}

void ChatPictureMessages::uploadPictures(const QList<QImage>& pictures)
{
    const auto alive = chat();
    UploadImageTool::uploadImages(
        pictures,
        [this, alive](float share) {
            if (alive.lock() && m_box)
                m_box->showShareStored(share);
        },
        [this, alive](const QStringList& keys) {
            auto screen = alive.lock();
            if (!screen)
                return;
            if (m_box)
                m_box->showSuccess(false);
            boxFadesOut();
            // All the album keys go out as one message; for example, the keys ["a", "b"] are sent
            // as "a,b", which ChatRows::pictureKeys later splits back into two rows.
            screen->sendcommentWithType(QStringLiteral("1"), ChatRows::joinedKeys(keys));
        },
        [this, alive] {
            if (alive.lock())
                uploadfail();
        });
}

void ChatPictureMessages::uploadPhoto(const QImage& photo)
{
    const auto alive = chat();
    UploadImageTool::uploadImage(
        photo,
        [this, alive](const QString&, float share) {
            if (alive.lock() && m_box)
                m_box->showBytesSent(share);
        },
        [this, alive](const QString& key) {
            if (!alive.lock())
                return;
            if (m_box)
                m_box->showSuccess(true);
            boxFadesOut();
            // The camera's key is sent on the next main-loop turn, whereas the album's keys are
            // sent directly inside the completion callback.
            env::scheduler().main([alive, key] {
                if (auto screen = alive.lock())
                    screen->sendcommentWithType(QStringLiteral("1"), key);
            });
        },
        [this, alive] {
            if (alive.lock())
                uploadfail();
        });
}

void ChatPictureMessages::boxFadesOut()
{
    if (!m_box)
        return;
    const auto alive = chat();
    // The raw pointer is captured so that the fade only drops this same box; a newer box made
    // before the fade ends survives it.
    PictureUploadBox* box = m_box.get();
    box->fadeOut([this, alive, box] {
        if (alive.lock() && m_box.get() == box)
            m_box.reset();
    });
}

void ChatPictureMessages::uploadfail()
{
    if (m_box)
        m_box->showFailure();
    const auto alive = chat();
    PictureUploadBox* box = m_box.get();
    // The toast's end drops the box only if it is still the box that failed, using the same check
    // as boxFadesOut.
    Toast::showText(m_chat.view(), QString::fromUtf8(kFailureToast), kFailureToastSeconds, [this, alive, box] {
        if (alive.lock() && m_box.get() == box)
            m_box.reset();
    });
}
