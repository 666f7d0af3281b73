#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <string_view>

// The bodies of the fuzz targets. Each reads one kind of bytes that come from outside the
// client (the bytes of an HTTP answer, an API answer, the object store's answer, a URL another
// program hands over, a picture, the user-defaults file, a typed amount, a chat text, a font
// file) through the client's own readers, and stops the process when a reading breaks a rule
// it must keep. libFuzzer calls them from the targets of the fuzz build; the regression test
// replays kept inputs through the same bodies in the normal build.
namespace FuzzBodies {

using Body = void (*)(const QByteArray& input);

struct Target {
    const char* name;  // the target is fuzz_<name>; its kept findings are in fuzz/regressions/<name>/
    Body body;
};

// Every target, in a fixed order.
const QList<Target>& targets();
// The target of that name, or null.
const Target* target(std::string_view name);

// What the readers need, once per process before the first input: an application object
// (a QGuiApplication on the offscreen platform, unless one exists).
void prepare();

// Stops the process with `rule` when `holds` is false: a finding.
void check(bool holds, const char* rule);
// Whether a whole number is within the range the saturated reader holds numbers to.
bool inRange(qint64 value);

void apiAnswer(const QByteArray& input);
void uploadAnswer(const QByteArray& input);
void returnUrl(const QByteArray& input);
void picture(const QByteArray& input);
void defaultsFile(const QByteArray& input);
void numbers(const QByteArray& input);
void chatText(const QByteArray& input);
void httpResponse(const QByteArray& input);
void fontFile(const QByteArray& input);
void fontTables(const QByteArray& input);

}  // namespace FuzzBodies
