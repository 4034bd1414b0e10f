// Every exit status of the three programs, in one place (--help and the
// manual pages list them in the same words).
#pragma once

namespace console {

inline constexpr int kStatusReport = 0;     // the report (or the program's normal end) was shown
inline constexpr int kStatusFailure = 1;    // an error report, or the program refused its input
inline constexpr int kStatusUsage = 2;      // a usage error or a fault in a data file: nothing ran
inline constexpr int kStatusInternal = 70;  // "PROGRAM: internal error: WHAT"
inline constexpr int kStatusOutOfMemory = 71;  // "PROGRAM: out of memory"
// An output could not be written (a full disk, a reader that went away), or
// the temporary file of values could not be made, written or read:
// "PROGRAM: write error: REASON" (or the temporary file's line) on standard
// error.
inline constexpr int kStatusWriteError = 74;
inline constexpr int kStatusBreak = 130;  // the break stop, or the input ended before the report

}  // namespace console
