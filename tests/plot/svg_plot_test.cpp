// The SVG document: its escaping of labels, and what its title says of
// thinned points.  The whole document of PlantGrowth is compared byte for
// byte, and drawn by a renderer, in the programs' tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/svg_plot.h"

namespace {

TEST(XmlTextTest, EscapesMarkupAndReplacesWhatXmlCannotHold) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"plain", "plain"},
      {"a<b & c>\"d\" 'e'", "a&lt;b &amp; c&gt;&quot;d&quot; &apos;e&apos;"},
      {"&amp;", "&amp;amp;"},
      {"Größe µg", "Größe µg"},             // well-formed UTF-8 stays
      {"\xF0\x9F\x8C\xB1", "\xF0\x9F\x8C\xB1"},  // four bytes
      {"a\x1b[1m\tb", "a\xEF\xBF\xBD[1m\tb"},   // ESC is no XML character
      {"caf\xE9", "caf\xEF\xBF\xBD"},           // a Latin-1 byte
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // an overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(plot::xml_text(c.text), c.escaped) << c.text;
}

plot::Picture two_treatments(const std::string& label) {
  plot::Picture picture;
  picture.treatments.push_back(plot::treatment_of("ctrl", {1, 2, 3, 4}));
  picture.treatments.push_back(plot::treatment_of(label, {2, 3, 4, 5}));
  picture.test = "F(1, 6) = 1.2, p = 0.315";
  return picture;
}

TEST(SvgDocumentTest, LabelWithMarkupIsEscapedWherePrinted) {
  const std::string svg = plot::svg_document(two_treatments("<b>& \"q\" 'x'"));
  EXPECT_NE(svg.find(">&lt;b&gt;&amp; &quot;q&quot; &apos;x&apos;</text>"), std::string::npos);
  EXPECT_EQ(svg.find("<b>"), std::string::npos);
  EXPECT_EQ(svg.find("\"q\""), std::string::npos);
  EXPECT_NE(svg.find("<title>F(1, 6) = 1.2, p = 0.315</title>"), std::string::npos);
  EXPECT_EQ(svg.find("Thinned"), std::string::npos);
}

TEST(SvgDocumentTest, LongLabelIsCutToKeepToTheMargin) {
  const std::string svg =
      plot::svg_document(two_treatments("ÄÄÄÄÄÄÄÄÄÄ-twenty-eight-chars-and-more"));
  // 28 characters, the ellipsis after them; never a cut inside an Ä.
  EXPECT_NE(svg.find(">ÄÄÄÄÄÄÄÄÄÄ-twenty-eight-char…</text>"), std::string::npos);
  // The control's mark within the same 28.
  plot::Picture control = two_treatments("ÄÄÄÄÄÄÄÄÄÄ-twenty-eight-chars-and-more");
  control.treatments[1].control = true;
  EXPECT_NE(plot::svg_document(control).find(">ÄÄÄÄÄÄÄÄÄÄ-twenty-… (control)</text>"),
            std::string::npos);
}

TEST(SvgDocumentTest, ThinnedPointsAreSaidAndAtMostTheLimitDrawn) {
  std::vector<double> many(5000);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<double>(i % 97);
  plot::Picture picture;
  picture.treatments.push_back(plot::treatment_of("many", many));
  picture.treatments.push_back(plot::treatment_of("few", {10, 20, 30}));
  const std::string svg = plot::svg_document(picture);
  EXPECT_NE(svg.find("Thinned: at most 2000 points per treatment, evenly spaced in rank"),
            std::string::npos);
  std::size_t circles = 0;
  for (std::size_t at = svg.find("<circle"); at != std::string::npos;
       at = svg.find("<circle", at + 1)) {
    ++circles;
  }
  EXPECT_EQ(circles, 2000u + 3u);
}

}  // namespace
