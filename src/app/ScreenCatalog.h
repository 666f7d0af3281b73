#pragma once

// Registers the screens that are created by class name (the tab roots and the sign-in screen).
namespace ScreenCatalog {

void registerAll();

}  // namespace ScreenCatalog
