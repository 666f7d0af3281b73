#pragma once

#include <QString>

// The server's clock minus the phone's, in whole seconds, kept as the text "<n>d" ("12d",
// "-3d", "d" for zero) under "serverTimeMinusLocalTime" in "test.plist" in the documents
// directory. Read afresh at every use; written whole and atomically.
namespace ServerTimeOffset {

inline constexpr const char* kFileName = "test.plist";
inline constexpr const char* kKey = "serverTimeMinusLocalTime";

QString filePath();
// The offset in seconds; 0 for a missing file, a missing key or a text without a number.
qint64 read();
// Writes a new one-key file over the old one.
bool write(qint64 seconds);

// The text form and its reading, on their own.
QString format(qint64 seconds);
qint64 parse(const QString& text);

}  // namespace ServerTimeOffset
