#include "console/model/line_editor.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace console {
namespace {

// Character codes that are editing keys (with kLineFeed, kDelete and the
// others of keyboard.h).  Ctrl-B, Ctrl-F, Ctrl-J, Ctrl-K, Ctrl-L and the
// codes 30 and 31 stand for moves this editor does not make (words, home,
// lines up and down): they only beep.
constexpr std::uint8_t kCtrlB = 2;
constexpr std::uint8_t kCtrlE = 5;  // erase to the end of the line
constexpr std::uint8_t kCtrlF = 6;
constexpr std::uint8_t kCtrlK = 11;
constexpr std::uint8_t kCtrlL = 12;
constexpr std::uint8_t kCtrlN = 14;  // cursor to the end of the line
constexpr std::uint8_t kCtrlR = 18;  // insert mode on or off
constexpr std::uint8_t kCodeRight = 28;
constexpr std::uint8_t kCodeLeft = 29;
constexpr std::uint8_t kCodeUp = 30;
constexpr std::uint8_t kCodeDown = 31;
constexpr std::uint8_t kCtrlPageDownCode = 1;  // Ctrl-PgDn types this character
constexpr int kTabWidth = 8;

enum class Action : unsigned char {
  enter,
  break_key,
  end_of_input,
  type,
  backspace,
  delete_char,
  left,
  right,
  to_end,
  erase_to_end,
  erase_line,
  toggle_insert,
  tab,
  beep,
};

Action action_of(const Key& key) {
  switch (key.kind) {
    case Key::Kind::end_of_input:
      return Action::end_of_input;
    case Key::Kind::extended:
      switch (key.extended) {
        case ExtendedKey::left:
          return Action::left;
        case ExtendedKey::right:
          return Action::right;
        case ExtendedKey::end:
          return Action::to_end;
        case ExtendedKey::ctrl_end:
          return Action::erase_to_end;
        case ExtendedKey::insert:
          return Action::toggle_insert;
        case ExtendedKey::del:
          return Action::delete_char;
        case ExtendedKey::ctrl_page_down:
          return Action::type;
        default:
          return Action::beep;
      }
    case Key::Kind::character:
      break;
  }
  switch (key.code) {
    case kEnter:
      return Action::enter;
    case kBreak:
      return Action::break_key;
    case kBackspace:
      return Action::backspace;
    case kDelete:
      return Action::delete_char;
    case kCodeLeft:
      return Action::left;
    case kCodeRight:
      return Action::right;
    case kCtrlN:
      return Action::to_end;
    case kCtrlE:
      return Action::erase_to_end;
    case kEsc:
      return Action::erase_line;
    case kCtrlR:
      return Action::toggle_insert;
    case kTab:
      return Action::tab;
    case 0:
    case kCodeUp:
    case kCodeDown:
    case kCtrlK:
    case kCtrlL:
    case kCtrlB:
    case kCtrlF:
    case kLineFeed:
      return Action::beep;
    default:
      return Action::type;
  }
}

// The keys that leave insert mode (the others keep it as it is).
bool ends_insert_mode(Action action) {
  switch (action) {
    case Action::enter:
    case Action::break_key:
    case Action::end_of_input:
    case Action::erase_line:
    case Action::left:
    case Action::right:
    case Action::to_end:
    case Action::erase_to_end:
      return true;
    default:
      return false;
  }
}

// One line being edited.  Character i of the line stands in the cell at
// linear position start_ + i of the text area, (row - 1) * 80 + column - 1,
// so the line wraps like output; start_ moves up a row whenever the text
// area scrolls under it.
class Editor {
 public:
  explicit Editor(Console& c)
      : c_(c), start_((c.screen.row - 1) * kColumns + (c.screen.column - 1)) {}

  // A whole line handed at once: typed as the run of its characters, and
  // ended by its Enter.  The length of the line it makes: the characters
  // past the longest line only beep, so that it is the first of them.
  std::size_t type_line(std::string_view line) {
    place(cursor_);
    type_run(line);
    insert_ = false;
    cursor_ = line_.size();
    place(cursor_);
    return line_.size();
  }

  EditedLine run() {
    for (;;) {
      place(cursor_);
      // Characters already there type themselves, each as its own key would,
      // without a show before each: only a key that is waited for is.
      if (const std::string_view typed = c_.keyboard.take_typed(); !typed.empty()) {
        type_run(typed);
        // The Enter that usually follows such a run ends the line as the
        // key would (it leaves insert mode), without a show before it.
        if (c_.keyboard.take_enter()) {
          insert_ = false;
          return finish(LineEnd::enter);
        }
        continue;
      }
      c_.display.show(c_.screen, insert_ ? CursorShape::block : CursorShape::underline);
      const Key key = c_.keyboard.next_key();
      const Action action = action_of(key);
      if (ends_insert_mode(action)) insert_ = false;
      switch (action) {
        case Action::enter:
          return finish(LineEnd::enter);
        case Action::break_key:
          return finish(LineEnd::break_key);
        case Action::end_of_input:
          return finish(LineEnd::end_of_input);
        case Action::type:
          type(key.kind == Key::Kind::character ? key.code : kCtrlPageDownCode);
          break;
        case Action::tab:
          tab();
          break;
        case Action::backspace:
          if (cursor_ > 0) {
            --cursor_;
            erase_at_cursor();
          }
          break;
        case Action::delete_char:
          if (cursor_ < line_.size()) erase_at_cursor();
          break;
        case Action::left:
          if (cursor_ > 0) --cursor_;
          break;
        case Action::right:
          if (cursor_ < line_.size()) ++cursor_;
          break;
        case Action::to_end:
          cursor_ = line_.size();
          break;
        case Action::erase_to_end: {
          const std::size_t old_length = line_.size();
          line_.resize(cursor_);
          redraw(cursor_, old_length);
          break;
        }
        case Action::erase_line: {
          const std::size_t old_length = line_.size();
          line_.clear();
          cursor_ = 0;
          redraw(0, old_length);
          break;
        }
        case Action::toggle_insert:
          insert_ = !insert_;
          break;
        case Action::beep:
          c_.display.beep();
          break;
      }
    }
  }

 private:
  EditedLine finish(LineEnd end) {
    cursor_ = line_.size();
    place(cursor_);
    return EditedLine{end, std::move(line_)};
  }

  // Moves the screen cursor to character i of the line, scrolling the text
  // area when that cell lies below row 24.
  void place(std::size_t i) {
    int position = start_ + static_cast<int>(i);
    while (position / kColumns >= kTextRows) {
      c_.screen.row = kTextRows;
      advance_row(c_.screen, c_.display);
      start_ -= kColumns;
      position -= kColumns;
    }
    c_.screen.row = position / kColumns + 1;
    c_.screen.column = position % kColumns + 1;
  }

  // Shows characters [from, to) of the line; cells past its end become blanks.
  void redraw(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      place(i);
      c_.screen.cells[c_.screen.row - 1][c_.screen.column - 1] =
          i < line_.size() ? static_cast<std::uint8_t>(line_[i]) : std::uint8_t{32};
    }
  }

  void type(std::uint8_t code) {
    const bool lengthens = insert_ || cursor_ == line_.size();
    if (lengthens && line_.size() >= kMaxLineLength) {
      c_.display.beep();
      return;
    }
    if (insert_) {
      line_.insert(cursor_, 1, static_cast<char>(code));
      redraw(cursor_, line_.size());
    } else {
      if (cursor_ == line_.size()) line_.push_back(' ');
      line_[cursor_] = static_cast<char>(code);
      redraw(cursor_, cursor_ + 1);
    }
    ++cursor_;
  }

  // Characters typed one after another, each placed as its own key would
  // place it.  At the end of the line in overtype mode, with room for all
  // of them, each is simply added; anything else goes key by key.
  void type_run(std::string_view run) {
    if (insert_ || cursor_ != line_.size() || line_.size() + run.size() > kMaxLineLength) {
      for (const char ch : run) {
        place(cursor_);
        type(static_cast<std::uint8_t>(ch));
      }
      return;
    }
    // The cursor stands at the end of the line (placed): the part of the run
    // that fits on its row is copied there at once, the rest goes on from
    // the next row's first cell.
    std::string_view rest = run;
    while (!rest.empty()) {
      place(cursor_);
      const std::size_t room = static_cast<std::size_t>(kColumns - c_.screen.column + 1);
      const std::size_t count = std::min(room, rest.size());
      std::copy_n(rest.data(), count, &c_.screen.cells[c_.screen.row - 1][c_.screen.column - 1]);
      cursor_ += count;
      rest.remove_prefix(count);
    }
    line_.append(run);
  }

  // Blanks up to the next cursor column that is a multiple of 8.
  void tab() {
    const std::size_t blanks = kTabWidth - c_.screen.column % kTabWidth;
    const std::size_t length =
        insert_ ? line_.size() + blanks : std::max(line_.size(), cursor_ + blanks);
    if (length > line_.size() && length >= kMaxLineLength) {
      c_.display.beep();
      return;
    }
    if (insert_) {
      line_.insert(cursor_, blanks, ' ');
      redraw(cursor_, line_.size());
    } else {
      line_.resize(length, ' ');
      std::fill_n(line_.begin() + static_cast<std::ptrdiff_t>(cursor_), blanks, ' ');
      redraw(cursor_, cursor_ + blanks);
    }
    cursor_ += blanks;
  }

  void erase_at_cursor() {
    const std::size_t old_length = line_.size();
    line_.erase(cursor_, 1);
    redraw(cursor_, old_length);
  }

  Console& c_;
  int start_;
  std::string line_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
};

}  // namespace

EditedLine edit_line(Console& c) {
  std::string_view line;
  if (take_typed_line(c, line)) return EditedLine{LineEnd::enter, std::string(line)};
  return Editor(c).run();
}

bool take_typed_line(Console& c, std::string_view& line) {
  if (!c.keyboard.take_line(line)) return false;
  const auto room = static_cast<std::size_t>(kColumns - c.screen.column + 1);
  if (line.size() < room) {
    // A fresh line that ends within the cursor's row, in overtype mode:
    // its characters stand in the cells from the cursor on, and the cursor
    // after them, on the same row.
    put_codes(&c.screen.cells[c.screen.row - 1][c.screen.column - 1], line);
    c.screen.column += static_cast<int>(line.size());
    return true;
  }
  line = line.substr(0, Editor(c).type_line(line));
  return true;
}

}  // namespace console
