/*
 * Starts oneway through shared::run_main with its program record, typed session and file run, and
 * returns its status.
 */
#include "programs/oneway/oneway.h"
#include "programs/oneway/oneway_file.h"
#include "programs/oneway/oneway_program.h"
#include "programs/shared/entry.h"

int main(int argc, char** argv) {
  return shared::run_main(oneway::program_info(), argc, argv, oneway::run_oneway,
                          oneway::run_oneway_file);
}
