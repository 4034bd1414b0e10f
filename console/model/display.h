// What a viewer of the screen model is told.  The terminal backend draws the
// model on a terminal; the plain-text log writes the session as text; tests
// record or ignore.  Cell changes are not reported one by one: a viewer
// compares the grid with what it last showed when it is asked to show it.
#pragma once

#include "console/model/screen.h"

namespace console {

enum class CursorShape : unsigned char {
  hidden,     // while the program writes
  underline,  // the line editor in overtype mode
  block,      // the line editor in insert mode
};

class Display {
 public:
  virtual ~Display() = default;
  // Rows 1..24 are about to move up one row; row 1 of `before` is lost.
  virtual void scrolling(const Screen& before) = 0;
  // Every cell of `before` is about to become a blank.
  virtual void clearing(const Screen& before) = 0;
  // The warning beep of the line editor.
  virtual void beep() = 0;
  // The program is about to wait for a key: bring the view up to date and
  // show the cursor at the model's cursor in the given shape.
  virtual void show(const Screen& screen, CursorShape cursor) = 0;
  // The program ends; `screen` is its last screen, which stays visible.
  virtual void finish(const Screen& screen) = 0;
};

// A display that shows nothing; for runs whose screen is only inspected.
class NullDisplay final : public Display {
 public:
  void scrolling(const Screen&) override {}
  void clearing(const Screen&) override {}
  void beep() override {}
  void show(const Screen&, CursorShape) override {}
  void finish(const Screen&) override {}
};

}  // namespace console
