#pragma once

#include "platform/core/Settings.h"

class Resources;

// Whether the client can start with what it reads at start: its resource folder, which must be
// there and hold a tab list naming at least one screen the client has, and its settings file,
// which must be there and read; without them the signed-in user would face a blank window, or
// a client signed in to nowhere. Runs once the screens are registered, before any window.
// Either problem ends the start with one line on standard error, "quillora cannot start: "
// and the reason, naming the folder or the file.
namespace ResourceCheck {

// False, with the reason and the folder looked in on the log (standard error), when the client
// cannot start with `resources`.
bool usable(const Resources& resources);

// False, with the reason, the file and who named it on the log (standard error), when the
// settings file is not there or cannot be read.
bool readable(const Settings::FileChoice& settingsFile);

}  // namespace ResourceCheck
