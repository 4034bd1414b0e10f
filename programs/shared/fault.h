// What is wrong with an input of a file run, as the one line on standard
// error says it: "FILE:LINE:COLUMN: what is wrong" for a fault at a place in
// a file, "FILE: why" for a file that cannot be read.  The readers of the
// command line's files give one of these, or none when the file is read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "programs/shared/records.h"

namespace shared {

struct Fault {
  std::string file;  // as a message shows it
  std::optional<Place> place;
  std::string message;
  // A fault of the file as a whole that the message goes on from its name
  // ("FILE has 3 columns (...): ..."), not after a colon.
  bool about_file = false;
  // The program that names a file it cannot read, or not as it stands
  // ("PROGRAM: FILE: ..."); "" none.
  std::string program = "";

  std::string text() const;
};

// A fault at a place of `file` (the shown path), or of the file as a whole.
Fault fault_at(const std::string& file, const FileError& error);
// `file` cannot be opened or read: the system's reason for `error` (an errno).
Fault unreadable(const std::string& file, int error);

}  // namespace shared
