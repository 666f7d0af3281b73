#pragma once

#include "support/ApiTest.h"
#include "support/WithWindow.h"

// ApiTest with the phone window shown and a screen driver over it.
using ApiUiTest = WithWindow<ApiTest>;
