#pragma once

#include <QString>
#include <QStringList>

// The second line of defence against secrets in logs: every known secret value (session token,
// passwords in flight, keys from the settings) is replaced by a placeholder in every log line.
// Process-wide by nature, since Qt's message handler is one function for the whole process.
namespace LogScrubber {

inline constexpr const char* kPlaceholder = "<hidden>";

// A secret is scrubbed as it is and percent-encoded. Registrations are counted: a value added
// twice is scrubbed until it has been removed twice.
void addSecret(const QString& secret);
void addSecrets(const QStringList& secrets);
// Ends one registration of the value, in both of its forms.
void removeSecret(const QString& secret);
void clear();
QString scrub(const QString& line);

// Installs the Qt message handler that scrubs before writing to standard error.
void install();

}  // namespace LogScrubber
