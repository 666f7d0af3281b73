/*
 * Keeps the one installed Environment in a file-level shared pointer and hands out its services,
 * stopping the process with a named message when no environment is installed or a requested
 * service is unset.
 */
#include "platform/core/Environment.h"

#include <QtGlobal>


namespace {
// Empty until install is called; a later install drops this module's hold on the previous
// environment.
std::shared_ptr<Environment> g_environment;

template <typename T>
T& must(const std::shared_ptr<T>& service, const char* name)
{
    if (!service)
        qFatal("The environment has no %s", name);
    return *service;
}
}  // namespace

Environment& Environment::current()
{
    if (!g_environment)
        qFatal("No environment is installed");
    return *g_environment;
}

std::shared_ptr<Environment> Environment::shared()
{
    return g_environment;
}

// Lets callers check before calling current(), which stops the process when nothing is installed.
bool Environment::isInstalled()
{
    return g_environment != nullptr;
}

void Environment::install(std::shared_ptr<Environment> environment)
{
    g_environment = std::move(environment);
}

namespace env {
// Each short form goes through current(), so it also stops the process when no environment is
// installed, before the service itself is checked.
Settings& settings() { return must(Environment::current().settings, "settings"); }
Scheduler& scheduler() { return must(Environment::current().scheduler, "scheduler"); }
Clock& clock() { return must(Environment::current().clock, "clock"); }
NotificationCenter& notifications() { return must(Environment::current().notifications, "notification centre"); }
Paths& paths() { return must(Environment::current().paths, "paths"); }
Resources& resources() { return must(Environment::current().resources, "resources"); }
UserDefaults& defaults() { return must(Environment::current().defaults, "user defaults"); }
HttpClient& http() { return must(Environment::current().http, "HTTP client"); }
}  // namespace env
