#pragma once

#include <QString>

// Checks on the values that go into the strings we sign for the payment providers. The Alipay
// order string carries its values unescaped between double quotes and the WeChat sign string
// joins key=value pairs with "&", so a value holding a quote, "&" or "=" could add or override
// fields of what we sign.
namespace PaymentChecks {

// An amount in yuan as the order carries it: ASCII digits, optionally a point and one or two
// more digits ("50", "12.5", "0.01"). Signs, spaces, exponents and separators are refused.
bool isPlainAmount(const QString& amount);

// A value from the server that enters a signed string (trade number, prepay id, nonce): not
// empty, and holding no double quote, "&", "=" or control character.
bool isSafeOrderValue(const QString& value);

}  // namespace PaymentChecks
