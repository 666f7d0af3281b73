// An API answer through the response envelope's helpers, every record type of the model
// mapper, and the screens' own readings of answers.
#include "FuzzBodies.h"

#include "accounts/LoginViewController.h"
#include "messages/ChatRows.h"
#include "messages/UserMsgController.h"
#include "missions/HelpOtherTableView.h"
#include "missions/HomePageViewController.h"
#include "missions/MakeSureViewController.h"
#include "missions/ReportViewController.h"
#include "missions/SendMissionRules.h"
#include "missions/ShowTableViewCell.h"
#include "missions/Task_DetailsLogic.h"
#include "models/accounts/CityModel.h"
#include "models/accounts/ProvinceModel.h"
#include "models/messages/ChatRecordModel.h"
#include "models/messages/NormalTextModel.h"
#include "models/messages/PrivateMsgModel.h"
#include "models/messages/UserMsgModel.h"
#include "models/missions/DANModel.h"
#include "models/missions/DOUModel.h"
#include "models/missions/MakeSureTagertsModel.h"
#include "models/missions/MissionTypeModel.h"
#include "models/missions/SUREModel.h"
#include "models/missions/SchoolModel.h"
#include "models/missions/commentModel.h"
#include "models/missions/getTask.h"
#include "models/wallet/MoneyModel.h"
#include "platform/core/ModelMapper.h"
#include "platform/core/SaturatedNumber.h"
#include "platform/ui/IndexPath.h"
#include "shell/ApiResponse.h"
#include "shell/widgets/ColorHelper.h"
#include "shell/widgets/PictureUrl.h"
#include "wallet/PaymentChecks.h"
#include "wallet/ZFViewController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cmath>
#include <variant>

namespace FuzzBodies {

namespace {

// One value through the mapper's conversions.
void convert(const QJsonValue& value)
{
    // Every value reaches ModelMapper::text, whatever its JSON type, but only a number's text is
    // checked: it must exist and hold no 'e' or 'E', in either case.
    const auto text = ModelMapper::text(value);
    if (value.isDouble()) {
        check(text.has_value() && !text->contains(QLatin1Char('e')) && !text->contains(QLatin1Char('E')),
              "a number becomes a text with every digit, without an exponent");
    }
    // integer and number give empty optionals when a value does not convert. Only a converted
    // result is checked, so a value that fails to convert never fails the target.
    if (const auto whole = ModelMapper::integer(value))
        check(inRange(*whole), "a whole number is held within the range");
    if (const auto number = ModelMapper::number(value))
        check(std::isfinite(*number), "a number field is finite");
}

// Every record type, from one object and from a list.
template <typename... Models>
void mapAll(const QJsonValue& data)
{
    (Models::fromJson(data.toObject()), ...);
    (ModelMapper::list<Models>(data), ...);
}

// Maps the object as one mission's detail and feeds each field to the detail screen's helpers,
// with the fixed point (31.2, 121.4) as the first place of the distance. Most results are
// discarded, so only the checks and failures inside the helpers count.
void missionDetail(const QJsonObject& data)
{
    const getTask task = getTask::fromJson(data);
    Task_DetailsLogic::statusLook(task.mission_status);
    Task_DetailsLogic::isSignUpFull(task.joined_number, task.max_join_number);
    Task_DetailsLogic::relativeTime(task.time);
    Task_DetailsLogic::pictureKeys(task.pic_url);
    Task_DetailsLogic::distanceText(31.2, 121.4, task.lat, task.lng);
    check(inRange(Task_DetailsLogic::wholeNumber(task.comment_count)), "a count is held within the range");
    // The validity is thrown away; the call is there for the colour parse it runs.
    ShowTableViewCell::badgeColor(task.background_color).isValid();
    getColor(task.background_color);
    // An empty result is let through. Any other result must parse to a URL with an http or https
    // scheme, so a server picture that came out as a file: URL would fail.
    const QString picture = PictureUrl::server(task.head_pic, task.pic_url, task.text);
    if (!picture.isEmpty()) {
        const QUrl url(picture);
        check(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"),
              "a server picture URL is http or https");
    }
}

// Each comment's raised like text must parse to an integer, and that integer must be above the
// current count or stop at SaturatedNumber::kMost. With a like of "41", the raised value must
// exceed 41; a count already at kMost may stay there.
void comments(const QJsonValue& data)
{
    for (const commentModel& comment : ModelMapper::list<commentModel>(data)) {
        const auto raised = SaturatedNumber::integerText(Task_DetailsLogic::raisedLikeCount(comment.like));
        const qint64 count = Task_DetailsLogic::wholeNumber(comment.like);
        check(raised && (*raised > count || *raised == SaturatedNumber::kMost), "a like raises the count");
        // relativeTime gets whatever wholeNumber makes of the time field, including one that is
        // not numeric.
        Task_DetailsLogic::relativeTime(Task_DetailsLogic::wholeNumber(comment.time));
    }
}

// Reads the same data as kinds 1 and 2. Records is a variant, and std::visit runs the generic
// lambda on whichever list type the kind gave, so the one loop body must compile for every
// alternative.
void managedMissions(const QJsonValue& data)
{
    for (int kind : {1, 2}) {
        const HelpOtherTableView::Records records = HelpOtherTableView::records(kind, data);
        std::visit(
            [](const auto& list) {
                for (const auto& mission : list) {
                    ShowTableViewCell::badgeColor(mission.background_color);
                    PaymentChecks::cents(mission.money);
                    // The first argument stays 0, so only the pay status varies what actionsFor
                    // picks.
                    ShowTableViewCell::actionsFor(0, mission.pay_status);
                }
            },
            records);
    }
}

// Rows may outnumber records, but each row must point at a record within the list. The viewer page
// a row opens must be below the number of viewerKeys.
void chat(const QJsonValue& data)
{
    const QList<ChatRecordModel> records = ModelMapper::list<ChatRecordModel>(data);
    const QList<ChatRow> rows = ChatRows::rowsOf(records);
    check(rows.size() >= records.size(), "every record has a row");
    for (int i = 0; i < rows.size(); ++i) {
        check(rows.at(i).record >= 0 && rows.at(i).record < records.size(), "a row shows one of the records");
        rows.at(i).text(records);
        const int page = ChatRows::viewerIndex(rows, i);
        check(page < ChatRows::viewerKeys(rows).size(), "a picture row opens the viewer on its own page");
    }
}

void people(const QJsonValue& data)
{
    for (const UserMsgModel& user : ModelMapper::list<UserMsgModel>(data)) {
        UserMsgController::sexText(user.sex);
        // Eight rows walk sections 0 to 3 with rows 0 and 1; row 5, for example, becomes
        // IndexPath{2, 1}.
        for (int row = 0; row < 8; ++row)
            UserMsgController::rowText(user, IndexPath{row / 2, row % 2});
    }
    // The same data is read again as missions, confirmed for the fixed user id "3001".
    for (const MakeSureTagertsModel& mission : ModelMapper::list<MakeSureTagertsModel>(data))
        MakeSureViewController::confirmationFor(mission, QStringLiteral("3001"));
}

}  // namespace

void apiAnswer(const QByteArray& input)
{
    // Input that is not JSON gives a null document, whose object() is empty, so every helper still
    // runs on an empty answer.
    const QJsonDocument document = QJsonDocument::fromJson(input);
    // An answer is an object; a bare array stands for the "data" of one, so that lists are
    // reached in fewer steps.
    const QJsonObject answer =
        document.isArray() ? QJsonObject{{QStringLiteral("data"), document.array()}} : document.object();

    const qint64 isLogin = ApiResponse::isLogin(answer);
    check(inRange(isLogin), "is_login is held within the range");
    // sessionExpired has to agree exactly with is_login being 0, in both directions.
    check(ApiResponse::sessionExpired(answer) == (isLogin == 0), "an expired session is is_login 0");
    ApiResponse::isSuccess(answer);
    ApiResponse::message(answer);
    for (const QJsonValue& value : answer)
        convert(value);

    // Only an object data is walked field by field. An array or scalar data skips that walk but
    // still reaches mapAll and the screens below.
    const QJsonValue data = answer.value(QLatin1String("data"));
    if (data.isObject()) {
        for (const QJsonValue& value : data.toObject())
            convert(value);
    }
    // Each model's fromJson gets data.toObject(), which is empty when data is not an object, while
    // ModelMapper::list gets data itself, so every type meets both shapes.
    mapAll<CityModel, ProvinceModel, ChatRecordModel, NormalTextModel, PrivateMsgModel, UserMsgModel, DANModel,
           DOUModel, MakeSureTagertsModel, MissionTypeModel, SUREModel, SchoolModel, commentModel, getTask,
           MoneyModel>(data);

    // What the screens read of answers themselves.
    for (const char* counter : {"new_add", "need_confirm", "new_msg"})
        HomePageViewController::counterText(data.toObject().value(QLatin1String(counter)), QStringLiteral("新消息"));
    // From here on, each screen reads data or the whole answer as it does in the client. Results
    // are dropped, so only the checks and failures inside these calls register.
    SendMissionRules::missionId(data);
    ReportViewController::answerText(answer);
    ZFViewController::checkWeChatAnswer(answer);
    LoginViewController::offsetFromAnswer(answer, 1.7e9);
    missionDetail(data.toObject());
    comments(data);
    managedMissions(data);
    chat(data);
    people(data);
}

}  // namespace FuzzBodies
