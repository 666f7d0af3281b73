#pragma once

#include <QString>

// The general pasteboard: the desktop's clipboard (QClipboard).
class Clipboard {
public:
    static void setString(const QString& text);
    // The text on the clipboard; empty when there is none.
    static QString string();
};
