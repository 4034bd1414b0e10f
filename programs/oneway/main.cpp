#include "programs/cli/entry.h"
#include "programs/cli/oneway_file.h"
#include "programs/oneway/oneway.h"

int main(int argc, char** argv) {
  return cli::run_main(cli::Program::oneway, argc, argv, oneway::run_oneway, cli::run_oneway_file);
}
