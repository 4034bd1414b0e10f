// What a person at the screen saw of a whole run, page by page.  A page holds
// every row that scrolled off the top since the page began, then the screen
// as it stood when it was cleared or when the program finished; page 0 is the
// screen before the program's first clear.  Beside the pages, every screen
// at which the program waited for a key.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/model/display.h"
#include "console/model/screen.h"

namespace testing_support {

class TranscriptRecorder final : public console::Display {
 public:
  struct Page {
    std::vector<std::string> lost;  // the rows that scrolled off, in order
    console::Screen screen;         // the screen as the page ended
    bool cleared = false;           // ended by a clear (else by the end of the program)

    // The lost rows, then the screen's rows, trailing empty rows removed.
    std::vector<std::string> rows() const;
    // Those rows joined by '\n', location codes masked.
    std::string text() const;
  };

  struct Wait {
    std::size_t page;  // the page the wait stands on: the clears before it
    std::size_t lost;  // rows of that page that had scrolled off by then
    console::Screen screen;
  };

  void scrolling(const console::Screen& before) override;
  void clearing(const console::Screen& before) override;
  void beep() override {}
  void show(const console::Screen& screen, console::CursorShape) override;
  void finish(const console::Screen& screen) override;

  const std::vector<Page>& pages() const { return pages_; }
  const std::vector<Wait>& waits() const { return waits_; }

 private:
  void close_page(const console::Screen& screen, bool cleared);

  std::vector<Page> pages_;
  std::vector<std::string> lost_;
  std::vector<Wait> waits_;
};

}  // namespace testing_support
