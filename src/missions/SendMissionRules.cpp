/*
 * Turns what the compose screen holds into numbers and request fields, with no widgets: amounts go
 * through Money as whole cents, place counts through a saturating reader, and each function reads
 * a Draft or a typed text afresh. totalCents, moneyField and the steppers share one reading of the
 * commission, firstFailure runs the publishing checks in a fixed order, and missionFields builds
 * the request fields from a checked draft.
 */
#include "missions/SendMissionRules.h"

#include "platform/core/Environment.h"
#include "platform/core/ModelMapper.h"
#include "platform/core/SaturatedNumber.h"
#include "platform/core/UserDefaults.h"
#include "shell/Money.h"

#include <cmath>
#include <limits>

namespace SendMissionRules {

namespace {

constexpr double kMinimumCommission = 2.0;

bool isBlank(QChar c)
{
    // Tabs and Unicode space separators; line breaks are not blanks here.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Where the number at the start of a text begins: after blanks and line breaks.
int numberStart(const QString& text)
{
    int i = 0;
    while (i < text.size() && (isBlank(text.at(i)) || text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r')))
        ++i;
    return i;
}

enum class Reading { Amount, NotANumber, TooLarge };

// A commission text for the steppers: a text that holds no number counts as 0, as a
// floating-point reading would take it; one too large to count cannot be stepped.
Reading readCommission(const QString& text, qint64& cents)
{
    if (const auto read = commissionCents(text)) {
        cents = *read;
        return Reading::Amount;
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    cents = 0;
    // A text that is a finite number but that Money will not read is taken as too large; any other
    // unreadable text is 0 cents.
    return ok && std::isfinite(value) ? Reading::TooLarge : Reading::NotANumber;
}

}  // namespace

int normalKind(int kind)
{
    // Anything below 1 is kind 1 and anything above 3 is kind 3: 0 gives 1, 2 gives 2, 7 gives 3.
    return kind <= 1 ? 1 : (kind >= 3 ? 3 : 2);
}

std::optional<qint64> commissionCents(const QString& text)
{
    return Money::parseCents(text);
}

std::optional<double> commissionValue(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

qint64 places(const QString& text)
{
    return SaturatedNumber::leading(text);
}

double placesValue(const QString& text)
{
    // Takes the longest run of an optional sign, ASCII digits and at most one point: "  3.5人"
    // reads 3.5, "1.2.3" reads 1.2, and a text with no such run reads 0.
    const int start = numberStart(text);
    int end = start;
    if (end < text.size() && (text.at(end) == QLatin1Char('+') || text.at(end) == QLatin1Char('-')))
        ++end;
    bool point = false;
    for (; end < text.size(); ++end) {
        const QChar c = text.at(end);
        if (c == QLatin1Char('.') && !point)
            point = true;
        else if (!(c.isDigit() && c.unicode() < 0x80))
            break;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    return ok ? value : 0.0;
}

std::optional<qint64> totalCents(const Draft& draft)
{
    const auto commission = commissionCents(draft.commission);
    if (!commission)
        return std::nullopt;
    if (normalKind(draft.kind) == 1)
        return Money::times(*commission, draft.schools);
    // Places times commission first, then times schools: 3 places at 250 cents over 2 schools is
    // 750, then 1500 cents. None as soon as either product gives none.
    const auto perSchool = Money::times(places(draft.places), *commission);
    if (!perSchool)
        return std::nullopt;
    return Money::times(*perSchool, draft.schools);
}

std::optional<QString> moneyField(const Draft& draft)
{
    const auto commission = commissionCents(draft.commission);
    if (!commission)
        return std::nullopt;
    if (normalKind(draft.kind) == 1)
        return Money::fixedText(*commission);
    const auto perSchool = Money::times(places(draft.places), *commission);
    if (!perSchool)
        return std::nullopt;
    return Money::fixedText(*perSchool);
}

QString amountText(std::optional<qint64> cents)
{
    return Money::shortText(cents.value_or(0));
}

Step stepCommission(const QString& text, int direction)
{
    qint64 cents = 0;
    // A too-large commission is neither stepped nor refused; a text that is no number steps up
    // from 0 to 100 cents.
    if (readCommission(text, cents) == Reading::TooLarge)
        return {};
    if (direction > 0) {
        // Raising stops where one yuan more would pass Money::kLimit.
        if (cents + 100 > Money::kLimit)
            return {};
        return {Money::shortText(cents + 100), false};
    }
    // Lowered only while the whole yuan are above 2: 3.5 goes to 2.5, 2.5 stays.
    if (cents / 100 > 2)
        return {Money::shortText(cents - 100), false};
    return {std::nullopt, true};
}

Step stepPlaces(const QString& text, int direction)
{
    const qint64 p = places(text);
    if (direction > 0) {
        // At the largest 64-bit value there is nothing to add.
        if (p == std::numeric_limits<qint64>::max())
            return {};
        return {QString::number(p + 1), false};
    }
    // Lowered while above 2: "5" becomes "4"; "2", or an empty text read as 0, is refused.
    if (p > 2)
        return {QString::number(p - 1), false};
    return {std::nullopt, true};
}

QString trimmedDescribe(const QString& describe)
{
    int start = 0;
    int end = static_cast<int>(describe.size());
    // Only isBlank characters are trimmed, so line breaks at either end stay.
    while (start < end && isBlank(describe.at(start)))
        ++start;
    while (end > start && isBlank(describe.at(end - 1)))
        --end;
    return describe.mid(start, end - start);
}

std::optional<QString> firstFailure(const Draft& draft)
{
    if (draft.schools <= 0)
        return QStringLiteral("请输入学校");
    const QString prompt = QString::fromUtf8(kDescribePrompt);
    // A description still holding its prompt counts as empty.
    if (trimmedDescribe(draft.describe).isEmpty() || draft.describe == prompt)
        return prompt;
    // The amount as typed: 1.995 is below 2, though it would count as 2.00.
    const auto commission = commissionValue(draft.commission);
    if (!commission || *commission < kMinimumCommission || !totalCents(draft))
        return QStringLiteral("金额不能小于2元");
    // Places are checked for every kind, from the text as typed: "1.5" is below 2, while "2.5"
    // passes this check and fails the next.
    if (placesValue(draft.places) < 2)
        return QStringLiteral("人数不能小于2");
    if (draft.places.contains(QLatin1Char('.')))
        return QStringLiteral("人数不能为小数");
    // The link is only checked for being non-empty.
    if (normalKind(draft.kind) == 3 && draft.webLink.isEmpty())
        return QStringLiteral("请输入网址");
    return std::nullopt;
}

Location storedLocation()
{
    UserDefaults& defaults = env::defaults();
    // A key counts as stored when it has a value that is not null.
    const auto present = [&defaults](const char* key) {
        const auto value = defaults.object(QLatin1String(key));
        return value && !value->isNull();
    };
    if (!present("latitude") || !present("longitude") || !present("address"))
        return {QString(), QString(), QStringLiteral("未知")};
    return {defaults.string(QStringLiteral("latitude")), defaults.string(QStringLiteral("longitude")),
            defaults.string(QStringLiteral("address"))};
}

QVariantMap missionFields(const Draft& draft, const QString& missionTypeId, const QStringList& schoolIds,
                          const QStringList& pictureKeys, const Location& location)
{
    const int kind = normalKind(draft.kind);
    QVariantMap fields;
    fields.insert(QStringLiteral("mission_type_id"), missionTypeId);
    fields.insert(QStringLiteral("describe"), draft.describe);
    fields.insert(QStringLiteral("address"), location.address);
    fields.insert(QStringLiteral("lat"), location.lat);
    fields.insert(QStringLiteral("lng"), location.lng);
    fields.insert(QStringLiteral("money"), moneyField(draft).value_or(QString()));
    fields.insert(QStringLiteral("school_id"), schoolIds.join(QLatin1Char(',')));
    fields.insert(QStringLiteral("pic"), pictureKeys.join(QLatin1Char(',')));
    // Places are sent as typed, not as the number counted.
    if (kind >= 2)
        fields.insert(QStringLiteral("max_join_number"), draft.places);
    if (kind == 3)
        fields.insert(QStringLiteral("click_web_url"), draft.webLink);
    return fields;
}

std::optional<QString> missionId(const QJsonValue& data)
{
    if (data.isString() && !data.toString().isEmpty())
        return data.toString();
    // A number goes through ModelMapper::numberText; booleans, objects, arrays, null and an empty
    // text give none.
    if (data.isDouble())
        return ModelMapper::numberText(data.toDouble());
    return std::nullopt;
}

}  // namespace SendMissionRules
