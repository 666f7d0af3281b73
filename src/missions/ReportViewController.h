#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Reporting abuse with one of six fixed reasons. The mission detail opens it for its mission
// (title "举报", the mission id); the chat opens it without either, so such a report carries
// the mission id 0.
//
// One report at a time: while one is being answered, and once the server has accepted one,
// "提交" does nothing. Only an accepted report says "提交成功" and leaves the screen.
class ReportViewController : public BaseviewController, private TableViewDataSource, private TableViewDelegate {
public:
    // The toast shown when "提交" is tapped before a reason is chosen.
    static inline const QString kNoReasonText = QStringLiteral("请选择举报原因");
    static inline const QString kSubmittedText = QStringLiteral("提交成功");
    // A refusal that carries no text of its own.
    static inline const QString kRefusedText = QStringLiteral("数据出错");

    // Prepares the reasons, the bar buttons and the views (the view is loaded here).
    ReportViewController();
    ~ReportViewController() override;

    qint64 mission_id() const { return m_mission_id; }
    void setMission_id(qint64 missionId) { m_mission_id = missionId; }

    const QStringList& reportArray() const { return m_reportArray; }
    // The chosen reason; empty until a row is chosen.
    QString content() const { return m_content; }
    // The check mark beside the chosen reason, made on first use.
    ImageView* littlePic();
    TableView* tableView() const { return m_table.data(); }

    // "提交".
    void Submit();
    // Whether a report is being answered or has been accepted.
    bool isSubmitting() const { return m_submitting; }
    bool isSubmitted() const { return m_submitted; }

    // The report's parameters without the session token.
    static QVariantMap reportParams(qint64 missionId, const QString& content);
    // What the answer to a report shows: "提交成功" when accepted, else the server's text
    // ("数据出错" when it gives none).
    static QString answerText(const QJsonObject& answer);

private:
    // TableViewDataSource, TableViewDelegate.
    int numberOfRowsInSection(TableView& tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

    void createBarButtons();
    void createViews();

    qint64 m_mission_id = 0;
    QStringList m_reportArray;
    QString m_content;
    QPointer<ImageView> m_littlePic;
    QPointer<TableView> m_table;
    bool m_submitting = false;
    bool m_submitted = false;
};
