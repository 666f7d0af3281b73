#pragma once

#include "models/missions/SUREModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QFont>
#include <QSizeF>
#include <QString>

// The row of one taker on the takers screens: the round avatar with the real-name badge, the
// name, sex and age, the taking and completion times, and at the right a mark with the state
// text under it. What the mark is belongs to each screen's own row.
class TakerTableViewCell : public TableViewCell {
public:
    static constexpr double kHeight = 76.5;
    static constexpr double kMarkSize = 26.5;
    static constexpr double kMarkRight = 17;

    // The size the text takes in the font, laid out within the width and a height of 10000.
    static QSizeF sizeWithText(const QString& text, const QFont& font, double maxW);
    // The font size of the two time texts on a screen of this width: 9 at exactly 320, else 10.
    static int timeFontSize(int screenWidth);

    // Keeps the record, fills the views (the avatar from prefix + key + suffix) and lays them
    // out.
    void config(const SUREModel& model, const QString& qiniuUrl, const QString& bigUrl);

    const SUREModel& model() const { return m_model; }
    bool is_selsect() const { return m_is_selsect; }
    // "0" for an unfinished taker, "1" for a finished one.
    QString is_WC() const { return m_is_WC; }
    int i() const { return m_i; }

    ImageView* headerimage() const { return m_headerimage; }
    ImageView* vip() const { return m_vip; }
    Label* nameLable() const { return m_nameLable; }
    ImageView* SEXimage() const { return m_SEXimage; }
    Label* AgeLable() const { return m_AgeLable; }
    Label* QDTimeLable() const { return m_QDTimeLable; }
    Label* WCTimeLable() const { return m_WCTimeLable; }
    Label* CompleteLable() const { return m_CompleteLable; }

    void layoutSubviews() override;

protected:
    // `markTop`: how far the mark stands from the row's top.
    TakerTableViewCell(const QString& reuseIdentifier, double markTop);

    // Shows the mark and the state text for the record kept, ticked or not.
    virtual void showMark() = 0;
    // Puts the mark in its frame at the row's right.
    virtual void placeMark(const QRect& frame) = 0;
    void setSelectedFlag(bool selected) { m_is_selsect = selected; }

private:
    void SD_LAYOUT();

    double m_markTop;
    SUREModel m_model;
    bool m_is_selsect = false;
    QString m_is_WC;
    int m_i;

    ImageView* m_headerimage;
    ImageView* m_vip;
    Label* m_nameLable;
    ImageView* m_SEXimage;
    Label* m_AgeLable;
    Label* m_QDTimeLable;
    Label* m_WCTimeLable;
    Label* m_CompleteLable;
    QWidget* m_bottomLine;
};
