// What a dying process gives back to the terminal.
//
// A handler of a crash signal may not build anything, so everything it needs
// is prepared in the main flow: the terminal settings from before the run
// (while raw mode is on), the terminal the screen is drawn on, and the bytes
// that give the screen back, prepared again after every change of the
// screen.  The handler writes those bytes once, without waiting, and sets
// the settings, with async-signal-safe calls only.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace console {

// Raw mode is on at `fd`: a crash sets `saved` there.  Disarmed: it does not.
void arm_crash_settings(int fd, const termios& saved);
void disarm_crash_settings();

// The terminal the bytes go to (-1: none).  `flags` are the file status
// flags to put back on it (-1: leave them).
void set_crash_output(int fd, int flags);

// The bytes that give the screen back now; longer ones are cut.
void prepare_crash_bytes(std::string_view bytes);
// What a crash would write now, without the CAN that comes first.
std::string prepared_crash_bytes();

// For the handler: the bytes to the terminal, the settings back.
void give_back_after_crash();

}  // namespace console
