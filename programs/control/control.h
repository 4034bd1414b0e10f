// control: k treatments each compared with a control group.
#pragma once

#include "console/model/console.h"

void run_control(console::Console& c);
