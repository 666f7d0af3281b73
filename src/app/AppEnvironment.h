#pragma once

#include "platform/net/HttpClient.h"

#include <QString>

#include <memory>

struct Environment;
class Settings;

// Builds the application's services from the settings file: the Qt scheduler and the wall
// clock, the data directory's stores, the HTTP client that trusts the configured roots, and
// the local stand-ins for the phone's facilities and the other applications.
namespace AppEnvironment {

// `httpTrace` goes into the HTTP client's options (the start-up benchmark times the sign-in with
// it); the application leaves it empty.
std::shared_ptr<Environment> create(std::shared_ptr<Settings> settings,
                                    decltype(HttpClient::Options::trace) httpTrace = nullptr);

// The data directory the settings name ([storage] data_dir), else ~/.local/share/quillora.
QString dataDirectory(const Settings& settings);

}  // namespace AppEnvironment
