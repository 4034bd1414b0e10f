// A large data file read on several cores: split at line ends into pieces,
// each read by its own thread into a design of its own, the pieces' designs
// then joined in file order.  Each treatment's values stay in the order of
// the file, so the classic pass, which reads them in that order, prints the
// same digits as after a read on one core; the exact sums merge exactly.
//
// Every piece starts with the file's first lines, so that its reading finds
// what the file's start decides (the separator, a header, R's column of row
// names, the layout); their observations are those of the first piece and
// are dropped.  A file that cannot be cut that way (standard input, a small
// file, a wide file, a free-text preamble) is read on one core; so is any
// file in which a piece finds a fault, which names the fault exactly as a
// read on one core does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "programs/shared/data_file.h"
#include "programs/shared/file_design.h"

namespace shared {

// The number of cores of the machine, at least 1.
unsigned machine_cores();

// Where a file of these bytes is cut for `jobs` threads: the offsets of the
// pieces' starts and the file's end, each piece at least a MiB, every cut
// just after a line end outside quotes and after the file's first two
// record lines; empty when the file is read whole.
std::vector<std::size_t> piece_cuts(std::string_view file, unsigned jobs);

// read_design_file() with up to `jobs` threads.
std::optional<Fault> read_design_file_in_pieces(const std::string& path,
                                                const ReadOptions& options, unsigned jobs,
                                                FileDesign& design);

}  // namespace shared
