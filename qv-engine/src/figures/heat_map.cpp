/*
 * Turns a matrix into the SVG body of a heat map and picks which answer output gets one.
 * draw_output_heat_map takes the first output that reads as a matrix of more than one cell and
 * hands its entries, with labels counted from 1, to draw_heat_map, whose markup becomes the body
 * of the draft. The cell size is settled first, because text sizes, label steps and positions all
 * derive from it. Entries that are absent or not finite take no part in the scale and get a rect
 * without shade or number.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "qv/figures_plot.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"

namespace qv {

namespace {

std::string opacity_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

std::string draw_heat_map(const std::vector<std::vector<std::optional<double>>>& rows,
                          const std::vector<std::string>& row_labels, const std::vector<std::string>& column_labels,
                          std::string_view note) {
  const std::size_t r = rows.size();
  // The first row sets the column count for the whole grid. The floor of 1, here and for rd, keeps
  // the divisions below defined when the matrix is empty.
  const std::size_t c = r ? std::max<std::size_t>(rows.front().size(), 1) : 1;
  const double rd = static_cast<double>(std::max<std::size_t>(r, 1));
  const double cd = static_cast<double>(c);
  // The grid fills the box under the answer line, as high or as wide as that allows, however few its cells.
  const double s = std::min(394.0 / cd, 254.0 / rd);
  // Centres the grid in the 394 units that start at x = 110. Two rows of four columns give s =
  // min(98.5, 127) = 98.5 and x0 = 110; four rows of two give s = 63.5 and x0 = (394 - 127) / 2 +
  // 110 = 243.5.
  const double x0 = (394.0 - s * cd) / 2.0 + 110.0;
  double g = 0.0;
  std::size_t longest = 1;
  for (const auto& row : rows)
    for (const auto& v : row)
      if (v && std::isfinite(*v)) {
        g = std::max(g, std::fabs(*v));
        longest = std::max(longest, format_sig(*v, 3).size());
      }
  // Values grow with their cells, as long as the longest still fits inside one (a monospace digit is 0.6 em);
  // sizes go to a tenth of a unit.
  const double fits = (s - 4.0) / (0.6 * static_cast<double>(longest));
  // The floor of 8 is applied last, so it wins over the fit in small cells. With s = 63.5 and a
  // longest text of 5 characters, fits is 59.5 / 3 = 19.83, below 0.32 * s = 20.32, and the size
  // becomes 19.8.
  const double vf = std::round(std::max(std::min({0.32 * s, 24.0, fits}), 8.0) * 10.0) / 10.0;
  const double lf = std::max(std::min(0.6 * s, 14.0), 8.0);
  std::string body;
  draw_note(body, note);
  const bool value_texts = r * c <= 144;
  for (std::size_t i = 0; i < r; ++i) {
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      const double X = static_cast<double>(j) * s + x0;
      const double Y = static_cast<double>(i) * s + 52.0;
      const auto& v = rows[i][j];
      if (!v || !std::isfinite(*v)) {
        body += "<rect class=\"qvp-f\" x=\"" + svg_num(X) + "\" y=\"" + svg_num(Y) + "\" width=\"" + svg_num(s) +
                "\" height=\"" + svg_num(s) + "\"/>";
        continue;
      }
      // Scaled by the largest magnitude, opacity runs from 0.12 for zero to 0.90: with g = 4, a
      // value of -2 gives 0.78 * 2 / 4 + 0.12 = 0.51. When every value is zero, g is 0 and the
      // fixed 0.12 avoids a division by zero.
      const double opacity = g > 0.0 ? 0.78 * std::fabs(*v) / g + 0.12 : 0.12;
      // The sign shows only in the class, since the opacity uses the magnitude. One unit less in
      // width and height leaves a gap between neighbours.
      body += "<rect class=\"" + std::string(*v < 0.0 ? "qvp-hn" : "qvp-hp") + "\" x=\"" + svg_num(X) + "\" y=\"" +
              svg_num(Y) + "\" width=\"" + svg_num(s - 1.0) + "\" height=\"" + svg_num(s - 1.0) +
              "\" fill-opacity=\"" + opacity_text(opacity) + "\"/>";
      if (value_texts) {
        body += "<text class=\"qvp-ht\" x=\"" + svg_num(X + s / 2.0) + "\" y=\"" + svg_num(Y + s / 2.0 + 0.35 * vf) +
                "\" text-anchor=\"middle\" font-size=\"" + svg_size(vf) + "\">" + xml_escape(format_sig(*v, 3)) + "</text>";
      }
    }
  }
  // Rounds r / 16 up, so one label per row never draws more than 16: 16 rows step by 1, 17 rows by
  // 2. Columns follow the same rule below.
  const std::size_t rs = std::max<std::size_t>((r + 15) / 16, 1);
  for (std::size_t k = 0; k < row_labels.size(); k += rs) {
    body += "<text class=\"qvp-lt\" x=\"" + svg_num(x0 - 5.0) + "\" y=\"" + svg_num((static_cast<double>(k) + 0.5) * s + 56.0) +
            "\" text-anchor=\"end\" font-size=\"" + svg_size(lf) + "\">" + xml_escape(truncate_text(row_labels[k], 10)) +
            "</text>";
  }
  const std::size_t cs = std::max<std::size_t>((c + 15) / 16, 1);
  // Characters that fit across the cs columns a label may span, at 7.5 units each, held between 2
  // and 8. With s = 24.625 and cs = 1 that is 3.
  const auto w = static_cast<std::size_t>(std::min(std::max(std::floor(s * static_cast<double>(cs) / 7.5), 2.0), 8.0));
  for (std::size_t k = 0; k < column_labels.size(); k += cs) {
    body += "<text class=\"qvp-lt\" x=\"" + svg_num((static_cast<double>(k) + 0.5) * s + x0) + "\" y=\"" +
            svg_num(static_cast<double>(r) * s + 67.0) + "\" text-anchor=\"middle\" font-size=\"" + svg_size(lf) + "\">" +
            xml_escape(keep_text_end(column_labels[k], w)) + "</text>";
  }
  return body;
}

std::optional<FigureDraft> draw_output_heat_map(const FigureContext& context) {
  for (const ResultOutput& o : context.outputs) {
    // find_edges in the network figure reads outputs with such names as node pairs, so they are
    // not shaded as numbers here.
    if (o.name.find("edge") != std::string::npos) continue;
    const auto matrix = matrix_from_json(o.value);
    if (!matrix || matrix->size() * matrix->front().size() <= 1) continue;
    std::vector<std::vector<std::optional<double>>> rows;
    for (const auto& row : *matrix) rows.emplace_back(row.begin(), row.end());
    std::vector<std::string> row_labels, column_labels;
    for (std::size_t i = 1; i <= matrix->size(); ++i) row_labels.push_back(std::to_string(i));
    for (std::size_t j = 1; j <= matrix->front().size(); ++j) column_labels.push_back(std::to_string(j));
    FigureDraft draft;
    draft.body = draw_heat_map(rows, row_labels, column_labels, context.reading);
    const std::string words = o.meaning.empty() ? o.name : o.meaning;
    draft.title = quantity_phrase(title_phrase(words, kTitleQuantityChars)) + " (" + std::to_string(matrix->size()) + " x " +
                  std::to_string(matrix->front().size()) + ")";
    draft.description = "Each cell is one entry of " + o.name + " for your inputs (row by row; shade by size and sign).";
    return draft;
  }
  return std::nullopt;
}

}  // namespace qv
