/*
 * Turns whatever a run throws into one line on standard error and an exit status, and fills closed
 * descriptors 0 to 2, which has to happen before the run opens its own files.
 */
#include "programs/shared/last_resort.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "analyses/spooled_values.h"
#include "console/terminal/terminal.h"
#include "programs/shared/spool.h"

namespace shared {
namespace {

void say(std::string_view program, const char* what, const char* detail) {
  // The view need not end in a null byte, so its length bounds the print.
  std::fprintf(stderr, "%.*s: %s%s\n", static_cast<int>(program.size()), program.data(), what,
               detail);
  std::fflush(stderr);
}

}  // namespace

int run_guarded(std::string_view program, const std::function<int()>& run) {
  try {
    return run();
  } catch (const SpoolError& e) {
    say(program, e.what(), "");
    return console::kStatusWriteError;
  } catch (const analyses::SpoolError& e) {
    say(program, e.what(), "");
    return console::kStatusWriteError;
  } catch (const std::bad_alloc&) {
    // Must stand before std::exception, its base, which would otherwise report exhausted memory as
    // an internal error.
    say(program, "out of memory", "");
    return kStatusOutOfMemory;
  } catch (const std::exception& e) {
    say(program, "internal error: ", e.what());
    return kStatusInternal;
  } catch (...) {
    say(program, "internal error", "");
    return kStatusInternal;
  }
}

void open_closed_standard_files() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Standard input reads nothing; the outputs take no byte (a file open
    // only for reading refuses writes with EBADF, as the closed one did).
    const int null_fd = open("/dev/null", O_RDONLY);
    // open() takes the lowest free number, and going upwards leaves none free below fd: with only
    // 1 closed it returns 1, already in place. A failed open gives -1 and is skipped here too.
    if (null_fd > fd) {
      dup2(null_fd, fd);
      close(null_fd);
    }
  }
}

}  // namespace shared
