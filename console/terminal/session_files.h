// Which files a session uses: where the keys come from, the terminal the
// screen is drawn on (if any), where the session text goes (if anywhere)
// and the terminal whose settings raw mode changes.
//
//   keys from   output to   screen drawn on            session text to
//   terminal    terminal    standard output            -
//   terminal    file/pipe   the controlling terminal   standard output
//   file/pipe   terminal    standard output            -
//   file/pipe   file/pipe   - (no terminal is touched) standard output
//
// A standard output that was closed is opened on /dev/null and takes the
// text unseen: then the screen is drawn on the controlling terminal when the
// program runs in its foreground.
#pragma once

namespace console {

struct SessionFiles {
  int key_fd = 0;
  bool keys_from_terminal = false;
  int draw_fd = -1;      // -1: the screen is drawn nowhere
  int text_fd = -1;      // -1: no session text
  int settings_fd = -1;  // the terminal raw mode is set on, or -1
  int owned_fd = -1;     // opened here for drawing: closed at the end

  // Chooses the files of a session started now.  A standard file that is
  // closed is first opened on /dev/null, so that no file the session opens
  // takes its number.
  SessionFiles();
  SessionFiles(const SessionFiles&) = delete;
  SessionFiles& operator=(const SessionFiles&) = delete;
  ~SessionFiles();
};

}  // namespace console
