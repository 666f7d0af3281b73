#include "shell/ServerTimeOffset.h"

#include "platform/core/Environment.h"
#include "platform/core/Paths.h"
#include "platform/core/PlistFile.h"
#include "platform/core/SaturatedNumber.h"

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
    return SaturatedNumber::leading(text);
}

qint64 read()
{
    const auto dict = PlistFile::readDictionary(filePath());
    if (!dict)
        return 0;
    const QVariant value = dict->value(QString::fromLatin1(kKey));
    if (value.typeId() == QMetaType::QString)
        return parse(value.toString());
    return SaturatedNumber::fromVariant(value).value_or(0);
}

bool write(qint64 seconds)
{
    return PlistFile::write(filePath(), QVariantMap{{QString::fromLatin1(kKey), format(seconds)}});
}

}  // namespace ServerTimeOffset
