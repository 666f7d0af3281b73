#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class CameraPicker;
class PhotoPicker;
class PictureUploadBox;
class SendPrivateMessagesViewController;

// Picture messages of the chat: the picture panel with the album and the camera, the camera
// permission, the network check before the upload, the upload box, and the hand-over of the
// stored keys to the chat's send (one picture message whose content is the keys joined by ",").
// The picker, network and upload callbacks hold the chat weakly: once it is gone they do
// nothing.
class ChatPictureMessages {
public:
    static constexpr int kPanelHeight = 70;
    static constexpr int kMaximumPictures = 9;
    static constexpr int kAlbumTag = 100;
    static constexpr int kCameraTag = 101;
    static constexpr double kFailureToastSeconds = 1.0;

    explicit ChatPictureMessages(SendPrivateMessagesViewController& chat);
    ~ChatPictureMessages();

    // The picture panel is up.
    bool bottomCreate() const { return m_bottomCreate; }
    QWidget* selctVIew() const { return m_selctVIew.data(); }
    // The upload box is up.
    bool isBoxUp() const { return m_box != nullptr; }
    PictureUploadBox* box() const { return m_box.get(); }

    // The picture button: raises the panel (nothing when it is up already).
    void getPic();
    // The panel's icons: the album (100) or the camera (101), the camera after its permission.
    void tapclick(int tag);
    void selectPic();
    void takePhoto();
    // Shows the upload box for `count` pictures, unless one is up already.
    void createProgress(qint64 count);
    // The upload failed: the box says so, the failure toast runs, then the box goes.
    void uploadfail();
    // Takes the panel away and clears its flag.
    void removePanel();
    // Clears the flag and hands the panel over to the caller, which takes it away.
    QWidget* takePanel();

private:
    std::weak_ptr<SendPrivateMessagesViewController> chat() const;
    // Acts on the first network report from now: not reachable ends the upload before it
    // starts; anything else starts it.
    void whenReachable(std::function<void()> upload);
    void uploadPictures(const QList<QImage>& pictures);
    void uploadPhoto(const QImage& photo);
    void boxFadesOut();
    void askForCameraSettings();

    SendPrivateMessagesViewController& m_chat;
    bool m_bottomCreate = false;
    QPointer<QWidget> m_selctVIew;
    std::unique_ptr<PictureUploadBox> m_box;
    std::shared_ptr<PhotoPicker> m_photoPicker;
    std::shared_ptr<CameraPicker> m_pickerImage;
};
