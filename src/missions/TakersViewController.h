#pragma once

#include "models/missions/SUREModel.h"
#include "platform/ui/TableView.h"
#include "shell/BaseviewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// What the two screens over the takers of one multi-taker mission share: the mission, the
// takers list loaded each time the screen appears (an answer older than the newest request is
// dropped), the table of taker rows, and one request at a time for the bottom bar's buttons,
// which stays under way until its message is gone.
class TakersViewController : public BaseviewController, protected TableViewDataSource, protected TableViewDelegate {
public:
    static constexpr double kBarHeight = 50;

    ~TakersViewController() override;

    QString mission_id() const { return m_mission_id; }
    void setMission_id(const QString& missionId) { m_mission_id = missionId; }

    const QList<SUREModel>& datasource() const { return m_datasource; }
    QString qiniuUrl() const { return m_qiniuUrl; }
    QString bigUrl() const { return m_bigUrl; }
    TableView* tableview() const { return m_tableview.data(); }
    // A request of the bottom bar or its message is under way.
    bool isSubmitting() const { return m_submitting; }

    void viewWillAppear(bool animated) override;

    // Loads the takers of the mission.
    void loadDATA();

    // Ids joined with single commas, in order.
    static QString joined(const QStringList& ids);

protected:
    TakersViewController() = default;

    // The table at (0, 0, W, height), rows of a taker's height.
    void createTable(double height);
    void setDatasource(QList<SUREModel> records) { m_datasource = std::move(records); }

    // After a "true" answer has replaced the list, and after a refused one.
    virtual void takersLoaded() {}
    virtual void takersRefused() {}

    // Sends a request of the bottom bar unless one is under way: `answered` runs with the
    // answer and gives the message to show; when that message (or the network failure's) is
    // gone, `after` runs with whether an answer came, while the screen is still there.
    void submit(const QString& path, const QVariantMap& params, std::function<QString(const QJsonObject&)> answered,
                std::function<void(bool answered)> after);
    void showMessage(const QString& text);

    int numberOfRowsInSection(TableView& tableView, int section) override;
    double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    // The row of a taker, its own cell again when it has one, filled with the record.
    template <typename Cell>
    Cell* takerCell(TableView& tableView, int row)
    {
        const QString identifier = QStringLiteral("cellId%1").arg(row);
        auto* cell = dynamic_cast<Cell*>(tableView.dequeueReusableCell(identifier));
        if (!cell)
            cell = new Cell(identifier);
        cell->config(m_datasource.at(row), m_qiniuUrl, m_bigUrl);
        return cell;
    }

private:
    void takersAnswered(quint64 generation, const QJsonObject& answer);

    QString m_mission_id;
    QList<SUREModel> m_datasource;
    QString m_qiniuUrl;
    QString m_bigUrl;
    QPointer<TableView> m_tableview;
    quint64 m_generation = 0;
    bool m_submitting = false;
};
