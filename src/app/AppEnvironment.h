#pragma once

#include <QString>

#include <memory>

struct Environment;

// Builds the application's services from the settings file: the Qt scheduler and the wall
// clock, the data directory's stores, the HTTP client that trusts the configured roots, and
// the local stand-ins for the phone's facilities and the other applications.
namespace AppEnvironment {

std::shared_ptr<Environment> create(const QString& settingsPath);

}  // namespace AppEnvironment
