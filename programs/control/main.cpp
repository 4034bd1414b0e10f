#include "console/terminal/terminal.h"
#include "programs/control/control.h"

int main() {
  return console::run_on_terminal(run_control);
}
