/*
 * Hands the program's description, the classic session and the data file run to the shared entry
 * point.
 */
#include "programs/contrasts/contrasts.h"
#include "programs/contrasts/contrasts_file.h"
#include "programs/contrasts/contrasts_program.h"
#include "programs/shared/entry.h"

int main(int argc, char** argv) {
  return shared::run_main(contrasts::program_info(), argc, argv, contrasts::run_contrasts,
                          contrasts::run_contrasts_file);
}
