// The fast path of plain lines against the general reader: a line read twice
// in one file, first as the file's first record (always the general reader)
// and then after it (the fast path when the line is plain), hands on the same
// treatment, value, decimal and place; and the fast path takes exactly the
// plain lines, leaving every other one to the general reader.
#include "programs/shared/plain_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "programs/shared/data_file.h"

namespace {

using shared::Observation;
using shared::Place;

struct Seen {
  std::size_t treatment;
  std::uint32_t bits;
  bool negative;
  std::string digits;
  std::int64_t scale;
  std::string text;
  std::size_t line;
  std::size_t column;
  bool operator==(const Seen&) const = default;
};

class Recorder final : public shared::DesignSink {
 public:
  std::vector<std::string> labels;
  std::vector<Seen> seen;
  void treatment(const std::string& label) override { labels.push_back(label); }
  // Missing values: the label, and the line and column.
  std::vector<std::tuple<std::string, std::size_t, std::size_t>> missed;
  void missing(std::string_view label, const Place& place) override {
    missed.emplace_back(std::string(label), place.line, place.column);
  }
  void observation(std::size_t t, const Observation& o) override {
    const console::TypedDecimal exact = o.decimal();
    seen.push_back(Seen{t, o.value.bits(), exact.negative, exact.digits, exact.scale,
                        std::string(o.text), o.place.line, o.place.column});
  }
};

std::vector<Seen> read(std::string content, Recorder& recorder,
                       const shared::ReadOptions& options = {}) {
  std::FILE* in = fmemopen(content.data(), content.size(), "r");
  shared::read_design(in, options, recorder);
  std::fclose(in);
  return recorder.seen;
}

struct Line {
  const char* text;
  bool plain;  // taken by the fast path
};

void check_lines(shared::Separator separator, std::initializer_list<Line> lines,
                 bool label_first = true) {
  for (const Line& l : lines) {
    SCOPED_TRACE(l.text);
    Recorder sink;
    shared::Treatments labels(sink);
    const shared::CellReader cells({"-99"}, shared::DecimalMark::point);
    shared::PlainLongLines plain(separator, label_first, cells, labels, sink);
    EXPECT_EQ(plain.take(l.text, 7), l.plain);
    if (l.plain) {
      ASSERT_EQ(sink.seen.size(), 1u);
      EXPECT_EQ(sink.seen[0].line, 7u);
      ASSERT_EQ(sink.labels.size(), 1u);
    } else {
      EXPECT_TRUE(sink.seen.empty());    // nothing handed on for a line left
      EXPECT_TRUE(sink.labels.empty());  // and no treatment made
    }

    if (!l.plain) continue;
    // The same line as the first record and as the second.
    Recorder twice;
    const std::string line = l.text;
    shared::ReadOptions options;
    options.markers = {"-99"};
    const std::vector<Seen> got = read(line + "\n" + line + "\n", twice, options);
    ASSERT_EQ(got.size(), 2u);
    Seen second = got[1];
    EXPECT_EQ(second.line, 2u);
    second.line = 1;
    EXPECT_EQ(second, got[0]);
    EXPECT_EQ(twice.labels.size(), 1u);
    EXPECT_EQ(sink.seen[0].column, got[0].column);
  }
}

TEST(PlainLines, TakeThePlainLinesAsTheGeneralReaderReadsThem) {
  check_lines(shared::Separator::comma, {
                                            {"t1,100.4172", true},
                                            {"  t1 ,  -3.5  ", true},
                                            {"a b,+.25", true},
                                            {"t,0", true},
                                            {"t,-0.000", true},
                                            {"t,1234567890123456789", true},  // 19 digits
                                            {"t,0.00000000000000000012345", true},
                                            {"t,12345678901234567890", false},  // 20 digits
                                            {"t,1E3", false},
                                            {"t,&HFF", false},
                                            {"\"t\",1", false},
                                            {"t,\"1\"", false},
                                            {"t\xC3\xA9,1", false},  // UTF-8: columns differ
                                            {"t,1d2", false},
                                            {"t,.", false},  // missing
                                            {"t,1.5.", false},
                                            {"NA,1", false},  // missing label
                                            {"t,nan", false},
                                            {"t,-99", false},  // the user's marker
                                            {"t,-98", true},
                                            {" . ,1", false},
                                        });
  check_lines(shared::Separator::tab,
              {{"t1\t2.5", true}, {" t1 \t 2.5", true}, {"t1\t1E1", false}});
  check_lines(shared::Separator::semicolon, {{"t1;2,5", false}, {"t1;-7", true}});
}

// The value first and the label after it, as a file with the labels in its
// second column is read.
TEST(PlainLines, ValueBeforeLabel) {
  check_lines(shared::Separator::comma, {{"2.5,t1", true}, {"t1,t2", false}}, false);
}

TEST(PlainLines, BlankSeparatedFields) {
  check_lines(
      shared::Separator::blanks,
      {{"t3 100.4172", true}, {"  t3    7 ", true}, {"t3 1e2", false}, {"t3 \"7\"", false}});
}

// A file of many blocks' worth of lines, plain ones among comments, empty
// lines, lines of blanks, lines that start with blanks and CRLF line ends,
// so that the lines taken a block at a time stop and start again at every
// kind of line and across the ends of the reader's blocks: every value is
// handed on, in order, with its line and column.
TEST(PlainLines, ManyBlocksOfMixedLinesKeepTheirPlaces) {
  struct Want {
    std::string label;
    std::string text;
    std::size_t line;
    std::size_t column;
  };
  std::vector<Want> want;
  std::string content = "t0,1\n";
  want.push_back({"t0", "1", 1, 4});
  std::size_t line = 1;
  unsigned state = 7;
  for (int i = 0; i < 30000; ++i) {
    state = state * 1103515245u + 12345u;
    const unsigned kind = (state >> 16) % 8;
    std::string label = "t";
    label += std::to_string((state >> 8) % 5);
    std::string value = std::to_string((state >> 4) % 1000);
    value += '.';
    value += std::to_string(i % 97);
    ++line;
    switch (kind) {
      case 0:
        content += "# a comment, 5\n";
        break;
      case 1:
        content += "\n";
        break;
      case 2:
        content += "   \n";
        break;
      case 3:
        content.append("  ").append(label).append(" , ").append(value).append("\n");
        want.push_back({label, value, line, label.size() + 5});  // the field with its blanks
        break;
      case 4:
        content.append(label).append(",").append(value).append("\r\n");
        want.push_back({label, value, line, label.size() + 2});
        break;
      default:
        content.append(label).append(",").append(value).append("\n");
        want.push_back({label, value, line, label.size() + 2});
        break;
    }
  }
  Recorder recorder;
  const std::vector<Seen> got = read(content, recorder);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(recorder.labels.at(got[i].treatment), want[i].label);
    EXPECT_EQ(got[i].text, want[i].text);
    EXPECT_EQ(got[i].line, want[i].line);
    EXPECT_EQ(got[i].column, want[i].column);
  }
}

// Labels of every length from 1 to 20 bytes, many of them alike in their
// first eight bytes and their length, in a shuffled order: each value goes
// to the treatment of its label, the treatments numbered as they first
// appear, also once the table of labels has grown many times.
TEST(PlainLines, ManyLabelsAlikeInTheirFirstBytes) {
  std::vector<std::string> labels;
  for (int i = 0; i < 3000; ++i) {
    std::string label(static_cast<std::size_t>(i % 12), 'x');
    label += std::to_string(i);
    label.append(static_cast<std::size_t>(i % 5), 'y');
    labels.push_back(label);
  }
  std::mt19937_64 rng(3);
  std::vector<std::size_t> rows;
  for (int r = 0; r < 12000; ++r) rows.push_back(rng() % labels.size());
  std::string content;
  std::vector<std::string> first_seen;
  std::vector<bool> seen(labels.size(), false);
  for (const std::size_t t : rows) {
    content.append(labels[t]).append(",1.5\n");
    if (!seen[t]) first_seen.push_back(labels[t]);
    seen[t] = true;
  }
  Recorder recorder;
  const std::vector<Seen> got = read(content, recorder);
  ASSERT_EQ(got.size(), rows.size());
  EXPECT_EQ(recorder.labels, first_seen);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(recorder.labels.at(got[i].treatment), labels[rows[i]]) << i;
  }
}

// Labels alike in their first eight bytes and their length, only their
// last byte apart, as many as the first table holds, so that each is
// looked for past the slots of others: each is found as itself, a label of
// eight bytes by its first word and length alone, a longer one by all of
// its bytes.
TEST(PlainLines, LabelsOnlyTheirLastByteApart) {
  for (const std::size_t size : {8, 9, 16, 17}) {
    SCOPED_TRACE(size);
    Recorder sink;
    shared::Treatments labels(sink);
    std::vector<std::string> alike;
    for (int i = 0; i < 31; ++i) {
      alike.push_back(std::string(size - 1, 'x') + static_cast<char>('A' + i));
      EXPECT_EQ(labels.index_of(alike.back(), Place{}), alike.size() - 1);
    }
    for (std::size_t t = 0; t < alike.size(); ++t) {
      EXPECT_EQ(labels.find(alike[t], shared::label_head(alike[t])), t) << alike[t];
    }
    EXPECT_EQ(sink.labels, alike);
  }
}

// Short labels of one first word and different lengths (the bytes past
// the shorter ones zero), looked for again and again in turn: each is found
// as itself, also when a label of the same first word was found just before.
TEST(PlainLines, ShortLabelsOfOneFirstWordAndOtherLengths) {
  Recorder sink;
  shared::Treatments labels(sink);
  std::vector<std::string> alike;
  for (std::size_t size = 0; size <= 8; ++size) {
    alike.push_back(std::string(size, '\0'));
    if (size > 0) alike.push_back("a" + std::string(size - 1, '\0'));
  }
  for (std::size_t t = 0; t < alike.size(); ++t) {
    EXPECT_EQ(labels.index_of(alike[t], Place{}), t);
  }
  std::mt19937_64 rng(5);
  for (int round = 0; round < 200; ++round) {
    const std::size_t t = rng() % alike.size();
    EXPECT_EQ(labels.find(alike[t], shared::label_head(alike[t])), t) << alike[t].size();
  }
  EXPECT_EQ(sink.labels, alike);
}

// Lines the general reader refuses are left to it: its message and place
// after plain lines are those of the general reader, after two lines (read
// one by one) and after thousands (a block at a time), and every value
// before the line has been handed on.
TEST(PlainLines, FaultsAreTheGeneralReadersAtTheirPlace) {
  const struct {
    const char* line;
    const char* message;
    std::size_t column;
  } cases[] = {
      {"t,1,2", "3 fields where a treatment label and a value belong", 5},
      {"t", "1 field where a treatment label and a value belong", 2},
      {"t, x", "'x' is not a number", 3},
      {"t,x", "'x' is not a number", 3},
      {"t,1E99", "'1E99' is beyond the range of single precision", 3},
  };
  for (const std::size_t before : {2, 5000}) {
    std::string lines;
    for (std::size_t i = 0; i < before; ++i) lines += i % 3 == 0 ? "u,1\n" : "v,2.5\n";
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.line) + " after " + std::to_string(before));
      Recorder sink;
      try {
        read(lines + c.line + "\nu,3\n", sink);
        ADD_FAILURE() << "no fault";
      } catch (const shared::FileError& e) {
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.place.line, before + 1);
        EXPECT_EQ(e.place.column, c.column);
      }
      EXPECT_EQ(sink.seen.size(), before);
    }
  }
}

// The field ends of 64 bytes found 16 at a time are those found byte by
// byte, for every separator, on bytes of every kind: the kinds' neighbours
// ('!', 0x7F, 0x80, 0xFF) and the separators of the other files among them.
TEST(PlainLines, FieldEndsAsFoundByteByByte) {
  const std::string alphabet =
      std::string("t1.,;\t \"\r\n!#+-") + '\x7F' + '\x80' + '\xFF' + '\x01' + '\x1F' + '\xC3';
  std::mt19937_64 rng(11);
  for (const shared::Separator separator : {shared::Separator::comma, shared::Separator::semicolon,
                                            shared::Separator::tab, shared::Separator::blanks}) {
    const shared::ByteKinds kinds = shared::byte_kinds(separator);
    for (int round = 0; round < 3000; ++round) {
      char bytes[64];
      for (char& b : bytes) {
        b = rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
      }
      ASSERT_EQ(shared::field_ends(bytes, kinds), shared::field_ends_one_by_one(bytes, kinds))
          << round;
    }
  }
}

// Files of many random lines, plain and not (blanks around the fields,
// quotes, bytes beyond 7 bits, CRLF line ends, labels longer than 64
// bytes, long numbers, exponents, missing values, comments, empty lines;
// also with CR line ends),
// read a block at a time: every line hands on what it hands on when it is
// read by itself after the file's first line, one line at a time, in every
// layout of two fields.
TEST(PlainLines, BlocksOfRandomLinesReadAsLineByLine) {
  struct Layout {
    const char* first;  // settles the separator and the label's column
    const char* separator;
    bool label_first;
    char line_end = '\n';
  };
  const Layout layouts[] = {
      {"t0,1.5", ",", true},   {"1.5,t0", ",", false}, {"t0;1.5", ";", true},
      {"t0\t1.5", "\t", true}, {"t0 1.5", " ", true},  {"t0,1.5", ",", true, '\r'},
  };
  const std::vector<std::string> labels = {"t1",       "t22", "abcdefgh",           "abcdefghi",
                                           "a.b",      "T9",  std::string(70, 'x'), "\"q\"",
                                           "t\xC3\xA9"};
  const std::vector<std::string> values = {"1.5",
                                           "-0.25",
                                           "+7",
                                           "117.0042",
                                           "0",
                                           "-0.000",
                                           "123456.789012",
                                           "1E3",
                                           ".5",
                                           "5.",
                                           "NA",
                                           "12345678901234567890",
                                           "0.000000000000000000001",
                                           "\"2\""};
  std::mt19937_64 rng(5);
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.first);
    const bool blanks = std::string(layout.separator) == " ";
    const bool tabs = std::string(layout.separator) == "\t";
    std::vector<std::string> lines;
    for (int i = 0; i < 12000; ++i) {
      const unsigned kind = rng() % 20;
      if (kind == 0) {
        lines.push_back("# a comment, 5");
        continue;
      }
      if (kind == 1) {
        lines.push_back(rng() % 2 == 0 ? "" : "   ");
        continue;
      }
      std::string label = labels[rng() % labels.size()];
      if (blanks && label.find('"') != std::string::npos) label = "t3";
      const std::string value = values[rng() % values.size()];
      // Blanks around the separator, where the layout has one besides.
      std::string separator = layout.separator;
      if (kind == 2 && !blanks) separator = " " + separator + " ";
      if (kind == 3) separator = blanks ? "   " : separator + (tabs ? " " : "\t");
      std::string line = layout.label_first ? label + separator + value : value + separator + label;
      if (kind == 4 && layout.line_end == '\n') line += "\r";
      if (kind == 5 && !blanks) line = " " + line;
      lines.push_back(line);
    }
    std::string content = std::string(layout.first) + layout.line_end;
    for (const std::string& line : lines) content += line + layout.line_end;
    Recorder whole;
    read(content, whole);

    // Line by line, each after the first line.
    std::vector<std::tuple<std::string, Seen>> want;
    std::vector<std::tuple<std::string, std::size_t, std::size_t>> want_missed;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      Recorder alone;
      read(std::string(layout.first) + layout.line_end + lines[i] + layout.line_end, alone);
      for (std::size_t k = 1; k < alone.seen.size(); ++k) {
        Seen seen = alone.seen[k];
        seen.line = i + 2;
        want.emplace_back(alone.labels.at(seen.treatment), seen);
      }
      for (auto [label, line, column] : alone.missed)
        want_missed.emplace_back(label, i + 2, column);
    }
    ASSERT_EQ(whole.seen.size(), want.size() + 1);
    for (std::size_t k = 0; k < want.size(); ++k) {
      Seen got = whole.seen[k + 1];
      const std::string label = whole.labels.at(got.treatment);
      got.treatment = std::get<1>(want[k]).treatment;
      ASSERT_EQ(label, std::get<0>(want[k])) << k;
      ASSERT_EQ(got, std::get<1>(want[k])) << k;
    }
    EXPECT_EQ(whole.missed, want_missed);
  }
}

}  // namespace
