#pragma once

#include <QString>

#include <memory>

struct Environment;
class Settings;

// Builds the application's services from the settings file: the Qt scheduler and the wall
// clock, the data directory's stores, the HTTP client that trusts the configured roots, and
// the local stand-ins for the phone's facilities and the other applications.
namespace AppEnvironment {

std::shared_ptr<Environment> create(std::shared_ptr<Settings> settings);

// The data directory the settings name ([storage] data_dir), else ~/.local/share/quillora.
QString dataDirectory(const Settings& settings);

}  // namespace AppEnvironment
