// The JSON report: one document with the run's status, its design and every
// figure with its classic and exact values, so that scripts can rely on the
// names (the README describes the schema).  One writer for the session and
// the file run: both leave a common::RunRecord.
#pragma once

#include <string>

#include "programs/common/run_record.h"
#include "programs/shared/program_info.h"

namespace shared {

// The document, with a line end.
std::string json_text(const ProgramInfo& program, const common::RunRecord& record);

// Writes the document to `path` ("" for standard output); false when it
// could not be written, with "PROGRAM: write error: [PATH: ]REASON" on
// standard error.  A file is replaced only by the whole document: it is
// written under a temporary name beside it and renamed into place.
bool write_json_report(const ProgramInfo& program, const common::RunRecord& record,
                       const std::string& path);

// `text` as the file `path`, a regular file replaced only whole, as the JSON
// report's file is written (the SVG file too); 0 or the errno.
int write_file_whole(const std::string& path, const std::string& text);

// Whether the paths name one and the same file (a device and an inode);
// "-" for `a` is standard input.
bool same_file(const std::string& a, const std::string& b);

}  // namespace shared
