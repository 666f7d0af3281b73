#pragma once

#include "support/ProcessRun.h"

#include <QString>

// The scripts of tools/stub that scripts/run calls, run as it runs them (bash, from the
// repository), for the tests of what they leave behind.
namespace StubScripts {

// tools/stub/run-profile PROFILE: makes the run profile, or mends one that is there.
ProcessRun runProfile(const QString& profile);

// tools/stub/ports-free API STORE DNS: whether anything answers on the stub's ports.
ProcessRun portsFree(int apiPort, int storePort, int dnsPort);

}  // namespace StubScripts
