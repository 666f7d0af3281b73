#include "shell/ServerTimeOffset.h"

#include "platform/core/Environment.h"
#include "platform/core/Paths.h"
#include "platform/core/PlistFile.h"

#include <limits>

namespace ServerTimeOffset {

QString filePath()
{
    return env::paths().documentPath(QString::fromLatin1(kFileName));
}

QString format(qint64 seconds)
{
    // Zero has no digits at all: the text is the letter alone.
    return (seconds == 0 ? QString() : QString::number(seconds)) + QLatin1Char('d');
}

qint64 parse(const QString& text)
{
    // The leading decimal number, after optional blanks and a sign; the rest is ignored.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == '-' || text.at(i) == '+'))
        negative = text.at(i++) == '-';
    qint64 value = 0;
    bool any = false;
    for (; i < text.size() && text.at(i) >= '0' && text.at(i) <= '9'; ++i) {
        any = true;
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + (text.at(i).unicode() - '0');
    }
    if (!any)
        return 0;
    return negative ? -value : value;
}

qint64 read()
{
    const auto dict = PlistFile::readDictionary(filePath());
    if (!dict)
        return 0;
    const QVariant value = dict->value(QString::fromLatin1(kKey));
    if (value.typeId() == QMetaType::QString)
        return parse(value.toString());
    if (value.canConvert<qint64>() && value.isValid() && value.typeId() != QMetaType::Nullptr)
        return value.toLongLong();
    return 0;
}

bool write(qint64 seconds)
{
    return PlistFile::write(filePath(), QVariantMap{{QString::fromLatin1(kKey), format(seconds)}});
}

}  // namespace ServerTimeOffset
