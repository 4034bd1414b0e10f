#include "console/terminal/terminal.h"
#include "programs/oneway/oneway.h"

int main() {
  return console::run_on_terminal(run_oneway);
}
