#pragma once

class Resources;

// Whether the client can start with its resource folder: the folder must be there and hold a
// tab list naming at least one screen the client has, or the signed-in user would face a blank
// window. Runs once the screens are registered, before any window.
namespace ResourceCheck {

// False, with the reason and the folder looked in on the log (standard error), when the client
// cannot start with `resources`.
bool usable(const Resources& resources);

}  // namespace ResourceCheck
