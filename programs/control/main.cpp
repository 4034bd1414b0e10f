#include "programs/cli/control_file.h"
#include "programs/cli/entry.h"
#include "programs/control/control.h"

int main(int argc, char** argv) {
  return cli::run_main(cli::Program::control, argc, argv, control::run_control,
                       cli::run_control_file);
}
