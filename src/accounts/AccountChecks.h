#pragma once

#include <QString>

#include <optional>

// The checks the accounts screens make before they ask the server anything. Each gives the
// toast a refusal shows, or nothing when the entry passes.
namespace AccountChecks {

struct Refusal {
    QString text;
    double seconds = 1.0;

    bool operator==(const Refusal&) const = default;
};

// A mainland mobile number: the whole text is eleven decimal digits, the first 1 and the
// second one of 3, 4, 5, 7, 8. Nothing may stand before or after it (no space, no line break).
bool isPhoneNumber(const QString& phone);

// An empty phone, then one that is not a mobile number ("请输入手机号", "请输入正确的手机号"),
// shown for `seconds`.
std::optional<Refusal> phoneRefusal(const QString& phone, double seconds);

// Confirming the first step of registration: the phone, then the password and the code must
// be there; one-second toasts.
std::optional<Refusal> registrationRefusal(const QString& phone, const QString& password, const QString& code);

// Changing the login password with the old one: all three given, the new one of 6 to 16
// characters (counted in UTF-16 units), typed the same twice.
std::optional<Refusal> passwordChangeRefusal(const QString& oldPassword, const QString& newPassword,
                                             const QString& repeated);

}  // namespace AccountChecks
