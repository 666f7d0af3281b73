#pragma once

#include "StubDns.h"

// The tests' DNS server is the local stub's, on a free port.
using FakeDns = StubDns;
