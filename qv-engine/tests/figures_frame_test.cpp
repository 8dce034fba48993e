/*
 * Checks how a draft becomes a finished figure. The draft helper fills in a body and a
 * description, frame_figure appends the result to the caller's vector, and the tests then read
 * slug, title, caption and SVG text from that vector. Since the number in a slug follows from what
 * was framed before, each test starts with a vector of its own.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "figures_test_support.hpp"
#include "qv/figures.hpp"

namespace qv {
namespace {

FigureDraft draft(std::string title, std::string body = "<g/>", std::string description = "A figure.") {
  return FigureDraft{std::move(title), std::move(body), std::move(description)};
}

// Size, rule count and the lack of spaces are pinned exactly, so an edit of the sheet has to
// change these numbers too.
TEST(FigureFrame, StyleSheetHasThirtyRulesAndTheThreeGreysVerbatim) {
  const std::string_view sheet = figure_style_sheet();
  EXPECT_EQ(sheet.size(), 1230u);
  EXPECT_EQ(std::count(sheet.begin(), sheet.end(), '}'), 30);
  EXPECT_EQ(sheet.find(' '), std::string_view::npos);
  for (const char* grey : {"#85828f", "#7f7c8a", "#8a8794"}) EXPECT_NE(sheet.find(grey), std::string_view::npos) << grey;
  // The heat map's values, which the dark theme turns white.
  EXPECT_NE(sheet.find(".qvp-ht{fill:#000001;"), std::string_view::npos);
}

// The caption is the description followed directly by the inputs text, which is why that text
// begins with a space. The title field keeps its raw < and quotes.
TEST(FigureFrame, WholeDocumentIsByteExact) {
  std::vector<Figure> figures;
  frame_figure(" Your inputs: a = 1.", "two-sample", figures,
               draft("Mean < 1 & \"more\"",
                     "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>"
                     "<g clip-path=\"url(#CLIPID)\"><rect class=\"qvp-b\" x=\"0\" y=\"0\" width=\"520\" height=\"340\"/></g>",
                     "Shows it."));
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].slug, "two-sample-live-1");
  EXPECT_EQ(figures[0].title, "Mean < 1 & \"more\"");
  EXPECT_EQ(figures[0].caption, "Shows it. Your inputs: a = 1.");
  figures_test::expect_golden("frame.svg", figures[0].svg);
}

TEST(FigureFrame, NumbersFiguresInFramingOrderUpToFour) {
  std::vector<Figure> figures;
  frame_figure("", "k", figures, std::nullopt);  // nothing drawn uses no number
  // Six drafts are framed but T4 and T5 are dropped. T0 gets number 1, as the empty draft before
  // it took none.
  for (const char* title : {"T0", "T1", "T2", "T3", "T4", "T5"}) frame_figure("", "k", figures, draft(title, "CLIPID CLIPID", ""));
  ASSERT_EQ(figures.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(figures[i].slug, "k-live-" + n);
    EXPECT_EQ(figures[i].title, std::string("T") + static_cast<char>('0' + i));
    EXPECT_EQ(figures[i].caption, "");
    // Both CLIPID marks in the body become the same id, built from key and number, so figures on
    // one page do not share clip paths.
    EXPECT_NE(figures[i].svg.find("qvr-k-" + n + "-k qvr-k-" + n + "-k</svg>"), std::string::npos) << figures[i].svg;
    EXPECT_NE(figures[i].svg.find("aria-labelledby=\"qvr-k-" + n + "-t\""), std::string::npos);
  }
}

TEST(FigureFrame, EscapesTitleAndCaptionButNotTheBody) {
  std::vector<Figure> figures;
  // The title counts as plain text, so an entity already in it is escaped again: &lt; turns into
  // &amp;lt;. The body is markup and goes in unchanged.
  frame_figure(" Your inputs: q = 'a<b'.", "s", figures, draft("&lt; already", "<text>x</text>", "a \"b\" & c"));
  const std::string& svg = figures[0].svg;
  EXPECT_NE(svg.find(">&amp;lt; already</title>"), std::string::npos);
  EXPECT_NE(svg.find(">a &quot;b&quot; &amp; c Your inputs: q = 'a&lt;b'.</desc>"), std::string::npos);
  EXPECT_NE(svg.find("<text>x</text></svg>"), std::string::npos);
}

}  // namespace
}  // namespace qv
