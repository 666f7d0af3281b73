/*
 * Turns the stub's command line into a StubOptions, stopping at the first fault or at --help. One
 * table of options, built from a default-constructed StubOptions, serves both the reading, which
 * accepts only its names, and the help text, so the defaults shown are the ones a run starts from.
 * Each option consumes the argument after it as its value, and a later repeat of an option
 * overrides an earlier one.
 */
#include "StubOptions.h"

#include <QList>

#include <algorithm>

namespace {

// One option: its name, what its value is, its default (as the help shows it) and what it means.
struct Option {
    const char* name;
    const char* value;
    QString fallback;
    const char* meaning;
};

// Defaults come from the struct's initialisers, so changing one there changes the help too;
// --hostile shows "none" because its default is an unset seed.
QList<Option> options()
{
    const StubOptions defaults;
    return {
        {"--cert", "FILE", defaults.certificateFile, "the API server's PEM certificate for \"localhost\""},
        {"--key", "FILE", defaults.keyFile, "the certificate's PEM private key"},
        {"--answers", "FILE", defaults.answersFile, "the sample answers"},
        {"--data", "FOLDER", defaults.dataDir, "where pictures uploaded to the store are kept"},
        {"--api-port", "PORT", QString::number(defaults.apiPort), "the API server's port (HTTPS); 0 takes a free one"},
        {"--store-port", "PORT", QString::number(defaults.storePort),
         "the picture store's port (HTTP); 0 takes a free one"},
        {"--dns-port", "PORT", QString::number(defaults.dnsPort), "the DNS server's port (UDP); 0 takes a free one"},
        {"--hostile", "SEED", QStringLiteral("none"),
         "answer as a broken or hostile server would, the same way for the same seed"},
    };
}

// Appended to faults about a name or a missing value, not to faults about a bad value.
const QString kHelpHint = QStringLiteral(" (quillora-stub --help lists the options)");

// A port: a whole number from 0 to 65535.
std::optional<int> port(const QString& value)
{
    bool ok = false;
    const uint number = value.toUInt(&ok);
    // toUInt fails on non-digits, and "70000" parses but is over the limit; "0" passes and means a
    // free port.
    return ok && number <= 65535 ? std::optional(int(number)) : std::nullopt;
}

}  // namespace

StubOptions::Reading StubOptions::read(const QStringList& arguments)
{
    Reading reading;
    // Records the error and returns a copy of the reading, so any fault ends the read at once.
    auto fault = [&reading](const QString& error) {
        reading.ask = Reading::Ask::Error;
        reading.error = error;
        return reading;
    };
    StubOptions& o = reading.options;
    const QList<Option> known = options();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments.at(i);
        // Help wins only if it comes before any fault: "--bogus --help" ends with an error,
        // "--help --bogus" with the help.
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            reading.ask = Reading::Ask::Help;
            return reading;
        }
        // Names must match exactly; "--api-port=8443" matches nothing and, since it starts with
        // '-', is reported as an unknown option.
        const auto option = std::find_if(known.begin(), known.end(),
                                         [&name](const Option& option) { return name == QLatin1String(option.name); });
        if (option == known.end()) {
            if (name.startsWith(QLatin1Char('-')))
                return fault(QStringLiteral("unknown option %1").arg(name) + kHelpHint);
            return fault(QStringLiteral("unexpected argument %1").arg(name) + kHelpHint);
        }
        // Another option in place of the value is a value left out.
        const QString value = arguments.value(i + 1);
        // A value starting with "--" counts as missing, so "--cert --key k" fails with "--cert
        // needs a file"; a value with a single dash such as "-5" is taken and judged by its
        // option.
        if (i + 1 == arguments.size() || value.startsWith(QLatin1String("--")))
            return fault(QStringLiteral("%1 needs a %2").arg(name, QString::fromLatin1(option->value).toLower()) + kHelpHint);
        ++i;
        if (name == QLatin1String("--cert")) {
            o.certificateFile = value;
        } else if (name == QLatin1String("--key")) {
            o.keyFile = value;
        } else if (name == QLatin1String("--answers")) {
            o.answersFile = value;
        } else if (name == QLatin1String("--data")) {
            o.dataDir = value;
        } else if (name == QLatin1String("--hostile")) {
            bool ok = false;
            // Any whole number that fits 64 bits is a seed; the seed stays unset unless this
            // option is given.
            o.hostileSeed = value.toULongLong(&ok);
            if (!ok)
                return fault(QStringLiteral("--hostile needs a seed (a whole number), not \"%1\"").arg(value));
        } else {
            const std::optional<int> number = port(value);
            if (!number)
                return fault(QStringLiteral("%1 needs a port (a whole number from 0 to 65535), not \"%2\"").arg(name, value));
            int& portOf = name == QLatin1String("--api-port")     ? o.apiPort
                        : name == QLatin1String("--store-port") ? o.storePort
                                                                : o.dnsPort;
            portOf = *number;
        }
    }
    return reading;
}

QString StubOptions::help()
{
    QString text = QStringLiteral(
        "usage: quillora-stub [OPTION VALUE]...\n"
        "The local API server (HTTPS), picture store (HTTP) and DNS server (UDP) on 127.0.0.1, with\n"
        "sample answers, for running the client on this machine. Ctrl-C stops it. Files and\n"
        "folders count from the working folder.\n\n");
    for (const Option& option : options()) {
        // The left column is padded to 22 characters so the meanings line up; leftJustified does
        // not cut a longer column.
        const QString left = QStringLiteral("  %1 %2").arg(QLatin1String(option.name), QLatin1String(option.value));
        text += left.leftJustified(22) + QStringLiteral("%1 (default: %2)\n").arg(QLatin1String(option.meaning), option.fallback);
    }
    text += QStringLiteral("  --help, -h").leftJustified(22) + QStringLiteral("print this list and end\n");
    return text;
}
