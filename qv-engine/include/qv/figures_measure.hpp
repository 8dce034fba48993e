// How wide a figure text is drawn, from the advance widths of the DejaVu faces that the style sheet's classes
// lead to, and the fitting of a text into a given width. Texts are laid out against these widths before the
// SVG is written, so nothing runs past the 520 x 340 frame or over another text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

enum class TextFace { Sans, SansBold, Mono };

struct TextStyle {
  TextFace face = TextFace::Sans;
  double size = 12.0;  // font size in user units
};

// The text classes of the style sheet.
inline constexpr TextStyle kTickText{TextFace::Mono, 14.0};        // qvp-t: tick and category labels
inline constexpr TextStyle kAxisTitleText{TextFace::SansBold, 15.0};  // qvp-l: axis titles
inline constexpr TextStyle kMarkText{TextFace::Mono, 15.0};        // qvp-mt: marker labels and the reading line
inline constexpr TextStyle kBarValueText{TextFace::SansBold, 13.0};   // qvp-bt: value labels on bars, node names
inline constexpr TextStyle kLegendText{TextFace::Sans, 13.0};       // qvp-lt: legends and table headings
inline constexpr TextStyle kEdgeValueText{TextFace::Mono, 13.0};    // qvp-vt: values beside edges and nodes
inline constexpr TextStyle kRootText{TextFace::Sans, 12.0};         // the document's own default

// The width an axis title centred under the plot area (or along the frame's height, turned) may take.
inline constexpr double kAxisTitleWidth = 2.0 * (520.0 - 300.0) - 8.0;
inline constexpr double kTurnedTitleWidth = 2.0 * 161.0 - 8.0;

// The style a text element of this class is drawn with; none for a class that draws no text. A "font-size"
// written on the element itself overrides the size.
std::optional<TextStyle> text_style_of_class(std::string_view css_class);

// The drawn width of one line: the sum of its characters' advances, a run of white space counting as one
// blank as SVG draws it.
double text_width(std::string_view text, TextStyle style);

// The heights above and below the baseline that a line of this style covers.
double text_ascent(TextStyle style);
double text_descent(TextStyle style);

// The box a line covers, in the figure's units.
struct TextBox {
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

// The box of a line written at x with this anchor ("start", "middle" or "end") on this baseline.
TextBox text_box(double x, double baseline, std::string_view anchor, std::string_view text, TextStyle style);
bool boxes_overlap(const TextBox& a, const TextBox& b);

// The text itself when it fits `width`; otherwise its longest beginning that ends at a word and fits with
// "…" appended (a single long word is cut within it). Empty when not even "…" fits.
std::string fit_text(std::string_view text, TextStyle style, double width);

}  // namespace qv
