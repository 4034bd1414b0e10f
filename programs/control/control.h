// control: k treatments each compared with a control group.
#pragma once

#include "console/model/console.h"
#include "programs/common/run_settings.h"

namespace control {

// The classic session.
void run_control(console::Console& c);
void run_control(console::Console& c, const common::RunSettings& settings);

}  // namespace control
