#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// What the compose screen computes from what was typed, without a window: the total, the
// steppers, the publishing checks and the fields of the publishing request. Amounts are whole
// cents: a commission is checked as typed, then counted rounded to the cent, and what was
// counted is what is sent.
namespace SendMissionRules {

inline constexpr const char* kDescribePrompt = "请输入详细任务内容";

// What a mission is made of at the moment of publishing (or of counting the total).
struct Draft {
    int kind = 1;           // 1 single-taker, 2 multi-taker, 3 multi-taker with a web link
    int schools = 0;        // the number of chosen schools
    QString describe;
    QString commission;     // yuan per taker, as typed
    QString places;         // places per school, as typed
    QString webLink;
};

// The kind as the screen lays it out: 1, 2 or 3.
int normalKind(int kind);

// The commission in cents; none for a text that is not a finite amount or is too large to count.
std::optional<qint64> commissionCents(const QString& text);
// The commission as typed, before any rounding to the cent; none for a text that is not a
// finite number.
std::optional<double> commissionValue(const QString& text);
// The places: the leading whole number of the text (after blanks and a sign), held within
// the range of a 64-bit number; 0 when there is none.
qint64 places(const QString& text);
// The places read as a decimal number from the start of the text (0 when there is none).
double placesValue(const QString& text);

// The total to pay in cents: commission × schools (kind 1), places × commission × schools
// (kinds 2 and 3); none when the commission cannot be read or the total cannot be counted.
std::optional<qint64> totalCents(const Draft& draft);
// The amount for one school sent as "money", "%.2f" of what the total counts: the commission
// (kind 1), places × commission (kinds 2 and 3).
std::optional<QString> moneyField(const Draft& draft);
// An amount as the total label and the payment screen show it: "%.1f" when that is exact,
// else "%.2f"; "0.0" when there is none.
QString amountText(std::optional<qint64> cents);

// A stepper tap: the field's new text, or a refusal (the minimum is reached); neither when the
// value cannot be stepped (it is too large to count).
struct Step {
    std::optional<QString> text;
    bool refused = false;
};
Step stepCommission(const QString& text, int direction);
Step stepPlaces(const QString& text, int direction);

// The description with spaces of any width and tabs trimmed from both ends.
QString trimmedDescribe(const QString& describe);

// The message of the first publishing check that fails, in order: schools, description,
// commission as typed below 2 (also when the total cannot be counted), places below 2, places
// with a decimal point, then the web link of kind 3. None when the draft may be published.
std::optional<QString> firstFailure(const Draft& draft);

// Where the mission is: "lat", "lng" and "address" as stored when all three are there, else
// empty coordinates and "未知".
struct Location {
    QString lat;
    QString lng;
    QString address;
};
Location storedLocation();

// The mission's fields for the publishing request (without "token"), with the picture keys in
// picture order.
QVariantMap missionFields(const Draft& draft, const QString& missionTypeId, const QStringList& schoolIds,
                          const QStringList& pictureKeys, const Location& location);

// The new mission's id from the publishing answer's "data": a text as it is, a number with
// every digit; none when "data" is missing, empty or of another kind.
std::optional<QString> missionId(const QJsonValue& data);

}  // namespace SendMissionRules
