// Viewers that are not tied to a terminal: the session as plain UTF-8 text,
// and a tee that tells two viewers the same things.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/model/display.h"

namespace console {

// The session as plain UTF-8 text: every row as it leaves the screen
// (scrolled off, or wiped by a clear without its trailing empty rows), then
// the final screen without trailing blanks and trailing empty rows.
class TextLog final : public Display {
 public:
  using Sink = std::function<void(std::string_view text)>;
  explicit TextLog(Sink sink);

  void scrolling(const Screen& before) override;
  void clearing(const Screen& before) override;
  void beep() override {}
  void show(const Screen&, CursorShape) override {}
  void finish(const Screen& screen) override;

 private:
  // Rows first..last of `screen` as text, to the sink.
  void send(const Screen& screen, int first, int last);

  Sink sink_;
  std::string text_;
};

// Tells two displays the same things, in order.
class TeeDisplay final : public Display {
 public:
  TeeDisplay(Display& first, Display& second) : first_(first), second_(second) {}
  void scrolling(const Screen& s) override {
    first_.scrolling(s);
    second_.scrolling(s);
  }
  void clearing(const Screen& s) override {
    first_.clearing(s);
    second_.clearing(s);
  }
  void beep() override {
    first_.beep();
    second_.beep();
  }
  void show(const Screen& s, CursorShape c) override {
    first_.show(s, c);
    second_.show(s, c);
  }
  void finish(const Screen& s) override {
    first_.finish(s);
    second_.finish(s);
  }

 private:
  Display& first_;
  Display& second_;
};

}  // namespace console
