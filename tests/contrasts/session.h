// Whole contrasts runs in-process, keeping the screens that a viewer is shown
// on the way: each screen just before it is cleared, and each screen at which
// the program waits for a key (from the shared transcript recorder).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/model/console.h"
#include "console/model/keyboard.h"
#include "console/model/program.h"
#include "console/model/screen.h"
#include "programs/contrasts/contrasts.h"
#include "tests/contrasts/screen_text.h"
#include "tests/support/harness.h"
#include "tests/support/transcript.h"

namespace contrasts_test {

struct RecordedRun {
  struct Wait {
    int clears_before;  // clears seen before this wait
    std::string dump;
  };
  int status = -1;
  std::string final_screen;          // location codes masked
  std::vector<std::string> cleared;  // the screens just before each clear
  std::vector<Wait> waits;
  std::size_t keys_left = 0;

  // The first screen shown for a key after `clears` clears.
  std::string first_wait_after(int clears) const {
    for (const auto& w : waits) {
      if (w.clears_before == clears) return w.dump;
    }
    return "(no wait after " + std::to_string(clears) + " clears)";
  }
};

inline RecordedRun run_recorded(std::vector<console::Key> keys, bool interactive = true) {
  testing_support::TranscriptRecorder recorder;
  testing_support::ScriptedKeyboard keyboard(std::move(keys), interactive);
  console::Console c(recorder, keyboard);
  RecordedRun run;
  run.status = console::run_program(c, contrasts::run_contrasts);
  run.final_screen = testing_support::mask_location(testing_support::screen_dump(c.screen));
  for (const auto& page : recorder.pages()) {
    if (page.cleared) run.cleared.push_back(testing_support::screen_dump(page.screen));
  }
  for (const auto& wait : recorder.waits()) {
    run.waits.push_back({static_cast<int>(wait.page), testing_support::screen_dump(wait.screen)});
  }
  run.keys_left = keyboard.keys_left();
  return run;
}

// The typed answers after one key for the key wait.
inline std::vector<console::Key> after_key_wait(std::string_view answers) {
  std::vector<console::Key> keys{console::Key::character('x')};
  const std::vector<console::Key> rest = testing_support::typed(answers);
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

inline testing_support::ProgramRun run_answers(std::string_view answers) {
  return testing_support::run_with_keys(contrasts::run_contrasts, after_key_wait(answers));
}

}  // namespace contrasts_test
