#pragma once

#include <QString>

// The scripts of tools/stub that scripts/run calls, run as it runs them (bash, from the
// repository), for the tests of what they leave behind.
namespace StubScripts {

struct Run {
    int exitCode = -1;  // -1 when the script did not end within its time
    QString out;
    QString errors;
};

// tools/stub/run-profile PROFILE: makes the run profile, or mends one that is there.
Run runProfile(const QString& profile);

// tools/stub/ports-free API STORE DNS: whether anything answers on the stub's ports.
Run portsFree(int apiPort, int storePort, int dnsPort);

}  // namespace StubScripts
