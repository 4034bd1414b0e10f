// input_number and its line editor, and the key wait.
#include "console/model/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/model/line_editor.h"
#include "console/model/output.h"
#include "console/numeric/number_parse.h"
#include "console/numeric/number_scan.h"
#include "tests/support/harness.h"

namespace {

using console::CursorShape;
using console::ExtendedKey;
using console::Key;
using console::Real;
using testing_support::RecordingDisplay;
using testing_support::screen_dump;
using testing_support::ScriptedKeyboard;
using testing_support::typed;

// Kept as a one-line helper because the scripts below name control keys by their code, for example
// 13 for Enter, 8 for backspace and 27 for Esc.
Key ch(std::uint8_t code) {
  return Key::character(code);
}
Key ext(ExtendedKey k) {
  return Key::extended_key(k);
}
const Key kEnter = ch(13);
const Key kLeft = ext(ExtendedKey::left);
const Key kIns = ext(ExtendedKey::insert);

// The three overloads let a script read left to right as text and keys mixed. There is none for
// Key + Key, so one of the first two operands of a chain has to be a vector: typed("12") + kLeft +
// kLeft works, kLeft + kLeft alone does not compile.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Key> operator+(std::vector<Key> a, Key b) {
  a.push_back(b);
  return a;
}
std::vector<Key> operator+(Key a, const std::vector<Key>& b) {
  return std::vector<Key>{a} + b;
}
// The parentheses pick the constructor that takes a count and a value. The count converts to an
// unsigned size, so times must not be negative.
std::vector<Key> repeat(Key key, int times) {
  return std::vector<Key>(times, key);
}

// One scripted keyboard, one recording display and the console that works on them. Members are
// constructed in the order they are declared, so the console has to stay below the two it is built
// from. Tests set the cursor through c.screen before reading and look at the display's counters
// afterwards.
struct Session {
  explicit Session(std::vector<Key> keys, bool interactive = true)
      : keyboard(std::move(keys), interactive) {}
  ScriptedKeyboard keyboard;
  RecordingDisplay display;
  console::Console c{display, keyboard};

  // Runs a whole input_number call, including any repeated prompts, and turns the Real into a
  // double so that tests can compare it with a literal. Keys after the accepted line stay in the
  // keyboard for the next call.
  double read(std::string_view prompt = "") { return console::input_number(c, prompt).to_double(); }
  std::string dump() const { return screen_dump(c.screen); }
};

// The Enter moves the cursor to the start of row 2, while the dump still shows a single row
// because nothing has been written below it.
TEST(InputNumber, PromptQuestionMarkAndAnswerShareOneRow) {
  Session s(typed("5\n"));
  EXPECT_EQ(s.read("Enter number of treatments - k"), 5.0);
  EXPECT_EQ(s.dump(), "Enter number of treatments - k? 5");
  EXPECT_EQ(s.c.screen.row, 2);
  EXPECT_EQ(s.c.screen.column, 1);
}

// With an empty prompt input_number still writes its "? ", here straight after the labels. The
// blanks around 1 and 2 come from print_number.
TEST(InputNumber, FollowsLabelsPrintedBeforeIt) {
  Session s(typed("-2.5\n"));
  console::print_text(s.c, "y(");
  console::print_number(s.c, Real::from_whole(1));
  console::print_text(s.c, ",");
  console::print_number(s.c, Real::from_whole(2));
  console::print_text(s.c, ")=");
  EXPECT_EQ(s.read(), -2.5);
  EXPECT_EQ(s.dump(), "y( 1 , 2 )=? -2.5");
}

// A typed number and its decimal exactly as typed: the usual typed number,
// read in one pass where the line is entered, is the Real and the decimal
// the general conversion gives, with the scan's reading beside them; any
// other number has them without it.  Every line of up to five signs,
// digits and points that is a number, and longer ones, typed key by key
// and handed whole.
TEST(InputNumber, TypedNumberIsTheLinesRealAndDecimal) {
  // These lines go beyond what the generated ones reach: 19 and 20 digits (the second is above the
  // signed 64-bit maximum but below the unsigned one), exponents, a hexadecimal form, blanks, 21
  // decimal places and a type suffix.
  std::vector<std::string> lines = {"1234567890123456789", "12345678901234567890", "1E3",
                                    "&H10", " 7 ", "-0.0000", "0.000000000000000000001",
                                    "99999999999999999999e-5", "+.5", "1.5#"};
  // Each round appends each of the five characters to each text of the round before, starting from
  // the empty text. That gives 5 + 25 + 125 + 625 + 3125 = 3905 lines, most of them well formed
  // and the rest such as "-.-" or "5-5".
  std::vector<std::string> texts = {""};
  for (int length = 1; length <= 5; ++length) {
    std::vector<std::string> longer;
    for (const std::string& t : texts) {
      for (const char c : std::string("-0.59")) longer.push_back(t + c);
    }
    texts = std::move(longer);
    lines.insert(lines.end(), texts.begin(), texts.end());
  }
  int numbers = 0;
  for (const std::string& line : lines) {
    // The general conversion is the reference here: it decides whether the line takes part in the
    // test, and supplies the Real and the decimal that the typed path has to match.
    const console::TypedLine want = console::parse_typed_line(line);
    if (want.parsed.kind != console::LineValue::number) continue;
    ++numbers;
    console::ShortDecimal short_want;
    const bool usual = console::scan_short_decimal(line, short_want);
    // The same flag goes to both hand-over settings of the keyboard, so the line arrives either as
    // single keys or as a whole. Both ways must give the same number.
    for (const bool whole_lines : {false, true}) {
      SCOPED_TRACE(line + (whole_lines ? " handed whole" : " key by key"));
      ScriptedKeyboard keyboard(typed(line + "\n"), false, whole_lines, whole_lines);
      RecordingDisplay display;
      console::Console c{display, keyboard};
      const console::TypedNumber got = console::input_typed_number(c, "y");
      // Comparing the bits rather than the values makes a difference in the last place fail, and
      // also one that a comparison of numbers would hide.
      ASSERT_EQ(got.value.bits(), want.parsed.value.bits());
      const console::TypedDecimal exact = got.exact();
      ASSERT_EQ(exact.negative, want.exact.negative);
      ASSERT_EQ(exact.digits, want.exact.digits);
      ASSERT_EQ(exact.scale, want.exact.scale);
      // The reading of the scan has to be present exactly when scan_short_decimal accepts the
      // line. A missing one fails as much as one that should not be there, and its fields are
      // compared when it is expected.
      ASSERT_EQ(got.scanned.has_value(), usual);
      if (usual) {
        EXPECT_EQ(got.scanned->negative, short_want.negative);
        EXPECT_EQ(got.scanned->whole, short_want.whole);
        EXPECT_EQ(got.scanned->scale, short_want.scale);
        EXPECT_EQ(got.scanned->count, short_want.count);
      }
    }
  }
  // Guards against a loop that skips nearly everything and so passes without checking. An optional
  // minus, at least one digit and at most one point make 909 generated lines without the sign and
  // 261 with it, 1170 in all, so the bound leaves a little room.
  EXPECT_GT(numbers, 1000);
}

// Columns 70 to 80 take the first 11 characters of the prompt, "abcdefghijk", and the other four
// go on in the next row. A rule that moved text which does not fit to a new row would leave row 1
// empty.
TEST(InputNumber, LongPromptWrapsWithoutTheFitRule) {
  Session s(typed("7\n"));
  s.c.screen.column = 70;
  EXPECT_EQ(s.read("abcdefghijklmno"), 7.0);
  EXPECT_EQ(s.dump(), std::string(69, ' ') + "abcdefghijk\nlmno? 7");
}

// The refused lines are two values, a number with a letter after it, and two overflows, which
// print their own message before the redo. 0E50 is refused although its digits are zero. Blanks
// inside and around a number are dropped, so " 1 000 " is 1000.
TEST(InputNumber, AsksAgainUntilTheLineHoldsOneNumber) {
  Session s(typed("1,5\n12a\n1E39\n0E50\n 1 000 \n"));
  EXPECT_EQ(s.read("k"), 1000.0);
  EXPECT_EQ(s.dump(),
            "k? 1,5\n"
            "?Redo from start\n"
            "k? 12a\n"
            "?Redo from start\n"
            "k? 1E39\n"
            "Overflow\n"
            "?Redo from start\n"
            "k? 0E50\n"
            "Overflow\n"
            "?Redo from start\n"
            "k?  1 000");
  // The dump has 11 rows, and the last Enter puts the cursor on the one below.
  EXPECT_EQ(s.c.screen.row, 12);
}

TEST(InputNumber, EnterAloneIsZero) {
  Session s(typed("\n"));
  EXPECT_EQ(s.read(), 0.0);
  EXPECT_EQ(s.dump(), "?");
}

// The first read must stop at its Enter: reading further would lose the 4 that belongs to the
// second prompt.
TEST(InputNumber, KeysTypedAheadFeedTheFollowingPrompts) {
  Session s(typed("3\n4\n"));
  EXPECT_EQ(s.read("a"), 3.0);
  EXPECT_EQ(s.read("b"), 4.0);
  EXPECT_EQ(s.dump(), "a? 3\nb? 4");
}

// The row shows what the editing left on the screen and the value what was read from the line, so
// a screen and a line that drift apart are noticed.
struct EditCase {
  const char* name;
  std::vector<Key> keys;  // Enter follows
  const char* row;        // the row after the prompt "? "
  double value;
};

TEST(LineEditor, EditingKeys) {
  const Key backspace = ch(8), del = ext(ExtendedKey::del), right = ext(ExtendedKey::right);
  // The digits are chosen so that a wrong cursor position or mode gives another number. In "left
  // ends insert mode" the cursor goes from after 13 to the 3, Ins is pressed, and Left moves on to
  // the 1; the 9 then overtypes it and gives 93, where insert mode would give 913.
  const std::vector<EditCase> cases = {
      {"backspace", typed("12") + backspace + typed("3"), "13", 13},
      {"backspace at the field start", backspace + typed("4"), "4", 4},
      {"backspace in the middle", typed("123") + kLeft + backspace, "13", 13},
      {"left then overtype", typed("123") + kLeft + kLeft + typed("9"), "193", 193},
      {"code 29 is left", typed("123") + ch(29) + ch(29) + typed("9"), "193", 193},
      {"left stops at the field start", typed("12") + repeat(kLeft, 5) + typed("7"), "72", 72},
      {"right stops at the end", typed("12") + kLeft + right + right + typed("3"), "123", 123},
      {"code 28 is right", typed("12") + kLeft + kLeft + ch(28) + typed("5"), "15", 15},
      {"del", typed("123") + kLeft + kLeft + del, "13", 13},
      {"code 127 is del", typed("123") + kLeft + kLeft + ch(127), "13", 13},
      {"del at the end", typed("123") + del, "123", 123},
      {"end", typed("123") + kLeft + kLeft + ext(ExtendedKey::end) + typed("4"), "1234", 1234},
      {"ctrl-n is end", typed("123") + kLeft + kLeft + ch(14) + typed("4"), "1234", 1234},
      {"ctrl-end", typed("12345") + repeat(kLeft, 3) + ext(ExtendedKey::ctrl_end), "12", 12},
      {"ctrl-e is ctrl-end", typed("12345") + repeat(kLeft, 3) + ch(5), "12", 12},
      {"esc", typed("999") + kLeft + ch(27) + typed("7"), "7", 7},
      {"insert", typed("13") + kLeft + kIns + typed("2"), "123", 123},
      {"ctrl-r is insert", typed("13") + kLeft + ch(18) + typed("2"), "123", 123},
      {"enter takes the whole line", typed("2") + kLeft + kIns + typed("1") + kLeft, "12", 12},
      {"insert twice is overtype", typed("13") + kLeft + kIns + kIns + typed("2"), "12", 12},
      {"left ends insert mode", typed("13") + kLeft + kIns + kLeft + typed("9"), "93", 93},
      {"backspace keeps insert mode", typed("123") + kLeft + kIns + backspace + typed("9"), "193",
       193},
      {"esc ends insert mode", typed("5") + kIns + ch(27) + typed("12") + kLeft + typed("3"), "13",
       13},
      {"ctrl-pgdn types code 1", typed("1") + ext(ExtendedKey::ctrl_page_down) + backspace, "1", 1},
  };
  for (const EditCase& t : cases) {
    SCOPED_TRACE(t.name);
    Session s(t.keys + kEnter);
    EXPECT_EQ(s.read(), t.value);
    EXPECT_EQ(s.dump(), std::string("? ") + t.row);
    // Keys that have nothing to do at an end of the line, such as backspace at the field start or
    // del after the last character, are ignored without a beep.
    EXPECT_EQ(s.display.beeps, 0);
    EXPECT_EQ(s.keyboard.keys_left(), 0u);
  }
}

// The two codes become part of the line as well as of the screen, so the line is no number and is
// asked for again. The 5 answers the second prompt.
TEST(LineEditor, CodesOfOtherControlKeysAreWrittenAsGlyphs) {
  Session s(typed("1") + ext(ExtendedKey::ctrl_page_down) + ch(4) + kEnter + typed("5\n"));
  EXPECT_EQ(s.read(), 5.0);
  EXPECT_EQ(s.dump(), "? 1\u263A\u2666\n?Redo from start\n? 5");
}

TEST(LineEditor, KeysWithoutAnEditingMeaningBeepAndChangeNothing) {
  const std::vector<Key> beeping = {
      ext(ExtendedKey::up),
      ext(ExtendedKey::down),
      ext(ExtendedKey::home),
      ext(ExtendedKey::page_up),
      ext(ExtendedKey::page_down),
      ext(ExtendedKey::f1),
      ext(ExtendedKey::f12),
      ext(ExtendedKey::ctrl_left),
      ext(ExtendedKey::ctrl_right),
      ext(ExtendedKey::ctrl_home),
      ext(ExtendedKey::other),
      ch(30),
      ch(31),
      ch(11),
      ch(12),
      ch(2),
      ch(6),
      ch(10),
  };
  for (const Key& key : beeping) {
    SCOPED_TRACE(key.kind == Key::Kind::character
                     ? "code " + std::to_string(key.code)
                     : "extended " + std::to_string(static_cast<int>(key.extended)));
    // Left puts the cursor on the 2, so the 3 overtypes it and gives 13 if the key in between did
    // nothing. A key that moved the cursor, erased or wrote something would change the number or
    // the row.
    Session s(typed("12") + kLeft + key + typed("3") + kEnter);
    EXPECT_EQ(s.read(), 13.0);
    EXPECT_EQ(s.dump(), "? 13");
    EXPECT_EQ(s.display.beeps, 1);
  }
}

TEST(LineEditor, CursorShapeFollowsInsertMode) {
  struct Case {
    const char* name;
    std::vector<Key> keys;  // after "12", Left and Ins
    CursorShape shape;      // shown while waiting for the Enter that follows
  };
  const std::vector<Case> cases = {
      {"insert on", {}, CursorShape::block},
      {"a typed character keeps it", typed("5"), CursorShape::block},
      {"del keeps it", {ext(ExtendedKey::del)}, CursorShape::block},
      {"tab keeps it", {ch(9)}, CursorShape::block},
      {"a beep keeps it", {ext(ExtendedKey::up)}, CursorShape::block},
      {"left ends it", {kLeft}, CursorShape::underline},
      {"right ends it", {ext(ExtendedKey::right)}, CursorShape::underline},
      {"end ends it", {ext(ExtendedKey::end)}, CursorShape::underline},
      {"ctrl-n ends it", {ch(14)}, CursorShape::underline},
      {"ctrl-end ends it", {ext(ExtendedKey::ctrl_end)}, CursorShape::underline},
      {"ctrl-e ends it", {ch(5)}, CursorShape::underline},
      {"esc ends it", {ch(27)}, CursorShape::underline},
      {"ins again ends it", {kIns}, CursorShape::underline},
  };
  // Each script starts in insert mode with the cursor on the 2. The value read does not matter
  // here, since some of the scripts change the line.
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Session s(typed("12") + kLeft + kIns + t.keys + kEnter);
    s.read();
    EXPECT_EQ(s.display.last_shape, t.shape);
  }
  // Enter ends insert mode too, and every line starts in overtype mode.
  Session fresh(typed("1") + kIns + kEnter + typed("2\n"));
  // The first read ends while insert mode is on. If the mode outlived the line, the second read
  // would show the block cursor.
  fresh.read();
  fresh.read();
  EXPECT_EQ(fresh.display.last_shape, CursorShape::underline);
}

TEST(LineEditor, TabWritesBlanksUpToTheNextColumnThatIsAMultipleOf8) {
  // The field starts in column 3: five blanks reach column 8, eight more 16.
  Session s({ch(9), ch('1'), ch(9), ch('2'), kEnter});
  // The 1 lands in column 8 and leaves the cursor in column 9, so the second tab writes seven
  // blanks, columns 9 to 15, and the 2 lands in column 16. The blanks belong to the line but drop
  // out of the number, which is 12.
  EXPECT_EQ(s.read(), 12.0);
  EXPECT_EQ(s.dump(), "?      1       2");

  // In insert mode the blanks push the rest of the line right.
  Session insert(typed("12") + kLeft + kIns + ch(9) + kEnter);
  // The cursor is on the 2 in column 4, so four blanks go in and the 2 moves to column 8.
  EXPECT_EQ(insert.read(), 12.0);
  EXPECT_EQ(insert.dump(), "? 1    2");

  // From column 80 the next such column is 8 of the next row.
  Session edge({ch(9), ch('5'), kEnter});
  // The "? " takes columns 78 and 79, so the field starts in column 80. One blank fills that
  // column and seven more lead to column 8 of the next row.
  edge.c.screen.column = 78;
  EXPECT_EQ(edge.read(), 5.0);
  EXPECT_EQ(edge.dump(), std::string(77, ' ') + "?\n       5");
}

TEST(LineEditor, LineHoldsAtMost255Characters) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    int beeps;
    double value;
    std::size_t length;  // characters of the line on the screen
  };
  // A full line refuses a new character with a beep but still accepts overtyping, which does not
  // lengthen it. In the last case the 256th zero beeps, backspace makes room for one character and
  // the 7 fills it.
  const std::vector<Case> cases = {
      {"256th character", repeat(ch('0'), 256), 1, 0, 255},
      {"inserting into a full line", repeat(ch('0'), 255) + kLeft + kIns + typed("5"), 1, 0, 255},
      {"overtyping in a full line", repeat(ch('0'), 255) + kLeft + typed("5"), 0, 5, 255},
      {"after a deletion", repeat(ch('0'), 256) + ch(8) + typed("7"), 1, 7, 255},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Session s(t.keys + kEnter);
    EXPECT_EQ(s.read(), t.value);
    EXPECT_EQ(s.display.beeps, t.beeps);
    std::string dump = s.dump();
    // The dump breaks the line at each row, so the breaks are removed before counting. The 2 added
    // to the length stands for the "? " before the field.
    std::erase(dump, '\n');
    EXPECT_EQ(dump.size(), 2 + t.length);
    EXPECT_EQ(s.c.screen.row, 5);  // four rows of line, then the line end
  }
}

TEST(LineEditor, TabIsRefusedWhenItsBlanksWouldReach255) {
  // The field starts in column 9 (after "abcdef? "); after 247 characters the
  // cursor is in column 16 of the fourth row, and its 8 blanks would make 255.
  Session refused(repeat(ch('0'), 247) + ch(9) + typed("1") + kEnter);
  // The tab is refused as a whole, not cut short. It may not bring the line to 255 characters,
  // although typed characters may fill it that far.
  EXPECT_EQ(refused.read("abcdef"), 1.0);  // 0...01: the blanks never came
  EXPECT_EQ(refused.display.beeps, 1);
  EXPECT_EQ(console::row_text(refused.c.screen, 4), std::string(15, '0') + "1");

  // One character less: the cursor is in column 15, one blank makes 247.
  Session taken(repeat(ch('0'), 246) + ch(9) + typed("1") + kEnter);
  EXPECT_EQ(taken.read("abcdef"), 1.0);
  EXPECT_EQ(taken.display.beeps, 0);
  EXPECT_EQ(console::row_text(taken.c.screen, 4), std::string(14, '0') + " 1");
}

TEST(LineEditor, TypingWrapsAndScrollsLikeOutput) {
  // The field starts in column 77 of row 24: the fourth character, in column 80, scrolls.
  Session s(typed("12345678") + repeat(ch(8), 5) + typed("9") + kEnter);
  // Setting the row directly and printing without a line end labels all 24 rows without scrolling,
  // so a label found later tells how far its row has moved up.
  for (int r = 1; r <= 24; ++r) {
    s.c.screen.row = r;
    s.c.screen.column = 1;
    console::print_text(s.c, "row " + std::to_string(r));
  }
  s.c.screen.row = 24;
  s.c.screen.column = 75;
  // The five backspaces remove 8 down to 4, leaving 123, and the 9 takes the place of the 4 in
  // column 80. The cursor passes to row 24 again, which needs no scroll this time because the line
  // already stands one row higher.
  EXPECT_EQ(s.read(), 1239.0);
  // Typing scrolled once, the Enter once more; the deletions ran back over the row boundary.
  EXPECT_EQ(s.display.scrolls, 2);
  EXPECT_EQ(console::row_text(s.c.screen, 1), "row 3");
  EXPECT_EQ(console::row_text(s.c.screen, 22), "row 24" + std::string(68, ' ') + "? 1239");
  EXPECT_EQ(console::row_text(s.c.screen, 23), "");
  EXPECT_EQ(console::row_text(s.c.screen, 24), "");
  EXPECT_EQ(console::row_text(s.c.screen, 25), "");
}

TEST(LineEditor, EditsAWrappedLineAfterItScrolled) {
  // The field starts in column 77 of row 24; "123456" scrolls once and
  // leaves "1234" at the end of row 23 and "56" on row 24.
  struct Case {
    const char* name;
    std::vector<Key> keys;  // after "123456"
    const char* text;
    const char* tail_23;  // row 23 from column 77
    const char* row_24;
    int end_row, end_column;
  };
  const Key del = ext(ExtendedKey::del);
  const std::vector<Case> cases = {
      {"insert pushes into the next row", repeat(kLeft, 5) + kIns + typed("9"), "1923456", "1923",
       "456", 24, 4},
      {"del pulls the next row back", repeat(kLeft, 3) + del, "12356", "1235", "6", 24, 2},
      {"left over the boundary, then overtype", repeat(kLeft, 3) + typed("9"), "123956", "1239",
       "56", 24, 3},
      {"ctrl-e blanks both rows", repeat(kLeft, 4) + ch(5), "12", "12", "", 23, 79},
      {"esc blanks both rows", ch(27) + typed("7"), "7", "7", "", 23, 78},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // The script has no Enter: edit_line ends when the keys run out. The single scroll expected
    // below is thus the one caused by typing 123456.
    Session s(typed("123456") + t.keys);
    for (int r = 1; r <= 24; ++r) {
      s.c.screen.row = r;
      s.c.screen.column = 1;
      console::print_text(s.c, "row " + std::to_string(r));
    }
    s.c.screen.row = 24;
    s.c.screen.column = 77;
    const console::EditedLine line = console::edit_line(s.c);
    EXPECT_EQ(line.text, t.text);
    // Shortening the line does not undo the scroll: after Ctrl-E or Esc row 24 is blank, but the
    // rows above stay where they are.
    EXPECT_EQ(s.display.scrolls, 1);
    EXPECT_EQ(console::row_text(s.c.screen, 22), "row 23");
    EXPECT_EQ(console::row_text(s.c.screen, 23), "row 24" + std::string(70, ' ') + t.tail_23);
    EXPECT_EQ(console::row_text(s.c.screen, 24), t.row_24);
    // The cursor ends just past the last character of the line, not where the last key left it. In
    // the first case the 9 leaves it in column 79 of row 23, yet the seven characters end in
    // column 3 of row 24, so it finishes in column 4.
    EXPECT_EQ(s.c.screen.row, t.end_row);
    EXPECT_EQ(s.c.screen.column, t.end_column);
  }
}

// A keyboard that hands the printable characters in runs, or whole lines
// (a session with no terminal view), edits every line exactly as one that
// hands them key by key: the same line, screen, cursor, scrolls and beeps,
// from a column near the row's end and from the start of a row.
TEST(LineEditor, PrintableRunsEditAsTheirKeysOneByOne) {
  const Key del = ext(ExtendedKey::del);
  // Several cases make a limit fall inside a run: 300 characters pass the 255th, and after 254
  // zeros the inserted 5 still fits while the 6 does not. Letters are fine here, since edit_line
  // returns the text without reading a number from it.
  const struct {
    const char* name;
    std::vector<Key> keys;
  } cases[] = {
      {"a short line", typed("12.5")},
      {"past 255 characters", repeat(ch('7'), 300)},
      {"wrapping and scrolling from the bottom row", typed(std::string(170, '4'))},
      {"overtyping after moves", typed("123456") + repeat(kLeft, 4) + typed("98") + del},
      {"inserting in the middle", typed("123") + repeat(kLeft, 2) + kIns + typed("abc")},
      {"inserting into a full line", repeat(ch('0'), 254) + kLeft + kIns + typed("56")},
      {"a tab between runs", typed("1") + ch(9) + typed("2 3")},
      {"erased, then typed again", typed("99") + ch(27) + typed("1e3")},
      {"an empty line", {}},
      {"a line that ends in the row's last column", typed(std::string(80, '3'))},
      {"a line that ends one column before it", typed(std::string(79, '3'))},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    struct Edit {
      console::EditedLine line;
      std::string dump;
      int row, column, scrolls, beeps;
    };
    // Each call builds its own keyboard, display and console, so no cursor, count or leftover key
    // passes from one way of typing to the next. The result holds copies of what is compared, as
    // these objects end with the call.
    const auto edit = [&](bool typed_runs, bool typed_lines, int column) {
      ScriptedKeyboard keyboard(t.keys + kEnter, false, typed_runs, typed_lines);
      RecordingDisplay display;
      console::Console c{display, keyboard};
      for (int r = 1; r <= 24; ++r) {
        c.screen.row = r;
        c.screen.column = 1;
        console::print_text(c, "row " + std::to_string(r));
      }
      c.screen.row = 24;
      c.screen.column = column;
      console::EditedLine line = console::edit_line(c);
      return Edit{std::move(line), screen_dump(c.screen), c.screen.row, c.screen.column,
                  display.scrolls, display.beeps};
    };
    // From column 75 the first row has room for 6 characters, from column 1 for 80, so the same
    // script wraps at different places. The cases of 80 and 79 characters are aimed at column 1,
    // where they end in the last column and just before it.
    for (const int column : {75, 1}) {
      SCOPED_TRACE(column);
      const Edit by_key = edit(false, false, column);
      // Key by key is the reference; it is compared first with runs alone and then with runs and
      // whole lines together.
      for (const Edit& by_run : {edit(true, false, column), edit(true, true, column)}) {
        EXPECT_EQ(by_run.line.text, by_key.line.text);
        EXPECT_EQ(by_run.line.end, by_key.line.end);
        EXPECT_EQ(by_run.dump, by_key.dump);
        EXPECT_EQ(by_run.row, by_key.row);
        EXPECT_EQ(by_run.column, by_key.column);
        EXPECT_EQ(by_run.scrolls, by_key.scrolls);
        EXPECT_EQ(by_run.beeps, by_key.beeps);
      }
    }
  }
}

TEST(LineEditor, LineEndingInColumn80LeavesAnEmptyRowAfterEnter) {
  // The "? ", the 1 and 77 blanks make exactly 80 characters. The blanks at the end do not keep
  // the line from being read as 1.
  Session s(typed("1" + std::string(77, ' ') + "\n"));
  EXPECT_EQ(s.read(), 1.0);
  // The line filled row 1 and put the cursor on row 2; the Enter went on to row 3.
  EXPECT_EQ(s.c.screen.row, 3);
  EXPECT_EQ(s.c.screen.column, 1);
}

// Programs for whole runs: the ending must come from input_number itself.
void read_then_mark(console::Console& c) {
  console::input_number(c, "k");
  // If input_number returned after a break or at the end of the input, this text would appear in
  // the dumps below.
  console::print_line(c, "not reached");
}

TEST(BreakStop, CtrlCEndsTheRunBelowTheWholeLine) {
  // The cursor stands on the 2 when Ctrl-C comes, yet the message goes on the row below and 123
  // stays whole. The 4 and its Enter remain unread, which gives the two keys left.
  const auto run = testing_support::run_with_keys(
      read_then_mark, typed("123") + kLeft + kLeft + ch(3) + typed("4\n"));
  EXPECT_EQ(run.status, console::kStatusBreak);
  EXPECT_EQ(run.dump(), "k? 123\n*Break*");
  EXPECT_EQ(run.screen.row, 3);
  EXPECT_EQ(run.screen.column, 1);
  EXPECT_EQ(run.keys_left, 2u);
}

TEST(BreakStop, CtrlCInInsertModeAfterARedo) {
  // The break comes in the second round of the prompt, with the cursor on the 9 and insert mode
  // on. The message must neither push into that row nor be answered with another redo.
  const auto run =
      testing_support::run_with_keys(read_then_mark, typed("x\n9") + kLeft + kIns + ch(3));
  EXPECT_EQ(run.status, console::kStatusBreak);
  EXPECT_EQ(run.dump(), "k? x\n?Redo from start\nk? 9\n*Break*");
}

TEST(EndOfInput, EndsTheRunAsTheBreakStopDoes) {
  // The 12 has no Enter after it. It stays on the screen but is not taken as an answer, so the run
  // stops instead of going on with an unfinished number.
  const auto run = testing_support::run_with_keys(read_then_mark, typed("12"));
  EXPECT_EQ(run.status, console::kStatusBreak);
  EXPECT_EQ(run.dump(), "k? 12\n*Break*");
}

TEST(WaitForKey, TakesOneKeyAndShowsNothing) {
  Session s({ext(ExtendedKey::f1), ch('5'), kEnter});
  console::print_line(s.c, "Press any key to continue...");
  // An extended key such as F1 counts as one key. The cursor is hidden during the wait and the
  // screen stays as print_line left it, with the cursor at the start of row 2.
  console::wait_for_key(s.c);
  EXPECT_EQ(s.keyboard.keys_left(), 2u);
  EXPECT_EQ(s.display.last_shape, CursorShape::hidden);
  EXPECT_EQ(s.display.shows, 1);
  EXPECT_EQ(s.dump(), "Press any key to continue...");
  EXPECT_EQ(s.c.screen.row, 2);
  EXPECT_EQ(s.c.screen.column, 1);
  EXPECT_EQ(s.read(), 5.0);  // the next key is the first of the line
}

TEST(WaitForKey, ABreakIsJustAKeyThere) {
  Session s({ch(3), ch('7'), kEnter});
  // Ctrl-C ends a run in input_number, but here it is used up like another key, and the read that
  // follows gets its 7.
  console::wait_for_key(s.c);
  EXPECT_EQ(s.read(), 7.0);
}

TEST(WaitForKey, TakesNothingWhenNobodyIsAtTheKeyboard) {
  Session s(typed("5\n"), /*interactive=*/false);
  // Taking a key here would eat the 5 of a scripted answer and leave an Enter alone, which reads
  // as zero.
  console::wait_for_key(s.c);
  EXPECT_EQ(s.keyboard.keys_left(), 2u);
  EXPECT_EQ(s.read(), 5.0);
}

TEST(WaitForKey, ReturnsAtTheEndOfTheInput) {
  Session s(std::vector<Key>{});
  // With no key to come the wait returns, and no *Break* is written, unlike input_number at the
  // end of its input.
  console::wait_for_key(s.c);
  EXPECT_EQ(s.dump(), "");
}

}  // namespace
