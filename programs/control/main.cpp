/*
 * Passes control's program record, typed session and file run to shared::run_main, whose result is
 * the exit status.
 */
#include "programs/control/control.h"
#include "programs/control/control_file.h"
#include "programs/control/control_program.h"
#include "programs/shared/entry.h"

int main(int argc, char** argv) {
  return shared::run_main(control::program_info(), argc, argv, control::run_control,
                          control::run_control_file);
}
