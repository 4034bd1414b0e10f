/*
 * Cuts a run into pages from the display's callbacks. Rows about to scroll off gather in lost_
 * until a clear or the finish closes the page with them. A wait stores pages_.size(), the index
 * its still open page will get.
 */
#include "tests/support/transcript.h"

#include <utility>

#include "tests/support/harness.h"

namespace testing_support {

std::vector<std::string> TranscriptRecorder::Page::rows() const {
  std::vector<std::string> all = lost;
  for (std::string& row : screen_rows(screen)) all.push_back(std::move(row));
  while (!all.empty() && all.back().empty()) all.pop_back();
  return all;
}

std::string TranscriptRecorder::Page::text() const {
  return mask_location(join_rows(rows()));
}

void TranscriptRecorder::scrolling(const console::Screen& before) {
  lost_.push_back(screen_rows(before).front());
}

void TranscriptRecorder::clearing(const console::Screen& before) {
  close_page(before, true);
}

void TranscriptRecorder::show(const console::Screen& screen, console::CursorShape) {
  waits_.push_back({pages_.size(), lost_.size(), screen});
}

void TranscriptRecorder::finish(const console::Screen& screen) {
  close_page(screen, false);
}

void TranscriptRecorder::close_page(const console::Screen& screen, bool cleared) {
  pages_.push_back({std::move(lost_), screen, cleared});
  // A moved-from vector has no guaranteed content, so this makes sure the next page starts with no
  // lost rows.
  lost_.clear();
}

}  // namespace testing_support
