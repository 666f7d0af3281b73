/*
 * Loads and shows the takers of one multi-taker mission, and sends the bottom bar's requests for
 * the screens built on this class. loadDATA tags each request with a rising generation.
 * takersAnswered drops any answer whose generation is no longer the newest, then stores the two
 * image URL parts, replaces the list, calls takersLoaded and reloads the table; the table sizes
 * itself from numberOfRowsInSection. submit lets one request run at a time: m_submitting is set
 * when it sends and is cleared only after its message toast has gone, and then `after` runs.
 */
#include "missions/TakersViewController.h"

#include "missions/TakerTableViewCell.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "shell/ApiRequest.h"
#include "shell/ApiResponse.h"

TakersViewController::~TakersViewController()
{
    // Clearing both links keeps a table that is still alive from calling back into a controller
    // that is being destroyed.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

QString TakersViewController::joined(const QStringList& ids)
{
    return ids.join(QLatin1Char(','));
}

void TakersViewController::createTable(double height)
{
    auto* table = new TableView(TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("takers"));
    table->setGeometry(QRectF(0, 0, Window::screenSize().width(), height).toRect());
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setTableFooterView(new QWidget);
    table->setRowHeight(TakerTableViewCell::kHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableview = table;
}

void TakersViewController::viewWillAppear(bool animated)
{
    BaseviewController::viewWillAppear(animated);
    loadDATA();
}

void TakersViewController::loadDATA()
{
    QVariantMap params = ApiRequest::sessionParams();
    params.insert(QStringLiteral("mission_id"), m_mission_id);
    // The counter rises before sending. For example, two loads in a row take 1 and 2, and an
    // answer to 1 that arrives after the second was sent is dropped.
    const quint64 generation = ++m_generation;
    // The strong pointer keeps the screen alive until the request ends. shared_from_this needs the
    // controller to be owned by a shared_ptr.
    auto self = std::static_pointer_cast<TakersViewController>(shared_from_this());
    ApiRequest::get(
        ApiRequest::baseUrl(), QStringLiteral("v3/vkt/api/get_multi_mission_join_user"), params,
        [self, generation](const QJsonObject& answer) { self->takersAnswered(generation, answer); },
        [self, generation](const HttpError&) {
            // A network failure is reported only for the newest request.
            if (generation == self->m_generation)
                self->showMessage(QString::fromUtf8(ApiRequest::kNetworkFailureText));
        });
}

void TakersViewController::takersAnswered(quint64 generation, const QJsonObject& answer)
{
    // A list asked for later is the one that counts.
    if (generation != m_generation)
        return;
    if (!ApiResponse::isSuccess(answer)) {
        // A refused answer leaves the list and both URL parts as they were, and the subclass hears
        // of it before the message shows.
        takersRefused();
        showMessage(ApiResponse::message(answer));
        return;
    }
    // The URL parts are stored before the reload, because takerCell passes them to each row to
    // build the avatar's address.
    m_bigUrl = answer.value(QLatin1String("big_endurl")).toString();
    m_qiniuUrl = answer.value(QLatin1String("qiniu_url")).toString();
    m_datasource = ModelMapper::list<SUREModel>(answer.value(QLatin1String("data")));
    takersLoaded();
    if (m_tableview)
        m_tableview->reloadData();
}

void TakersViewController::showMessage(const QString& text)
{
    Toast::showText(view(), text, 1.0);
}

void TakersViewController::submit(const QString& path, const QVariantMap& params,
                                  std::function<QString(const QJsonObject&)> answered,
                                  std::function<void(bool answered)> after)
{
    // Taps are ignored, not queued, while a request or its message is under way.
    if (m_submitting)
        return;
    m_submitting = true;
    auto self = std::static_pointer_cast<TakersViewController>(shared_from_this());
    // The message's end holds the screen weakly: nothing runs on a screen that is gone.
    const auto messageThen = [](const std::shared_ptr<TakersViewController>& screen, const QString& text,
                                std::function<void(bool)> then, bool gotAnswer) {
        // The toast's callback holds only a weak pointer. If the screen is gone, nothing runs and
        // the flag is never cleared.
        const std::weak_ptr<TakersViewController> weak = screen;
        Toast::showText(screen->view(), text, 1.0, [weak, then = std::move(then), gotAnswer] {
            if (auto alive = weak.lock()) {
                alive->m_submitting = false;
                if (then)
                    then(gotAnswer);
            }
        });
    };
    ApiRequest::get(
        ApiRequest::baseUrl(), path, params,
        [self, answered, after, messageThen](const QJsonObject& answer) {
            // When no `answered` function is given, the server's own message is shown.
            messageThen(self, answered ? answered(answer) : ApiResponse::message(answer), after, true);
        },
        [self, after, messageThen](const HttpError&) {
            // A network failure passes false, so `after` can tell that no answer came.
            messageThen(self, QString::fromUtf8(ApiRequest::kNetworkFailureText), after, false);
        });
}

int TakersViewController::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(m_datasource.size());
}

double TakersViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    // This is the same fixed height that createTable gives the table as its row height.
    return TakerTableViewCell::kHeight;
}
