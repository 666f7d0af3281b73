#pragma once

#include "support/AppTest.h"
#include "support/WithWindow.h"

// The fixture of tests that show screens: AppTest's services plus a shown, active phone
// window and a driver for it.
using UiTest = WithWindow<AppTest>;
