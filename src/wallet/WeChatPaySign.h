#pragma once

#include <QMap>
#include <QString>

// The signature of a WeChat Pay request: the MD5 of its pairs, in key order, followed by the
// merchant API key. The sign string holds the key, so it is never logged or kept.
namespace WeChatPaySign {

using Fields = QMap<QString, QString>;

// Key order of the sign string: ascending by character, except that runs of digits compare by
// their numeric value ("k2" before "k10"). Keys equal in that sense fall back to plain order.
bool keyLess(const QString& a, const QString& b);

// "k1=v1&k2=v2&...&key=<apiKey>": every pair whose value is not empty, apart from "sign" and
// "key", each followed by "&", in key order.
QString signString(const Fields& request, const QString& apiKey);

// MD5 of the sign string's UTF-8 bytes, 32 lowercase hexadecimal digits.
QString sign(const Fields& request, const QString& apiKey);

// MD5 of the text's UTF-8 bytes, 32 lowercase hexadecimal digits.
QString md5(const QString& text);

}  // namespace WeChatPaySign
