#pragma once

#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QUrl>

// The bytes of a request as they go on the wire.
namespace HttpRequestBytes {

// The request line and headers, up to and with the empty line: the URL's path and query as
// encoded, the Host, the answer types accepted, bodies as they are (no compression), and for a
// body its type and length.
QByteArray head(const QByteArray& method, const QUrl& url, const QByteArray& contentType, qsizetype bodySize);

// "key=value&..." with every byte outside A-Z a-z 0-9 - _ . ~ as %XX.
QByteArray formBody(const HttpFormFields& fields);

// A multipart/form-data body: the fields, then the files; `contentType` gets its type with
// the boundary, which occurs nowhere in the parts.
QByteArray multipartBody(const HttpFormFields& fields, const QList<HttpFilePart>& files, QByteArray& contentType);

}  // namespace HttpRequestBytes
