// Designs beyond one file: several data files as one design, exact sums
// written from shards and merged back, and summaries as a paper prints
// them.  Whatever the route, the exact figures are those of one run over the
// whole data.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/shared/run_program.h"
#include "tests/support/temp_directory.h"

namespace {

using cli_testing::Finished;
using cli_testing::run_program;
using nlohmann::json;

// Every exact_text of a JSON report's figures, by its path.
void collect_exact(const json& node, const std::string& path,
                   std::map<std::string, std::string>& out) {
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      if (key == "exact_text") {
        out[path] = value.get<std::string>();
      } else {
        collect_exact(value, path + "/" + key, out);
      }
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      collect_exact(node[i], path + "/" + std::to_string(i), out);
    }
  }
}

std::map<std::string, std::string> exact_texts(const Finished& run) {
  std::map<std::string, std::string> out;
  collect_exact(json::parse(run.out)["figures"], "", out);
  return out;
}

class Sums : public ::testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& content) {
    return scratch_.file(name, content);
  }
  const std::string& directory() const { return scratch_.directory(); }
  testing_support::TempDirectory scratch_{"sums"};
};

// Four treatments of 12 values each, with one to four decimal places and a
// large common part, cut into four shards of three rounds; every shard
// names the treatments in the same order.
struct Shards {
  std::string whole = "group,y\n";
  std::vector<std::string> parts;
};

Shards make_shards() {
  const char* labels[] = {"b", "a", "ctl", "d"};
  Shards s;
  for (int shard = 0; shard < 4; ++shard) {
    std::string part = "group,y\n";
    for (int round = 0; round < 3; ++round) {
      for (int t = 0; t < 4; ++t) {
        const int i = shard * 12 + round * 4 + t;
        const std::size_t places = 1 + static_cast<std::size_t>(i % 4);
        const std::string digits = std::to_string(1000000 + (i * 7919) % 10007 + t * 900);
        const std::size_t point = digits.size() - places;
        const std::string row = std::string(labels[t]) + "," + digits.substr(0, point) + "." +
                                digits.substr(point) + "\n";
        part += row;
        s.whole += row;
      }
    }
    s.parts.push_back(part);
  }
  return s;
}

TEST_F(Sums, ShardsMergedFromSumsOrReadTogetherGiveTheWholeFilesFigures) {
  const Shards shards = make_shards();
  const std::string whole = file("whole.csv", shards.whole);
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < shards.parts.size(); ++i) {
    parts.push_back(file("part" + std::to_string(i) + ".csv", shards.parts[i]));
  }
  const struct {
    const char* path;
    std::vector<std::string> options;
  } programs[] = {
      {ONEWAY_PATH, {}},
      {CONTRASTS_PATH, {"--contrast=1,-1,0,0", "--contrast=1,1,-2,0", "--contrast=1,1,1,-3"}},
      {CONTROL_PATH, {"--control=ctl"}},
  };
  for (const auto& program : programs) {
    SCOPED_TRACE(program.path);
    const auto run = [&](std::vector<std::string> arguments, const std::string& input = "") {
      arguments.insert(arguments.end(), program.options.begin(), program.options.end());
      return run_program(program.path, arguments, input);
    };
    const Finished one = run({whole, "--accurate", "--json"});
    ASSERT_EQ(one.status, 0) << one.err;
    const std::map<std::string, std::string> expected = exact_texts(one);
    ASSERT_GE(expected.size(), 9u);

    // Each shard's sums, merged in another order, one of them piped in.
    std::vector<std::string> sums;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const Finished written = run({parts[i], "--write-sums"});
      ASSERT_EQ(written.status, 0) << written.err;
      ASSERT_EQ(written.out.rfind("label,n,sum,sum_squares\n", 0), 0u) << written.out;
      sums.push_back(written.out);
    }
    const std::string s2 = file("s2.csv", sums[2]);
    const std::string s0 = file("s0.csv", sums[0]);
    const std::string s3 = file("s3.csv", sums[3]);
    const Finished merged = run({"--sums", s2, s0, "-", s3, "--json"}, sums[1]);
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(exact_texts(merged), expected);
    const json doc = json::parse(merged.out);
    EXPECT_EQ(doc["design"], json::parse(one.out)["design"]);
    EXPECT_TRUE(doc["figures"]["f"]["classic"].is_null());
    EXPECT_EQ(doc["accuracy_warning"], false);

    // The shards given together are the whole file, classic figures too.
    std::vector<std::string> together = parts;
    together.push_back("--json");
    const Finished read = run(together);
    EXPECT_EQ(read.out, run({whole, "--json"}).out);
  }
}

TEST_F(Sums, SumsOfTheValuesAsWrittenAndTheReportFromThem) {
  // 0.1 + 0.25 + 1e3 and squares, not one digit rounded; 1E-30 survives.
  const std::string data =
      file("d.csv", "g,y\nx,0.1\nx,0.25\nx,1e3\n\"y, z\",-2\n\"y, z\",1E-30\n\"y, z\",7\n");
  const Finished written = run_program(ONEWAY_PATH, {data, "--write-sums"});
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.out,
            "label,n,sum,sum_squares\n"
            "x,3,1000.35,1000000.0725\n"
            "\"y, z\",3,5.000000000000000000000000000001,"
            "53.000000000000000000000000000000000000000000000000000000000001\n");

  // Read back: the report is the accurate one, and says why.
  const std::string sums = file("s.csv", written.out);
  const Finished from_sums = run_program(ONEWAY_PATH, {"--sums", sums});
  const Finished accurate = run_program(ONEWAY_PATH, {data, "--accurate"});
  EXPECT_EQ(from_sums.status, 0);
  EXPECT_EQ(from_sums.out,
            accurate.out +
                "From sums: every figure exact; the classic figures need the values in order.\n");
  // Sums merged from sums: the same sums again.
  const Finished again = run_program(ONEWAY_PATH, {"--sums", sums, "--write-sums"});
  EXPECT_EQ(again.out, written.out);
}

// The figures of summaries against the same figures in exact fractions.
TEST_F(Sums, SummariesTakenExactlyAsWritten) {
  // R: d <- data.frame(g=rep(c("A","B","C"),c(5,3,5)),
  //                    y=c(1:5, c(2,4,6), c(6,8,10,12,14)))
  //    anova(lm(y ~ g, d)): F 11.80371352785145; bartlett.test(y ~ g, d)
  //    1.6786844815749131 -- the variances of these values are 2.5, 4, 10.
  const Finished r = run_program(
      ONEWAY_PATH,
      {"--summary", file("r.csv", "label,n,mean,variance\nA,5,3,2.5\nB,3,4,4\nC,5,10,10\n"),
       "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json figures = json::parse(r.out)["figures"];
  EXPECT_NEAR(figures["f"]["exact"].get<double>(), 11.80371352785145, 1e-13);
  EXPECT_NEAR(figures["b"]["exact"].get<double>(), 1.6786844815749131, 1e-14);
  EXPECT_EQ(figures["ss_error"]["exact_text"], "5.8000000000000000e+01");

  // sd as a paper rounds it: the variance is its square, exactly.
  const Finished paper = run_program(
      ONEWAY_PATH,
      {"--summary", file("p.csv", "n,label,sd,mean\n4,ctl,1.25,20.5\n6,new,0.875,22.25\n"),
       "--json"});
  ASSERT_EQ(paper.status, 0) << paper.err;
  const mpq_class n1(4), n2(6), m1("41/2"), m2("89/4"), s1("5/4"), s2("7/8");
  const mpq_class N = n1 + n2;
  const mpq_class grand = (n1 * m1 + n2 * m2) / N;
  const mpq_class ssa = n1 * (m1 - grand) * (m1 - grand) + n2 * (m2 - grand) * (m2 - grand);
  const mpq_class sse = (n1 - 1) * s1 * s1 + (n2 - 1) * s2 * s2;
  const mpq_class f = (ssa / 1) / (sse / (N - 2));
  const json p = json::parse(paper.out)["figures"];
  EXPECT_DOUBLE_EQ(p["ss_treatments"]["exact"].get<double>(), ssa.get_d());
  EXPECT_DOUBLE_EQ(p["ss_error"]["exact"].get<double>(), sse.get_d());
  EXPECT_DOUBLE_EQ(p["f"]["exact"].get<double>(), f.get_d());
}

TEST_F(Sums, BadSumsAndSummariesAreFaultsAtTheirCell) {
  const struct {
    const char* option;
    const char* content;
    const char* fault;  // after "FILE:"
  } cases[] = {
      {"--sums", "label,n,sum,sum_squares\na,3,6,14\nb,-2,1,1\n", "3:3: negative count '-2'"},
      {"--sums", "label,n,sum,sum_squares\nb,2.5,1,1\n", "2:3: count '2.5' is not a whole number"},
      {"--sums", "label,n,sum,sum_squares\nb,3,6,11.99\n", "2:7: sum_squares below sum^2/n"},
      {"--sums", "label,n,sum,sum_squares\nb,0,1,1\n", "2:5: a sum of no values that is not 0"},
      {"--sums", "label,n,sum,sum_squares\nb,3,six,14\n", "2:5: 'six' is not a number"},
      {"--sums", "label,n,sum\nb,3,6\n", "1:1: a header line label,n,sum,sum_squares belongs here"},
      {"--sums", "a,3,6,14\n",
       "1:1: 'a' where a header line label,n,sum,sum_squares belongs"},
      {"--sums", "label,n,sum,sum_squares\n,3,6,14\n", "2:1: missing treatment label"},
      {"--sums", "label,n,sum,sum_squares\n", "1:24: no treatments"},
      {"--summary", "label,n,mean,sd\na,4,2,-1\n", "2:7: negative standard deviation"},
      {"--summary", "label,n,mean,variance\na,0,2,1\n", "2:3: a summary of no values"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string path = file("bad.csv", c.content);
    const Finished run = run_program(ONEWAY_PATH, {c.option, path});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, path + ":" + c.fault + "\n");
  }
}

}  // namespace
