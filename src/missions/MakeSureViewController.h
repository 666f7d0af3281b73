#pragma once

#include "models/missions/MakeSureTagertsModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

// Confirming, from the chat, that the chat partner's work on one of the enterprise's missions
// is done: the missions the partner is doing now, one of which is chosen (the last row
// tapped) and confirmed with the single-taker or the multi-taker confirmation by its type.
//
// One confirmation at a time: while one is being answered, "确认完成" does nothing; after
// any answer it sends again.
class MakeSureViewController : public BaseviewController, private TableViewDataSource, private TableViewDelegate {
public:
    static inline const QString kNothingChosenText = QStringLiteral("请选择你要完成的订单");

    // A confirmation to send: the path below the base URL and its parameters (without the
    // session token).
    struct Confirmation {
        QString path;
        QVariantMap params;
    };

    MakeSureViewController();
    ~MakeSureViewController() override;

    // The chat partner, set by the chat before the push.
    QString user_id() const { return m_user_id; }
    void setUser_id(const QString& userId) { m_user_id = userId; }

    const QList<MakeSureTagertsModel>& dataMutArray() const { return m_dataMutArray; }
    // Every row tapped, in order; the last one is the selected row.
    const QList<int>& selectedArray() const { return m_selectedArray; }
    std::optional<int> selectedRow() const;
    Label* countTextLab() const { return m_countTextLab.data(); }
    TableView* tableV() const { return m_tableV.data(); }

    // The confirmation of a record for the partner: "sigle" the single-taker one, "multi" the
    // multi-taker one; none for any other type.
    static std::optional<Confirmation> confirmationFor(const MakeSureTagertsModel& record, const QString& userId);

    // "确认完成".
    void makeSureClick();
    bool isConfirming() const { return m_confirming; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // TableViewDataSource, TableViewDelegate.
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void requestData();
    void initViews();
    void createBottomView();
    // Places the table and the bottom bar in a view V high.
    void layoutViews(double V);
    void finishTask(const MakeSureTagertsModel& record);

    QString m_user_id;
    QList<MakeSureTagertsModel> m_dataMutArray;
    QList<int> m_selectedArray;
    QPointer<Label> m_countTextLab;
    QPointer<TableView> m_tableV;
    QPointer<QWidget> m_line;
    QPointer<QWidget> m_bottomBar;
    bool m_confirming = false;
};
