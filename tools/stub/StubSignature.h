#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The API server's check of a request signature: "sig" must be the lowercase hexadecimal MD5
// of timestamp + URL + "?" + the other pairs sorted by key, over the decoded values.
namespace StubSignature {

bool matches(const QString& base, const QString& path, const QList<QPair<QString, QString>>& query);

}  // namespace StubSignature
