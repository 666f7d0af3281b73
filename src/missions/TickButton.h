#pragma once

#include "platform/ui/Button.h"

// The tick at the right of a taker's row: "unfinished", and "finished" while selected. It
// takes no touches: a tap anywhere on the row is the row's.
class TickButton {
public:
    static Button* make(QWidget* parent);
};
