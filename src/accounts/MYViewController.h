#pragma once

#include "accounts/SubmissionGate.h"
#include "accounts/ChangeNameDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>

class CameraPicker;
class PhotoPicker;

// The profile editor "编辑资料": the avatar ("LOGO"), the enterprise name, the way to the
// password change, and signing out. A new avatar is picked from the photo library or taken
// with the camera, uploaded to the object store and then set on the account.
class MYViewController : public BaseviewController,
                         public ChangeNameDelegate,
                         private TableViewDataSource,
                         private TableViewDelegate {
public:
    MYViewController();
    ~MYViewController() override;

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }

    TableView* tableview() const { return m_tableview; }
    ImageView* headerImage() const { return m_headerImage; }
    Label* namelable() const { return m_namelable; }

    // ChangeNameDelegate: the name row shows the new name.
    void name(const QString& name) override;

    // The avatar's source sheet, the library picker, the camera (after its permission).
    void initWithChangeHead();
    void upPickFromCam();
    void upPickFromLoca();
    // Saves a picked picture (`picture` as shown, `data` as uploaded) as the new avatar.
    void saveImage(const QImage& picture, const QByteArray& data);
    // Signing out.
    void quck();

    static constexpr double kSaveDelay = 0.5;

protected:
    void viewDidLoad() override;

private:
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void creatUI();
    void openCamera();
    // What the picker on screen (library or camera) reports: either way it goes; a chosen
    // picture's edited form is saved.
    struct PickerCallbacks {
        std::function<void(const QImage& original, const QImage& edited)> edited;
        std::function<void()> cancelled;
    };
    PickerCallbacks pickerCallbacks();
    // A picture came back from a picker: it is saved half a second later.
    void picked(const QImage& edited);
    void setAvatar(const QString& key, const QImage& picture);

    QString m_name;
    QString m_url;
    QPointer<TableView> m_tableview;
    QPointer<ImageView> m_headerImage;
    QPointer<Label> m_namelable;
    // The avatar the server accepted in this screen, shown in place of `url` from then on.
    QPixmap m_savedAvatar;
    // The picker on screen while a picture is chosen.
    std::shared_ptr<PhotoPicker> m_pickimage;
    std::shared_ptr<CameraPicker> m_camera;
    SubmissionGate m_gate;
};
