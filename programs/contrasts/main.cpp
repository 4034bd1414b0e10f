#include "console/terminal/terminal.h"
#include "programs/contrasts/contrasts.h"

int main() {
  return console::run_on_terminal(run_contrasts);
}
