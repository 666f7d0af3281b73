// Any text through the chat's text rules: the emoji panel's delete key, the cut to a length
// and the blank test. The input is read both as UTF-8 and as raw UTF-16, which also gives
// texts with lone surrogates.
#include "FuzzBodies.h"

#include "messages/ChatText.h"

#include <cstring>

namespace FuzzBodies {

namespace {

void rules(const QString& text)
{
    const QString shorter = ChatText::withoutLastCharacter(text);
    check(text.startsWith(shorter), "the delete key leaves the start of the text");
    check(text.isEmpty() ? shorter.isEmpty() : shorter.size() < text.size(), "the delete key removes something");

    const int limit = int(text.size() / 2);
    const QString cut = ChatText::cutToLength(text, limit);
    check(text.startsWith(cut) && cut.size() <= limit, "a cut text is a start of the text within the limit");
    ChatText::isBlank(text);
}

}  // namespace

void chatText(const QByteArray& input)
{
    rules(QString::fromUtf8(input));
    QString units(input.size() / 2, Qt::Uninitialized);
    std::memcpy(units.data(), input.constData(), size_t(units.size()) * sizeof(QChar));
    rules(units);
}

}  // namespace FuzzBodies
