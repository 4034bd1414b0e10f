// A report run without a session: no title, no prompts, the report's rows as
// plain text on standard output (also on a terminal: no screen control), and
// the same endings and exit statuses as the session.
#pragma once

#include <functional>
#include <string_view>

#include "console/model/console.h"

namespace shared {

// Runs `report` on a console whose rows go to standard output, then writes
// `below` (lines of text that end the report); returns the exit status (0
// the report, 1 an error report or a refused input, 74 when standard output
// took not all of it: "PROGRAM: write error: REASON" on standard error).
int run_batch_report(std::string_view program,
                     const std::function<void(console::Console&)>& report,
                     std::string_view below = "");

// Runs `report` on a console whose screen nobody sees; returns the exit
// status.
int run_unseen_report(const std::function<void(console::Console&)>& report);

}  // namespace shared
