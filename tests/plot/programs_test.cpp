// The pictures of the built programs: --plot below the report of a data
// file, row by row, and --svg's file byte for byte, read as XML and drawn by
// a real renderer.  The text report is the same with or without them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/shared/run_program.h"
#include "tests/support/temp_directory.h"

namespace {

using cli_testing::run_program;

const std::string kData = PLOT_DATA;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

// The program's output with --plot: the report exactly as without it, then
// the picture's rows.
std::vector<std::string> picture_rows(const std::string& program, const std::string& file,
                                      std::vector<std::string> options = {}) {
  std::vector<std::string> plain_arguments = options;
  plain_arguments.push_back(file);
  options.push_back("--plot");
  options.push_back(file);
  const cli_testing::Finished plain = run_program(program, plain_arguments);
  const cli_testing::Finished drawn = run_program(program, options);
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  if (drawn.out.compare(0, plain.out.size(), plain.out) != 0) {
    ADD_FAILURE() << "the report changed with --plot:\n" << drawn.out;
    return {};
  }
  return lines_of(drawn.out.substr(plain.out.size()));
}

TEST(PlotProgramsTest, PlantGrowthRowByRow) {
  // R: boxplot(weight ~ group, PlantGrowth, plot = FALSE)$stats puts the
  // whiskers of ctrl at 4.17 and 6.11, its hinges at 4.53 and 5.33 and its
  // median at 5.155; trt1 has the one outlier, 6.03.
  const std::vector<std::string> expected = {
      "",
      " ctrl                ├───────▒▒▒▒▒▒▒▒▒▒▒▒▒▒█▒▒▒▒────────────────┤",
      "                                        ■",
      " trt1   ├────────────▒▒▒▒▒▒▒▒█▒▒▒▒▒▒▒▒─────────────────────┤   o",
      "                                ■",
      " trt2                                 ├──────▒▒▒▒█▒▒▒▒▒▒▒▒───────────┤",
      "                                                   ■",
      "      ┬──────────┬──────────┬───────────┬──────────┬──────────┬──────────┬",
      "     3.5         4         4.5          5         5.5         6         6.5",
      "▒ quartiles  █ median  ├─┤ within 1.5 IQR  o beyond  ■ mean",
  };
  EXPECT_EQ(picture_rows(ONEWAY_PATH, kData + "/PlantGrowth.csv"), expected);
}

TEST(PlotProgramsTest, ChickwtsRowByRow) {
  // In the order of the file.  R's boxplot(weight ~ feed, chickwts): the
  // sunflower box from 307.5 to 340.5 with the outliers 226, 392 and 423.
  const std::vector<std::string> expected = {
      "",
      " horsebean  ├────▒▒▒█▒▒▒▒▒───────┤",
      "                      ■",
      " linseed          ├─────▒▒▒▒▒▒▒▒█▒▒▒▒▒▒▒────────┤",
      "                                ■",
      " soybean             ├───────▒▒▒▒▒▒▒▒█▒▒▒▒──────────┤",
      "                                     ■",
      " sunflower                       o            ├─▒▒▒█▒▒▒        o    o",
      "                                                    ■",
      " meatmeal           ├────────────────▒▒▒█▒▒▒▒▒▒▒▒▒▒──────────┤",
      "                                          ■",
      " casein                         ├────────▒▒▒▒▒▒▒▒▒▒▒▒▒█▒▒▒▒▒─────┤",
      "                                                   ■",
      "           ┬────────┬────────┬────────┬───────┬────────┬────────┬────────┬",
      "          100      150      200      250     300      350      400      450",
      "▒ quartiles  █ median  ├─┤ within 1.5 IQR  o beyond  ■ mean",
  };
  EXPECT_EQ(picture_rows(ONEWAY_PATH, kData + "/chickwts.csv"), expected);
}

TEST(PlotProgramsTest, MeansWithTheirIntervalsFromTheDescriptives) {
  // R: t.test(weight) of each group: ctrl 4.614882 .. 5.449118, trt1
  // 4.093239 .. 5.228761, trt2 5.209402 .. 5.842598 at 95%.
  const std::vector<std::string> rows =
      picture_rows(ONEWAY_PATH, kData + "/PlantGrowth.csv", {"--describe"});
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[2], "                               ╞════════■═════════╡");
  EXPECT_EQ(rows[4], "                   ╞════════════■════════════╡");
  EXPECT_EQ(rows[6], "                                            ╞══════■══════╡");
  EXPECT_EQ(rows[10], "╞═╡ mean's 95% interval");
  // At another level, wider or narrower, and said.
  const std::vector<std::string> at_90 =
      picture_rows(ONEWAY_PATH, kData + "/PlantGrowth.csv", {"--describe", "--confidence=0.9"});
  ASSERT_EQ(at_90.size(), 11u);
  EXPECT_LT(at_90[2].size(), rows[2].size());
  EXPECT_EQ(at_90[10], "╞═╡ mean's 90% interval");
}

// The last `count` rows.
std::vector<std::string> last_rows(const std::vector<std::string>& rows, std::size_t count) {
  if (rows.size() < count) return rows;
  return {rows.end() - static_cast<long>(count), rows.end()};
}

TEST(PlotProgramsTest, DifferencesFromTheControlWithDunnettsIntervals) {
  // The comparisons' block gives trt1 - ctrl = -0.371 in -1.021512 ..
  // 0.2795122 and trt2 - ctrl = 0.494 in -0.1565122 .. 1.144512.
  const std::vector<std::string> expected = {
      "",
      "Differences from the control: 95% simultaneous intervals (Dunnett)",
      " trt1 - ctrl          ╞════════════■═══════╪════╡",
      " trt2 - ctrl                           ╞═══╪════════■════════════╡",
      "             ┬─────────┬─────────┬─────────┬────────┬─────────┬─────────┬",
      "            -1.5       -1       -.5        0        .5        1        1.5",
      "■ difference  ╞═╡ simultaneous interval  │ zero",
  };
  EXPECT_EQ(last_rows(picture_rows(CONTROL_PATH, kData + "/PlantGrowth.csv", {"--intervals"}), 7),
            expected);
}

TEST(PlotProgramsTest, DifferencesOfThePairsWithTukeyKramersIntervals) {
  // R: TukeyHSD(aov(weight ~ group, PlantGrowth)) gives trt1-ctrl -0.371 in
  // -1.0622161 .. 0.3202161, here as ctrl - trt1 = 0.371; trt2 - trt1 0.865
  // in 0.1737839 .. 1.5562161 (clear of zero), here as trt1 - trt2.
  const std::vector<std::string> expected = {
      "",
      "Differences of the pairs: 95% simultaneous intervals (Tukey-Kramer)",
      " ctrl - trt1                             ╞═════╪═════■═══════════╡",
      " ctrl - trt2               ╞══════════■════════╪══╡",
      " trt1 - trt2        ╞═══════════■═══════════╡  │",
      "             ┬───────┬────────┬───────┬────────┬───────┬────────┬───────┬",
      "             -2     -1.5      -1     -.5       0       .5       1      1.5",
      "■ difference  ╞═╡ simultaneous interval  │ zero",
  };
  EXPECT_EQ(
      last_rows(picture_rows(ONEWAY_PATH, kData + "/PlantGrowth.csv", {"--pairs=tukey"}), 8),
      expected);
}

TEST(PlotProgramsTest, ControlFromAFileDrawsTheChosenControlFirst) {
  // The report's last blank rows come out before the picture's.
  std::vector<std::string> rows =
      picture_rows(CONTROL_PATH, kData + "/PlantGrowth.csv", {"--control=trt2"});
  while (!rows.empty() && rows.front().empty()) rows.erase(rows.begin());
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[0].substr(0, 7), "»trt2 ");  // » is two bytes
  EXPECT_EQ(rows[2].substr(0, 6), " ctrl ");
  EXPECT_EQ(rows[4].substr(0, 6), " trt1 ");
  EXPECT_EQ(rows.back(), "▒ quartiles  █ median  ├─┤ within 1.5 IQR  o beyond  ■ mean  » control");
}

TEST(PlotProgramsTest, LabelsShownSafelyInTheScreensCodePage) {
  // ö and ß are in the code page; ESC is shown as its escape, and the euro
  // sign, which the code page lacks, as '?'.
  testing_support::TempDirectory folder("plot");
  const std::string data = folder.file(
      "labels.csv", "g,v\nGröße,1\nGröße,2\na\033b,3\na\033b,4\n€uro,5\n€uro,6\n");
  const std::vector<std::string> rows = picture_rows(ONEWAY_PATH, data);
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(rows[1].substr(0, 9), " Größe ");  // ö and ß two bytes each
  EXPECT_EQ(rows[3].substr(0, 8), " a\\033b ");
  EXPECT_EQ(rows[5].substr(0, 6), " ?uro ");
}

TEST(SvgProgramsTest, PlantGrowthByteForByteAndTheReportUnchanged) {
  testing_support::TempDirectory folder("svg");
  const std::string out = folder.path("PlantGrowth.svg");
  const std::string data = kData + "/PlantGrowth.csv";
  const cli_testing::Finished plain = run_program(ONEWAY_PATH, {data});
  const cli_testing::Finished drawn = run_program(ONEWAY_PATH, {"--svg=" + out, data});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(drawn.out, plain.out);
  EXPECT_EQ(drawn.err, "");
  // R: summary(aov(weight ~ group, PlantGrowth)) gives F = 4.846 on 2 and
  // 27 degrees of freedom, p = 0.0159; the title says so.
  const std::string svg = read_file(out);
  EXPECT_NE(svg.find("<title>F(2, 27) = 4.846, p = 0.0159</title>"), std::string::npos);
  EXPECT_EQ(svg, read_file(kData + "/PlantGrowth.svg"));
}

// The PNG's size from its header: width and height.
std::pair<unsigned, unsigned> png_size(const std::string& png) {
  const auto word = [&](std::size_t at) {
    unsigned value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  return {word(16), word(20)};
}

TEST(SvgProgramsTest, MarkupInALabelIsEscapedAndTheFileIsDrawnByARenderer) {
  ASSERT_NE(std::string(XMLLINT_PATH), "") << "xmllint not found (libxml2-utils)";
  ASSERT_NE(std::string(RSVG_CONVERT_PATH), "") << "rsvg-convert not found (librsvg2-bin)";
  testing_support::TempDirectory folder("svg");
  const std::string label = "<b> & \"\"quoted\"\" 'x'";
  const std::string data = folder.file("marked.csv", "group,value\nctrl,1\nctrl,2\nctrl,3\n\"" +
                                                         label + "\",2\n\"" + label + "\",4\n\"" +
                                                         label + "\",5\n");
  const std::string svg_path = folder.path("marked.svg");
  const std::string png_path = folder.path("marked.png");
  const cli_testing::Finished drawn = run_program(ONEWAY_PATH, {"--svg=" + svg_path, data});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  const std::string svg = read_file(svg_path);
  EXPECT_NE(svg.find(">&lt;b&gt; &amp; &quot;quoted&quot; &apos;x&apos;</text>"),
            std::string::npos);
  EXPECT_EQ(svg.find("<b>"), std::string::npos);

  const cli_testing::Finished parsed = run_program(XMLLINT_PATH, {"--noout", svg_path});
  EXPECT_EQ(parsed.status, 0);
  EXPECT_EQ(parsed.err, "");
  const cli_testing::Finished rendered =
      run_program(RSVG_CONVERT_PATH, {"--format=png", "--output=" + png_path, svg_path});
  EXPECT_EQ(rendered.status, 0);
  EXPECT_EQ(rendered.err, "");
  const std::string png = read_file(png_path);
  // 640 px wide, as tall as the document says, and more than a blank page.
  const std::size_t height_at = svg.find("height=\"") + 8;
  const unsigned height = std::stoul(svg.substr(height_at, svg.find('"', height_at) - height_at));
  EXPECT_EQ(png_size(png), std::make_pair(640u, height));
  EXPECT_GT(png.size(), 8000u);
  EXPECT_LT(png.size(), 400000u);
}

TEST(SvgProgramsTest, APipedSessionWritesItsFileAfterTheReportAndOnlyThen) {
  testing_support::TempDirectory folder("svg");
  const std::string whole = folder.path("whole.svg");
  const std::string cut = folder.path("cut.svg");
  const std::string plain = run_program(ONEWAY_PATH, {}, "2\n3\n1\n2\n3\n3\n4\n5\n6\n").out;
  const cli_testing::Finished drawn =
      run_program(ONEWAY_PATH, {"--svg=" + whole}, "2\n3\n1\n2\n3\n3\n4\n5\n6\n");
  EXPECT_EQ(drawn.status, 0);
  EXPECT_EQ(drawn.out, plain);
  // R: pf(13.5, 1, 4, lower.tail = FALSE) is 0.02131164.
  EXPECT_NE(read_file(whole).find("<title>F(1, 4) = 13.5, p = 0.0213</title>"),
            std::string::npos);
  // Stopped before its report: no file.
  const cli_testing::Finished stopped = run_program(ONEWAY_PATH, {"--svg=" + cut}, "2\n3\n1\n");
  EXPECT_EQ(stopped.status, 130);
  EXPECT_FALSE(std::ifstream(cut).good());
}

TEST(SvgProgramsTest, UsageAndWriteErrors) {
  const std::string data = kData + "/PlantGrowth.csv";
  const cli_testing::Finished empty = run_program(ONEWAY_PATH, {"--svg=", data});
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err, "oneway: option '--svg' needs a file name (try 'oneway --help')\n");

  const cli_testing::Finished over_data = run_program(ONEWAY_PATH, {"--svg=" + data, data});
  EXPECT_EQ(over_data.status, 2);
  EXPECT_EQ(over_data.err, "oneway: the SVG file '" + data +
                               "' is the data file (try 'oneway --help')\n");

  // Sums and summaries hold no values to draw.
  testing_support::TempDirectory folder("svg");
  const std::string sums = folder.file("sums.csv", "label,n,sum,sum_squares\na,2,3,5\nb,2,7,25\n");
  const cli_testing::Finished from_sums = run_program(ONEWAY_PATH, {"--sums", "--plot", sums});
  EXPECT_EQ(from_sums.status, 2);
  EXPECT_EQ(from_sums.err,
            "oneway: option '--plot' needs the values, not '--sums' (try 'oneway --help')\n");

  const std::string nowhere = "/nonexistent/folder/out.svg";
  const cli_testing::Finished unwritten = run_program(ONEWAY_PATH, {"--svg=" + nowhere, data});
  EXPECT_EQ(unwritten.status, 74);
  EXPECT_EQ(unwritten.err, "oneway: write error: " + nowhere + ": No such file or directory\n");
  EXPECT_EQ(unwritten.out, run_program(ONEWAY_PATH, {data}).out);
}

}  // namespace
