// The console a program runs against: the screen model, the viewer that is
// told about it and the source of keys.  One instance per run, passed to
// every console operation.
#pragma once

#include "console/model/display.h"
#include "console/model/keyboard.h"
#include "console/model/screen.h"

namespace console {

struct Console {
  Screen screen;
  Display& display;
  Keyboard& keyboard;

  Console(Display& d, Keyboard& k) : display(d), keyboard(k) {}
};

}  // namespace console
