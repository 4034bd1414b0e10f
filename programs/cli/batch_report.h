// A report run without a session: no title, no prompts, the report's rows as
// plain text on standard output (also on a terminal: no screen control), and
// the same endings and exit statuses as the session.
#pragma once

#include <functional>

#include "console/model/console.h"

namespace cli {

// Runs `report` on a console whose rows go to standard output; returns the
// exit status (0 the report, 1 an error report or a refused input).
int run_batch_report(const std::function<void(console::Console&)>& report);

}  // namespace cli
