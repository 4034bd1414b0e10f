// How a program's session runs, as the command line asks for it.  No
// arguments: the classic session with its single-precision figures.
#pragma once

namespace common {

struct RunSettings {
  // Every figure of the report from the exact computation, rounded once to
  // a Real; no accuracy notice.
  bool accurate = false;
};

}  // namespace common
