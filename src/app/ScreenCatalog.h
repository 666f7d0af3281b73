#pragma once

// Registers the screens that are created by class name: the tab roots, the sign-in screen and
// the screens that one area opens in another, with the properties their openers set.
namespace ScreenCatalog {

void registerAll();

}  // namespace ScreenCatalog
