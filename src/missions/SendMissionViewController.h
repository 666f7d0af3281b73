#pragma once

#include "missions/SendMissionPictureStrip.h"
#include "missions/SendMissionRules.h"
#include "models/missions/SchoolModel.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "shell/BaseviewController.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class Button;
class CameraPicker;
class KeyboardAvoidance;
class PhotoPicker;
struct HttpError;

// Composing a mission of a kind (1 single-taker, 2 multi-taker, 3 multi-taker with a web link)
// and type: a description, up to four pictures, the target schools, the commission per taker,
// the places per school (kinds 2 and 3) and the web link (kind 3). The bar at the bottom shows
// the total; "立即支付" checks the inputs, uploads the pictures, publishes the mission and opens
// the payment screen with the total and the new mission's id.
//
// One publication at a time: from the tap that starts one until its upload or request ends,
// further taps on "立即支付" and on the rows of the form do nothing.
class SendMissionViewController : public BaseviewController, private TableViewDataSource, private TableViewDelegate {
public:
    static constexpr int kPhotoLimit = 4;
    enum StepperTag { CommissionMinus = 15, CommissionPlus = 16, PlacesMinus = 17, PlacesPlus = 18 };

    SendMissionViewController();
    ~SendMissionViewController() override;

    // Set by the type screen before the push.
    QString missionTypeID() const { return m_missionTypeID; }
    void setMissionTypeID(const QString& id) { m_missionTypeID = id; }
    QString missionTypeText() const { return m_missionTypeText; }
    void setMissionTypeText(const QString& text) { m_missionTypeText = text; }
    int missionType() const { return m_missionType; }
    void setMissionType(int kind) { m_missionType = kind; }

    TableView* tableview() const { return m_tableview.data(); }
    TextView* describeTextView() const { return m_describeTextView.data(); }
    TextField* moneyTextFiled() const { return m_moneyTextFiled.data(); }
    TextField* peopleTextFiled() const { return m_peopleTextFiled.data(); }
    TextField* WebLink() const { return m_webLink.data(); }
    Label* schoolLabel() const { return m_schoolLabel.data(); }
    AttributedLabel* moneyLabelTotal() const { return m_moneyLabelTotal.data(); }
    SendMissionPictureStrip* picView() const { return m_picView.data(); }
    const QList<QImage>& photos() const { return m_photos; }
    const QList<SchoolModel>& schoolArray() const { return m_schoolArray; }
    // The total last computed, in cents; none when it could not be counted.
    std::optional<qint64> money() const { return m_money; }
    bool isPublishing() const { return m_publishing; }

    // The rows of the form for the kind, and the row of each part.
    int rowCount() const;
    int placesRow() const { return kind() >= 2 ? 5 : -1; }
    int webLinkRow() const { return kind() == 3 ? 6 : -1; }
    int noticeRow() const { return kind() + 4; }

    // Recomputes the total and shows it.
    void countMoney();
    // A stepper button.
    void stepperTapped(int tag);
    // Row 3: the school chooser.
    void chooseSchool();
    // The chooser handed its list back.
    void schoolsChosen(const QList<SchoolModel>& schools);
    // The add button: "拍照", "图库".
    void addPhoto();
    void takePhoto();
    void pickPhotos();
    void addPhotos(const QList<QImage>& pictures);
    void deletePhoto(int index);
    // "立即支付".
    void publish();
    // Sends the mission with the stored picture keys.
    void sendMission(const QStringList& pictureKeys);

protected:
    void viewDidLoad() override;

private:
    // TableViewDataSource, TableViewDelegate.
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    int kind() const { return SendMissionRules::normalKind(m_missionType); }
    SendMissionRules::Draft draft() const;
    QStringList schoolIds() const;
    void buildInputs();
    void buildTable();
    void buildBottomBar();
    TableViewCell* makeCell(int row);
    void addStepper(TableViewCell* cell, TextField* field, const QString& unit, int minusTag, int plusTag);
    void showTotal();
    void openCamera();
    void cameraDenied();
    void finishPublishing();
    void published(const QJsonObject& answer);
    void toast(const QString& text);

    QString m_missionTypeID;
    QString m_missionTypeText;
    int m_missionType = 1;

    QPointer<TableView> m_tableview;
    QPointer<TextView> m_describeTextView;
    QPointer<SendMissionPictureStrip> m_picView;
    QPointer<Label> m_schoolLabel;
    QPointer<TextField> m_moneyTextFiled;
    QPointer<TextField> m_peopleTextFiled;
    QPointer<TextField> m_webLink;
    QPointer<AttributedLabel> m_moneyLabelTotal;
    QList<QImage> m_photos;
    QList<SchoolModel> m_schoolArray;
    std::optional<qint64> m_money;
    bool m_publishing = false;
    // The mission as checked by the tap that started the publication under way.
    struct Publication {
        SendMissionRules::Draft draft;
        QStringList schoolIds;
    };
    std::optional<Publication> m_checked;
    // A line break typed into the description hides the keyboard once it is in the text.
    bool m_lineBreakTyped = false;

    std::unique_ptr<KeyboardAvoidance> m_keyboard;
    std::shared_ptr<PhotoPicker> m_photoPicker;
    std::shared_ptr<CameraPicker> m_cameraPicker;
};
