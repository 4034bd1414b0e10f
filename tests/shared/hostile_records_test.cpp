// Records of hostile files: bounded in memory whatever the file holds, CR
// line ends read as line ends, a crafted header refused at its place, and a
// refused treatment named at the line of its label.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "programs/shared/data_file.h"
#include "programs/shared/records.h"

namespace {

using shared::FileError;
using shared::RecordReader;

// Counts what the reader hands on; refuses the treatment after `labels`.
class Counter final : public shared::DesignSink {
 public:
  explicit Counter(std::size_t labels = static_cast<std::size_t>(-1)) : labels_(labels) {}
  std::size_t treatments = 0, values = 0;
  void treatment(const std::string&) override {
    if (treatments == labels_) throw FileError{shared::Place{}, "too many treatments"};
    ++treatments;
  }
  void observation(std::size_t, const shared::Observation&) override { ++values; }
  void missing(std::string_view, const shared::Place&) override { ++dropped; }
  std::size_t dropped = 0;

 private:
  std::size_t labels_;
};

// "LINE:COLUMN: message" of the fault, or "treatments/values" as read.
std::string outcome(const std::string& content, Counter sink = Counter()) {
  std::FILE* in = fmemopen(const_cast<char*>(content.data()), content.size(), "r");
  std::string result;
  try {
    shared::read_design(in, {}, sink);
    result = std::to_string(sink.treatments) + "/" + std::to_string(sink.values);
  } catch (const FileError& e) {
    result = std::to_string(e.place.line) + ":" + std::to_string(e.place.column) + ": " + e.message;
  }
  std::fclose(in);
  return result;
}

TEST(HostileRecords, ARecordPastTheLimitIsRefusedAtIt) {
  const std::size_t limit = RecordReader::kMaxRecordBytes;
  const std::string limit_text = std::to_string(limit);
  const struct {
    const char* name;
    std::string content, outcome;
  } cases[] = {
      {"no line end at all", std::string(3 * limit, '\0'),
       "1:" + std::to_string(limit + 1) + ": a line longer than " + limit_text + " bytes"},
      {"one long cell", "a,1\nb," + std::string(limit + 10, '7') + "\n",
       "2:" + std::to_string(limit + 1) + ": a line longer than " + limit_text + " bytes"},
      {"a line just at the limit", "a,1\nb,0." + std::string(limit - 4, '0') + "\n", "2/2"},
      {"an unclosed quote over many lines", "a,1\nb,\"" + std::string(2 * limit, '\n'),
       "2:3: quoted field not closed within " + limit_text + " bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.content), c.outcome) << c.name;
}

TEST(HostileRecords, LineEndsOfEveryKindEndLines) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"LF", "g,y\na,1\na,2\nb,3\n"},
      {"CRLF", "g,y\r\na,1\r\na,2\r\nb,3\r\n"},
      {"CR", "g,y\ra,1\ra,2\rb,3\r"},
      {"CR, none at the end", "g,y\ra,1\ra,2\rb,3"},
      {"CR in a quoted label", "g,y\r\"a\",1\r\"a\",2\rb,3\r"},
      // LF files whose first line holds a CR in a quoted field.
      {"LF, a CR quoted on the first line", "\"g\ry\",y\na,1\na,2\nb,3\n"},
      {"CRLF, a CR quoted on the first line", "\"g\ry\",y\r\na,1\r\na,2\r\nb,3\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(c.content), "2/3") << c.name;
}

TEST(HostileRecords, ACraftedNistDeclarationIsAFaultAtItsNumber) {
  EXPECT_EQ(outcome("NIST/ITL StRD\nData (lines 99999999999999999999 to 100)\n"),
            "2:13: no such line as the first data line '99999999999999999999'");
  EXPECT_EQ(outcome("NIST/ITL StRD\nData   (lines 3 to 4)\na 1\nb 2\n"), "2/2");
}

TEST(HostileRecords, ARefusedTreatmentIsNamedAtItsLabel) {
  EXPECT_EQ(outcome("a,1\nb,2\na,3\nc,4\n", Counter(2)), "4:1: too many treatments");
  EXPECT_EQ(outcome("a\tb\tc\n1\t2\t3\n", Counter(2)), "1:5: too many treatments");
}

}  // namespace
