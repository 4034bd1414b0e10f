// Data files: the layouts and the forms of text files people export give
// one and the same design; every fault is named at its line and column; the
// values kept for the second pass read back as they were appended.
#include "programs/shared/data_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/numeric/number_parse.h"
#include "programs/shared/records.h"
#include "programs/shared/spool.h"

namespace {

using shared::FileError;
using shared::Layout;
using shared::ReadOptions;

// The design as read: labels in order, and per treatment its value texts
// with the bits of their Reals; the missing values as "label@line:column".
struct Design {
  std::vector<std::string> labels;
  std::vector<std::vector<std::string>> values;
  std::vector<std::vector<std::uint32_t>> bits;
  std::vector<std::string> missing;
};

class Recorder final : public shared::DesignSink {
 public:
  Design design;
  void treatment(const std::string& label) override {
    design.labels.push_back(label);
    design.values.emplace_back();
    design.bits.emplace_back();
  }
  void observation(std::size_t t, const shared::Observation& o) override {
    design.values.at(t).emplace_back(o.text);
    design.bits.at(t).push_back(o.value.bits());
  }
  void missing(std::string_view label, const shared::Place& p) override {
    design.missing.push_back(std::string(label) + "@" + std::to_string(p.line) + ":" +
                             std::to_string(p.column));
  }
};

ReadOptions with(Layout layout, std::size_t data_start = 0) {
  ReadOptions options;
  options.layout = layout;
  options.data_start = data_start;
  return options;
}

Design read(const std::string& content, ReadOptions options = {}) {
  std::FILE* in = fmemopen(const_cast<char*>(content.data()), content.size(), "r");
  Recorder recorder;
  try {
    shared::read_design(in, options, recorder);
  } catch (...) {
    std::fclose(in);
    throw;
  }
  std::fclose(in);
  return recorder.design;
}

// "LINE:COLUMN: message" of the fault ("FILE message" for the file as a
// whole), or "" when the file reads.
std::string fault(const std::string& content, ReadOptions options = {}) {
  try {
    read(content, options);
  } catch (const FileError& e) {
    if (e.whole_file) return "FILE " + e.message;
    return std::to_string(e.place.line) + ":" + std::to_string(e.place.column) + ": " + e.message;
  }
  return "";
}

struct Form {
  const char* name;
  std::string content;
  Layout layout = Layout::automatic;
};

TEST(DataFile, EveryFormGivesTheSameDesign) {
  const std::vector<std::string> labels{"low", "mid", "high"};
  const std::vector<std::vector<std::string>> values{
      {"1", "2", "3"}, {"3", "4"}, {"5", "6", "7.5"}};
  const Form forms[] = {
      {"long csv with header",
       "group,y\nlow,1\nlow,2\nmid,3\nhigh,5\nlow,3\nmid,4\nhigh,6\nhigh,7.5\n"},
      {"long without header, interleaved",
       "low,1\nmid,3\nhigh,5\nlow,2\nmid,4\nhigh,6\nlow,3\nhigh,7.5\n"},
      {"long tsv",
       "group\ty\nlow\t1\nlow\t2\nlow\t3\nmid\t3\nmid\t4\nhigh\t5\nhigh\t6\nhigh\t7.5\n"},
      {"long semicolon", "low;1\nlow;2\nlow;3\nmid;3\nmid;4\nhigh;5\nhigh;6\nhigh;7.5"},
      {"long blanks, aligned",
       "  low   1\n low 2\nlow\t 3\nmid 3\nmid 4\nhigh 5\nhigh  6\nhigh 7.5  \n"},
      {"R write.csv with row names",
       "\"\",\"group\",\"y\"\n\"1\",\"low\",1\n\"2\",\"low\",2\n\"3\",\"low\",3\n\"4\",\"mid\",3\n"
       "\"5\",\"mid\",4\n\"6\",\"high\",5\n\"7\",\"high\",6\n\"8\",\"high\",7.5\n"},
      {"BOM, CRLF, comments and empty lines",
       "\xEF\xBB\xBFgroup,y\r\n# first day\r\nlow,1\r\nlow,2\r\n\r\nlow,3\r\n  # second day\r\n"
       "mid,3\r\nmid,4\r\nhigh,5\r\nhigh,6\r\nhigh,7.5\r\n"},
      {"quoted long",
       "\"low\",1\n\"low\",2\nlow,\" 3 \"\nmid,3\nmid,4\nhigh,5\nhigh,6\nhigh,7.5\n"},
      {"wide csv with empty cells", "low,mid,high\n1,3,5\n2,4,6\n3,,7.5\n"},
      {"wide tsv, quoted header", "\"low\"\t\"mid\"\t\"high\"\n1\t3\t5\n2\t4\t6\n3\t\t7.5\n"},
      {"wide R write.csv",
       "\"\",\"low\",\"mid\",\"high\"\n\"1\",1,3,5\n\"2\",2,4,6\n\"3\",3,NA,7.5\n"},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    EXPECT_EQ(fault(form.content), "");
    const Design d = fault(form.content).empty() ? read(form.content) : Design{};
    EXPECT_EQ(d.labels, labels);
    EXPECT_EQ(d.values, values);
    // R writes NA for the cell a shorter column lacks: a missing value.
    const bool na = std::string(form.name) == "wide R write.csv";
    EXPECT_EQ(d.missing, na ? std::vector<std::string>{"mid@4:7"} : std::vector<std::string>{});
  }
}

TEST(DataFile, TwoColumnWideFileNeedsItsLayout) {
  // A header over two columns of numbers: numeric labels, or a wide file.
  const std::string content = "A,B\n1,4\n2,5\n";
  EXPECT_EQ(fault(content),
            "FILE holds numbers in both columns (A, B): read it with --layout=wide, or choose "
            "the columns with --group=COL --value=COL");
  const Design wide = read(content, with(Layout::wide));
  EXPECT_EQ(wide.labels, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(wide.values, (std::vector<std::vector<std::string>>{{"1", "2"}, {"4", "5"}}));
}

TEST(DataFile, QuotedFieldsAsRfc4180HasThem) {
  // A separator, a line break and a doubled quote within quotes; an empty
  // quoted header; the last record without a line end.
  const Design d = read("\"a, b\",\"line\r\nbreak\",\"say \"\"c\"\"\"\n1,2,3\n4,5,6");
  EXPECT_EQ(d.labels, (std::vector<std::string>{"a, b", "line\nbreak", "say \"c\""}));
  EXPECT_EQ(d.values, (std::vector<std::vector<std::string>>{{"1", "4"}, {"2", "5"}, {"3", "6"}}));
}

TEST(DataFile, ValuesConvertAsTypedLines) {
  const Design d = read("t,1.5D-2\nt,&H1F\nt,-2.5e3\nt,7#\n");
  ASSERT_EQ(d.bits.size(), 1u);
  const std::vector<std::uint32_t> expected{
      console::real_constant("0.015").bits(), console::Real::from_whole(31).bits(),
      console::Real::from_whole(-2500).bits(), console::Real::from_whole(7).bits()};
  EXPECT_EQ(d.bits[0], expected);
  EXPECT_EQ(d.values[0], (std::vector<std::string>{"1.5D-2", "&H1F", "-2.5e3", "7#"}));
}

TEST(DataFile, FaultsAtTheirLineAndColumn) {
  const struct {
    std::string content;
    std::string fault;
  } cases[] = {
      {"g,y\na,1\na,4,17\n", "3:5: 3 fields where a treatment label and a value belong"},
      {"g,y\na,1\nb\n", "3:2: 1 field where a treatment label and a value belong"},
      {"a,1\na,x1\n", "2:3: 'x1' is not a number"},
      {"a,1\na, 1 2\n", "2:3: '1 2' is not a number"},
      {"a,1\nb,1E39\n", "2:3: '1E39' is beyond the range of single precision"},
      {"A,B,C\n1,2,3\n1,2\n", "3:4: 2 fields in a row of 3 treatments"},
      {"A,B,C\n1,2,3,4\n", "2:7: 4 fields in a row of 3 treatments"},
      {"A,A,C\n1,2,3\n", "1:3: treatment 'A' twice"},
      {"a,\"1\n2\n", "1:3: quoted field not closed"},
      {"a,\"1\"x\n", "1:6: text after the closing quote of a field"},
      {"a,1\"\n", "1:4: quote within an unquoted field"},
      {"# only a comment\n", "1:1: no observations"},
      {"A,B,C\n", "1:6: no observations"},  // a wide header and no rows
      {"A\n# none yet\n", "1:2: no observations"},
      {"A,B,C\n,,\n, ,\n", "3:4: no observations"},
      {"\xC3\xA9t\xC3\xA9,1\n\xC3\xA9t\xC3\xA9,zz\n",
       "2:5: 'zz' is not a number"},  // columns count characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(fault(c.content), c.fault);
  }
}

TEST(DataFile, PreambleSkippedByDataStart) {
  const std::string content = "Results of 3 May\nsome notes, 2 lines\n1 4.5\n1 5.5\n2 6\n";
  EXPECT_NE(fault(content), "");
  const Design d = read(content, with(Layout::automatic, 3));
  EXPECT_EQ(d.labels, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(d.values, (std::vector<std::vector<std::string>>{{"4.5", "5.5"}, {"6"}}));
}

TEST(DataFile, NistFileFindsItsDeclaredDataLines) {
  std::FILE* in = std::fopen(NIST_DIRECTORY "/SiRstv.dat", "r");
  ASSERT_NE(in, nullptr);
  Recorder recorder;
  shared::read_design(in, ReadOptions{}, recorder);
  std::fclose(in);
  const Design& d = recorder.design;
  EXPECT_EQ(d.labels, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  for (const auto& values : d.values) EXPECT_EQ(values.size(), 5u);
  EXPECT_EQ(d.values[0][0], "196.3052");
  EXPECT_EQ(d.values[4][4], "196.2090");
}

TEST(DataFile, NistDeclarationInTheFormsAHeaderLaysItOut) {
  const std::string start = "NIST/ITL StRD\nDataset Name: made up\n";
  const std::string data = "1 4.5\n1 5.5\n2 6\n";
  for (const std::string declaration : {"Data (lines 4 to 6)", "Data               (lines 4 to 6)",
                                        "  Data\t(lines\t4  to 6)\r", "Data(lines 4 to 6)   "}) {
    SCOPED_TRACE(declaration);
    const Design d = read(start + declaration + "\n" + data);
    EXPECT_EQ(d.labels, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(d.values, (std::vector<std::vector<std::string>>{{"4.5", "5.5"}, {"6"}}));
  }
  for (const std::string declaration :
       {"Data (lines 4 to)", "Data (lines four to 6)", "Data (lines4 to 6)",
        "Data (lines 4 to 6) x", "Data (lines 4 6)", "Data lines 4 to 6", "data (lines 4 to 6)",
        "x Data (lines 4 to 6)"}) {
    SCOPED_TRACE(declaration);
    EXPECT_NE(fault(start + declaration + "\n" + data).find("without its 'Data (lines A to B)'"),
              std::string::npos);
  }
}

// Every record of `content` as "line:column[q]=text" fields and the place of
// its end, or the fault that stopped it, read in blocks of `block` bytes.
std::vector<std::string> records(const std::string& content, std::size_t block) {
  std::FILE* in = fmemopen(const_cast<char*>(content.data()), content.size(), "r");
  shared::RecordReader reader(in, block);
  std::vector<std::string> out;
  const auto at = [](const shared::Place& p) {
    return std::to_string(p.line) + ":" + std::to_string(p.column);
  };
  try {
    shared::Record record;
    while (reader.next(record)) {
      std::string r;
      for (const shared::Field& f : record.fields) {
        r += at(f.place) + (f.quoted ? "q" : "") + "=" + std::string(f.text) + "|";
      }
      out.push_back(r + "end " + at(record.end));
    }
  } catch (const FileError& e) {
    out.push_back(at(e.place) + ": " + e.message);
  }
  std::fclose(in);
  return out;
}

TEST(RecordReader, SameRecordsWhateverTheBlockSize) {
  // Lines across block boundaries and longer than a block, CRLF split
  // between blocks, a byte-order mark, a quoted field over three lines,
  // characters of several bytes, no line end at the end of the file.
  const std::string long_label(150, 'x');
  const std::string contents[] = {
      "\xEF\xBB\xBFgroup;y\r\n# note\r\n\r\na;1,5\r\n" + long_label + ";2\r\nb; 3 ;\r\n",
      "\"a\",\"two\r\nlines\r\nand \"\"more\"\"\",1\n\xC3\xA9t\xC3\xA9,\"2\"\n\xC3\xA9,\xC3\xA9,3",
      "  low   1\n\t mid\t2  \n" + long_label + " 3",
      "a,\"1\n2\n",
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE(content);
    const std::vector<std::string> whole = records(content, shared::RecordReader::kBlockBytes);
    ASSERT_GE(whole.size(), 1u);
    for (std::size_t block = 1; block <= content.size() + 1; ++block) {
      ASSERT_EQ(records(content, block), whole) << "blocks of " << block;
    }
  }
  EXPECT_EQ(records(contents[1], 3),
            (std::vector<std::string>{"1:1q=a|1:5q=two\nlines\nand \"more\"|3:15=1|end 3:16",
                                      "4:1=\xC3\xA9t\xC3\xA9|4:5q=2|end 4:8",
                                      "5:1=\xC3\xA9|5:3=\xC3\xA9|5:5=3|end 5:6"}));
  EXPECT_EQ(records(contents[3], 2), (std::vector<std::string>{"1:3: quoted field not closed"}));
}

// The blocks all in the temporary file, the first few in memory and the
// rest in the file, all in memory.
class ValueSpool : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ValueSpool, SeriesReadBackInOrderAcrossBlocks) {
  shared::ValueSpool spool(GetParam());
  const std::size_t a = spool.add_series();
  const std::size_t b = spool.add_series();
  // Interleaved as a wide file appends them, long enough for several blocks.
  for (int v = 0; v < 5000; ++v) {
    spool.append(a, console::Real::from_whole(v));
    if (v % 2 == 0) spool.append(b, console::Real::from_whole(-v));
  }
  ASSERT_EQ(spool.size(a), 5000u);
  ASSERT_EQ(spool.size(b), 2500u);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t j = 0; j < 5000; ++j) {
      ASSERT_EQ(spool.at(a, j), console::Real::from_whole(static_cast<int>(j)));
    }
    for (std::size_t j = 0; j < 2500; ++j) {
      ASSERT_EQ(spool.at(b, j), console::Real::from_whole(-2 * static_cast<int>(j)));
    }
  }
  EXPECT_EQ(spool.at(a, 4097), console::Real::from_whole(4097));  // out of order
  EXPECT_EQ(spool.at(a, 3), console::Real::from_whole(3));
  // Values appended after reading the unfilled block, across its end.
  EXPECT_EQ(spool.at(a, 4999), console::Real::from_whole(4999));
  for (int v = 5000; v < 5200; ++v) spool.append(a, console::Real::from_whole(v));
  for (std::size_t j = 4096; j < 5200; ++j) {
    ASSERT_EQ(spool.at(a, j), console::Real::from_whole(static_cast<int>(j)));
  }
  EXPECT_EQ(spool.spilled(), GetParam() < 7 * 4104);
}

INSTANTIATE_TEST_SUITE_P(MemoryBounds, ValueSpool,
                         ::testing::Values(0, 3 * 4104, shared::ValueSpool::kMemoryBytes));

}  // namespace
