/*
 * Estimates the size of drawn text from a table of character advances. A width is the sum of the
 * advances for one face, scaled by the font size; boxes and the cut to a given width both rest on
 * that sum. A run of white space counts as one blank in measuring and in cutting, and the two must
 * stay in step.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "qv/figures_measure.hpp"
#include "qv/figures_text.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

struct Advance {
  char32_t code_point;
  std::uint16_t sans, bold, mono;
};

// Must be sorted by code point, because em_advance finds its entry by binary search.
constexpr Advance kAdvances[] = {
#include "font_advances.inc"
};

// Characters outside the table (none of the built-in model's texts has one) count as a wide letter.
constexpr Advance kUnknown{0, 900, 1000, 602};

double em_advance(char32_t cp, TextFace face) {
  const auto* found = std::lower_bound(std::begin(kAdvances), std::end(kAdvances), cp,
                                       [](const Advance& a, char32_t c) { return a.code_point < c; });
  const Advance& a = found != std::end(kAdvances) && found->code_point == cp ? *found : kUnknown;
  const std::uint16_t thousandths = face == TextFace::Sans ? a.sans : face == TextFace::SansBold ? a.bold : a.mono;
  return thousandths / 1000.0;
}

bool is_blank(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == U'\n' || cp == U'\r'; }

constexpr std::string_view kEllipsis = "\u2026";

}  // namespace

std::optional<TextStyle> text_style_of_class(std::string_view css_class) {
  if (css_class == "qvp-t") return kTickText;
  if (css_class == "qvp-l") return kAxisTitleText;
  if (css_class == "qvp-mt") return kMarkText;
  if (css_class == "qvp-bt") return kBarValueText;
  if (css_class == "qvp-lt") return kLegendText;
  if (css_class == "qvp-vt") return kEdgeValueText;
  if (css_class == "qvp-ht") return TextStyle{TextFace::Mono, kRootText.size};
  return std::nullopt;
}

double text_width(std::string_view text, TextStyle style) {
  double ems = 0.0;
  bool after_blank = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = utf8_next(text, pos);
    const bool blank = is_blank(cp);
    // "a  b" measures like "a b", but a single leading or trailing blank still counts.
    if (blank && after_blank) continue;
    after_blank = blank;
    ems += em_advance(blank ? U' ' : cp, style.face);
  }
  return ems * style.size;
}

// Ascent and descent add up to the font size: at size 10 they are 7.6 and 2.4.
double text_ascent(TextStyle style) { return 0.76 * style.size; }
double text_descent(TextStyle style) { return 0.24 * style.size; }

TextBox text_box(double x, double baseline, std::string_view anchor, std::string_view text, TextStyle style) {
  const double w = text_width(text, style);
  // An anchor other than "middle" or "end" means that x is the left edge.
  const double left = anchor == "middle" ? x - w / 2.0 : anchor == "end" ? x - w : x;
  return {left, baseline - text_ascent(style), left + w, baseline + text_descent(style)};
}

bool boxes_overlap(const TextBox& a, const TextBox& b) {
  // Strict comparisons: boxes that only share an edge do not overlap.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string fit_text(std::string_view text, TextStyle style, double width) {
  if (text_width(text, style) <= width) return std::string(text);
  const double room = width - text_width(kEllipsis, style);
  // Not even the ellipsis fits, so the result is empty.
  if (room < 0.0) return {};
  // Measured as drawn: a run of white space is one blank.
  std::vector<char32_t> cps;
  for (char32_t cp : code_points(text))
    if (!(is_blank(cp) && !cps.empty() && is_blank(cps.back()))) cps.push_back(is_blank(cp) ? U' ' : cp);
  // The longest beginning that fits, and within it the last end of a word.
  double used = 0.0;
  std::size_t fits = 0;
  // The whole text is wider than room, so the loop breaks before the end and cps[fits] exists for
  // the step below.
  for (; fits < cps.size(); ++fits) {
    const double next = used + em_advance(cps[fits], style.face) * style.size;
    if (next > room) break;
    used = next;
  }
  // If seven characters of "mean values" fit, the cut moves back from 7 to 5, just after the
  // blank, and trimming leaves "mean" before the ellipsis.
  std::size_t cut = fits;
  while (cut > 0 && !(is_blank(cps[cut]) || is_blank(cps[cut - 1]))) --cut;
  // A beginning that would keep less than half of what fits is cut within its last word instead.
  if (2 * cut < fits) cut = fits;
  while (cut > 0 && (is_blank(cps[cut - 1]) || cps[cut - 1] == U',' || cps[cut - 1] == U';')) --cut;
  std::string out;
  for (std::size_t i = 0; i < cut; ++i) utf8_append(out, cps[i]);
  return out + std::string(kEllipsis);
}

}  // namespace qv
