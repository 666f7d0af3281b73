#pragma once

#include <QString>

#include <optional>

// The checks of the withdrawal form, in order; the first that fails gives its message.
namespace WithdrawalChecks {

struct Form {
    QString amount;    // the amount typed
    QString balance;   // the balance the wallet loaded ("%.2f"), empty when none
    QString account;   // the Alipay account
    QString name;      // the account holder's name
    QString password;  // the payment password
};

// The first failing check's message, or none when the form may be sent. The amount and the
// balance are compared in cents, each read from its leading number ("100.5元" reads 100.50, an
// empty text 0); an amount too long to count is taken to exceed any balance.
std::optional<QString> firstFailure(const Form& form);

// The leading number of a text in cents: optional spaces and sign, digits, a point and more
// digits, rounded to the cent; 0 when there are no digits; none when too large to count.
std::optional<qint64> leadingCents(const QString& text);

}  // namespace WithdrawalChecks
