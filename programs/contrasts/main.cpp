#include "programs/cli/contrasts_file.h"
#include "programs/cli/entry.h"
#include "programs/contrasts/contrasts.h"

int main(int argc, char** argv) {
  return cli::run_main(cli::Program::contrasts, argc, argv, contrasts::run_contrasts,
                       cli::run_contrasts_file);
}
