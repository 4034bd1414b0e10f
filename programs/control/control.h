// control: k treatments each compared with a control group.
#pragma once

#include "console/model/console.h"

namespace control {

void run_control(console::Console& c);

}  // namespace control
