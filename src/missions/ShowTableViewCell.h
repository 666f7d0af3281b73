#pragma once

#include "models/missions/DANModel.h"
#include "models/missions/DOUModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <QColor>
#include <QList>
#include <QPointer>

#include <functional>

// One mission of the management list on a white card: the coloured badge, the description,
// the target school (and, for a multi-taker mission, the takers so far over the places), a
// line, the money and the creation time, and the actions that the mission's state allows.
class ShowTableViewCell : public TableViewCell {
public:
    static constexpr double kHeight = 146.5;
    static constexpr int kDeleteTag = 100;      // "删除"
    static constexpr int kGoOnTag = 100001;     // "继续支付"
    static constexpr int kSureTag = 100002;     // "确定完成"

    // What a row of a page shows: the buttons by tag, right to left, and whether the ribbon
    // "等待支付" shows.
    struct Actions {
        QList<int> buttons;
        bool ribbon = false;
    };
    static Actions actionsFor(int status, const QString& payStatus);

    // The badge colour: the server's colour when it is "#" and six hexadecimal digits, else
    // the grey text colour.
    static QColor badgeColor(const QString& text);

    explicit ShowTableViewCell(const QString& reuseIdentifier = QStringLiteral("cell"));

    // A single-taker row (`code` 0) or a multi-taker row (`code` 1) of a page of the given
    // status; both lay the row out again.
    void config(const DANModel& model, int type);
    void con(const DOUModel& model, int type);

    // The buttons' action: the callback of the button's tag; other tags do nothing.
    void btn(int tag);

    int code() const { return m_code; }
    int type() const { return m_type; }
    QString paytus() const { return m_paytus; }

    std::function<void()> delectback;
    std::function<void()> goonback;
    std::function<void()> sureback;

    QWidget* BG() const { return m_BG; }
    Label* LXlable() const { return m_LXlable; }
    Label* titleLable() const { return m_titleLable; }
    Label* addressLable() const { return m_addressLable; }
    Label* CYLable() const { return m_CYLable; }
    Label* moneyLable() const { return m_moneyLable; }
    Label* timeLable() const { return m_timeLable; }
    Button* deleatBtn() const { return m_deleatBtn; }
    Button* GoonBtn() const { return m_GoonBtn; }
    Button* sure() const { return m_sure; }
    ImageView* imagview() const { return m_imagview; }

    void layoutSubviews() override;

private:
    void creatUI();
    void fill(const ManagedMission& mission, int code, int type);
    Button* makeButton(const QString& title, int tag);
    // Places every view for the present width (the card fills the row below a 9-point gap).
    void SDlayout();

    int m_code = 0;
    int m_type = 0;
    QString m_paytus;

    QWidget* m_BG = nullptr;
    Label* m_LXlable = nullptr;
    Label* m_titleLable = nullptr;
    ImageView* m_address = nullptr;
    Label* m_addressLable = nullptr;
    ImageView* m_CYimage = nullptr;
    Label* m_CYLable = nullptr;
    QWidget* m_line = nullptr;
    ImageView* m_money = nullptr;
    Label* m_moneyLable = nullptr;
    ImageView* m_time = nullptr;
    Label* m_timeLable = nullptr;
    Button* m_deleatBtn = nullptr;
    Button* m_GoonBtn = nullptr;
    Button* m_sure = nullptr;
    ImageView* m_imagview = nullptr;
    Label* m_DDlable = nullptr;
};
