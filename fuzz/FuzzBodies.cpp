#include "FuzzBodies.h"

#include "platform/core/SaturatedNumber.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace FuzzBodies {

const QList<Target>& targets()
{
    static const QList<Target> all{
        {"api_answer", apiAnswer},   {"upload_answer", uploadAnswer}, {"return_url", returnUrl},
        {"picture", picture},        {"defaults", defaultsFile},      {"numbers", numbers},
        {"chat_text", chatText},     {"http_response", httpResponse}, {"font_file", fontFile},
        {"font_tables", fontTables},
    };
    return all;
}

const Target* target(std::string_view name)
{
    for (const Target& t : targets()) {
        if (name == t.name)
            return &t;
    }
    return nullptr;
}

void prepare()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Readers log what they refuse; a million lines of it would only slow the fuzzer down.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;*.warning=false");
    static int argc = 1;
    static char name[] = "quillora-fuzz";
    static char* argv[] = {name, nullptr};
    // Kept for the life of the process: nothing tears it down before the fuzzer exits.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    Q_UNUSED(app);
}

void check(bool holds, const char* rule)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: a rule of the reading does not hold: %s\n", rule);
    std::fflush(stderr);
    std::abort();
}

bool inRange(qint64 value)
{
    return value >= -SaturatedNumber::kMost && value <= SaturatedNumber::kMost;
}

}  // namespace FuzzBodies
