// The console a program runs against: the screen model, the viewer that is
// told about it and the source of keys.  One instance per run, passed to
// every console operation.
#pragma once

#include "console/model/display.h"
#include "console/model/keyboard.h"
#include "console/model/printed_numbers.h"
#include "console/model/screen.h"

namespace console {

struct Console {
  Screen screen;
  Display& display;
  Keyboard& keyboard;
  // The printed forms of the numbers printed last (output.h).
  PrintedNumbers numbers;

  Console(Display& d, Keyboard& k) : display(d), keyboard(k) {}
};

}  // namespace console
