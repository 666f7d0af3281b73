#pragma once

#include <QString>

// The language of the phone's first active input mode, as a BCP 47 tag ("zh-Hans" for
// simplified Chinese): the setting "device/input_language", "zh-Hans" when it is not set.
class InputLanguage {
public:
    static inline const QString kSimplifiedChinese = QStringLiteral("zh-Hans");

    static QString primaryLanguage();
};
