#pragma once

#include "models/missions/MakeSureTagertsModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QString>
#include <QStringList>

#include <array>

// One mission in progress on the confirmation screen: the tick, the description, up to three
// thumbnails and the publishing and taking times. A record whose `pic_url` is the empty text
// gets a short row without the thumbnails' band.
class MakeSureCell : public TableViewCell {
public:
    static inline const QString kReuseIdentifier = QStringLiteral("MakeSureCell");
    static constexpr double kShortHeight = 100;
    static constexpr double kPictureHeight = 166;
    static constexpr int kThumbnailWidth = 132;
    static constexpr int kThumbnailHeight = 104;

    MakeSureCell();

    // The row height a record takes.
    static double heightForModel(const MakeSureTagertsModel& model);
    // The thumbnail URLs of the first three keys, in order (fewer when there are fewer keys).
    static QStringList thumbnailUrls(const MakeSureTagertsModel& model);

    // Keeps the record, sets the texts and starts loading the thumbnails.
    void cellWithModel(const MakeSureTagertsModel& model);
    const MakeSureTagertsModel& model() const { return m_model; }

    // Shows "select_p" for the selected row, "select_n" otherwise.
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    // The picture the tick shows: "select_p" or "select_n".
    QString tickImageName() const { return m_tickImageName; }

    Button* selectOrNotBtn() const { return m_selectOrNotBtn; }
    Label* mission_describe() const { return m_mission_describe; }
    Label* creat_time() const { return m_creat_time; }
    Label* take_time() const { return m_take_time; }
    ImageView* image(int index) const { return m_images.at(std::size_t(index)); }
    // The URLs the thumbnails were asked from (empty for a place without a key).
    QStringList loadedUrls() const { return m_urls; }

    void layoutSubviews() override;

private:
    MakeSureTagertsModel m_model;
    bool m_chosen = false;
    QString m_tickImageName;
    QStringList m_urls;
    Button* m_selectOrNotBtn;
    Label* m_mission_describe;
    Label* m_creat_time;
    Label* m_take_time;
    std::array<ImageView*, 3> m_images{};
};
