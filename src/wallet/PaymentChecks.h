#pragma once

#include <QString>

#include <optional>

// Checks on the values that go into the strings we sign for the payment providers. The Alipay
// order string carries its values unescaped between double quotes and the WeChat sign string
// joins key=value pairs with "&", so a value holding a quote, "&" or "=" could add or override
// fields of what we sign.
namespace PaymentChecks {

// An amount in yuan as the order carries it: ASCII digits, optionally a point and one or two
// more digits ("50", "12.5", "0.01"). Signs, spaces, exponents and separators are refused.
bool isPlainAmount(const QString& amount);

// A plain amount in cents ("12.5" is 1250, "0.00" is 0); none for anything else, and for
// amounts too large to count in cents.
std::optional<qint64> cents(const QString& amount);

// A plain amount that comes to zero: "0", "0.0", "0.00", "00".
bool isZeroAmount(const QString& amount);

// A value from the server that enters a signed string (trade number, prepay id, nonce): not
// empty, and holding no double quote, "&", "=" or control character.
bool isSafeOrderValue(const QString& value);

}  // namespace PaymentChecks
