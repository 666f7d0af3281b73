// Amounts and numbers as a person types them (and as the server sends amounts): the money
// reader and its texts, the withdrawal form's checks, the payment checks on the values we
// sign, the compose screen's commission and places, and the saturated number reader. The
// input holds up to five fields, one a line: amount, balance (or places), account, name,
// password (or the number of schools).
#include "FuzzBodies.h"

#include "missions/SendMissionRules.h"
#include "platform/core/ModelMapper.h"
#include "platform/core/SaturatedNumber.h"
#include "shell/Money.h"
#include "wallet/PaymentChecks.h"
#include "wallet/WithdrawalChecks.h"

#include <QStringList>

#include <cmath>

namespace FuzzBodies {

namespace {

// Parses the line into cents, then requires it to stay within the limit and to read back from both
// its fixed and short texts. The second line is parsed the same way as a factor.
void money(const QString& text, const QString& other)
{
    const auto cents = Money::parseCents(text);
    if (cents) {
        check(std::llabs(*cents) <= Money::kLimit, "an amount is counted only within the limit");
        check(Money::parseCents(Money::fixedText(*cents)) == cents, "an amount reads back from its text");
        check(Money::parseCents(Money::shortText(*cents)) == cents, "an amount reads back from its short text");
    }
    if (const auto factor = Money::parseCents(other); cents && factor) {
        const auto product = Money::times(*cents, *factor);
        // A 128-bit product of two 64-bit values cannot overflow. times() must either equal it or
        // refuse exactly when it lies past the limit.
        const __int128 exact = static_cast<__int128>(*cents) * *factor;
        check(product ? *product == exact : (exact > Money::kLimit || exact < -Money::kLimit),
              "a product is counted exactly, or refused past the limit");
    }
    bool ok = false;
    const double yuan = text.toDouble(&ok);
    if (ok)
        Money::centsOf(yuan);
    if (ok && std::isfinite(yuan)) {
        const QString digits = ModelMapper::numberText(yuan);
        check(!digits.contains(QLatin1Char('e')) && !digits.contains(QLatin1Char('E')),
              "a number is written with every digit");
    }
}

void payment(const QString& amount, const QString& value)
{
    // A counted amount must be plain. Within the limit, both readers must give the same cents.
    // isZeroAmount's result is dropped, so it is only exercised.
    const auto cents = PaymentChecks::cents(amount);
    check(!cents || PaymentChecks::isPlainAmount(amount), "only a plain amount is counted");
    if (cents && *cents <= Money::kLimit)
        check(Money::parseCents(amount) == cents, "the payment checks and the money reader agree on an amount");
    PaymentChecks::isZeroAmount(amount);
    if (PaymentChecks::isSafeOrderValue(value)) {
        check(!value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('&')) && !value.contains(QLatin1Char('=')),
              "a value we sign holds no quote, & or =");
    }
}

void withdrawal(const QStringList& fields)
{
    // Missing lines become empty strings through value().
    const WithdrawalChecks::Form form{fields.value(0), fields.value(1), fields.value(2), fields.value(3),
                                      fields.value(4)};
    WithdrawalChecks::firstFailure(form);
    if (const auto cents = WithdrawalChecks::leadingCents(form.amount))
        check(std::llabs(*cents) <= Money::kLimit, "a withdrawal amount is counted only within the limit");
}

// Kind is 1 to 3 from the input length: 7 bytes give 7 % 3 = 1, so kind 2. Calls whose results are
// dropped are only exercised. Stepping runs up then down.
void compose(const QStringList& fields, int kind)
{
    SendMissionRules::Draft draft;
    draft.kind = kind;
    draft.commission = fields.value(0);
    draft.places = fields.value(1);
    draft.describe = fields.value(2);
    draft.webLink = fields.value(3);
    // The school count is the leading number of the fifth line, saturated to an int.
    draft.schools = SaturatedNumber::toInt(SaturatedNumber::leading(fields.value(4)));
    SendMissionRules::commissionCents(draft.commission);
    check(inRange(SendMissionRules::places(draft.places)), "places are held within the range");
    SendMissionRules::placesValue(draft.places);
    const auto total = SendMissionRules::totalCents(draft);
    check(!total || std::llabs(*total) <= Money::kLimit, "a total is counted only within the limit");
    SendMissionRules::amountText(total);
    SendMissionRules::moneyField(draft);
    SendMissionRules::firstFailure(draft);
    for (const int direction : {1, -1}) {
        SendMissionRules::stepCommission(draft.commission, direction);
        SendMissionRules::stepPlaces(draft.places, direction);
    }
}

void saturated(const QString& text)
{
    // A parsed number must lie in range, agree with the whole-number reading, and read back from
    // its decimal text.
    const auto number = SaturatedNumber::fromText(text);
    check(!number || inRange(*number), "a number is held within the range");
    if (const auto whole = SaturatedNumber::integerText(text))
        check(number == whole, "a whole text reads the same as a number");
    if (number)
        check(SaturatedNumber::fromText(QString::number(*number)) == number, "a number reads back from its text");
    check(inRange(SaturatedNumber::leading(text)), "a leading number is held within the range");
}

}  // namespace

void numbers(const QByteArray& input)
{
    // Splits on newlines. The first line goes to every reader, and the second serves as the factor
    // for money and the signed value for payment.
    const QStringList fields = QString::fromUtf8(input).split(QLatin1Char('\n'));
    const QString first = fields.value(0);
    money(first, fields.value(1));
    payment(first, fields.value(1));
    withdrawal(fields);
    compose(fields, 1 + int(input.size() % 3));
    saturated(first);
}

}  // namespace FuzzBodies
