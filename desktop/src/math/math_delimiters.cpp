// Brackets drawn as strokes to the height of what they enclose, and matrices between such brackets.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/math_layout.hpp"

namespace desktop {
namespace {

// Rises from 0 at u = 0 to 1 at u = 1 with no slope at either end, so a curl meets the straight
// part without a kink. It expects u between 0 and 1.
float smooth_step(float u) { return (3 - 2 * u) * u * u; }

// The brace's x as a fraction of its width at relative distance r from the middle (0 at the point, 1 at the
// tips): straight at 0.45 for most of the height, curling out to 0.82 at the ends and in to 0.08 at the middle.
float brace_x(float r) {
  // Dividing by 0.18 spreads the outer band over the full 0 to 1 range; r = 0.91 gives u = 0.5 and
  // x = 0.45 + 0.185 = 0.635.
  if (r > 0.82f) return 0.45f + 0.37f * smooth_step((r - 0.82f) / 0.18f);
  if (r < 0.18f) return 0.45f - 0.37f * smooth_step((0.18f - r) / 0.18f);
  return 0.45f;
}

using Corner = std::pair<float, float>;  // x as a fraction of the width; y as 0 for the top, 1 for the bottom

// The corners are joined in the order given. Since y grows downwards from the baseline, the top
// lies at -a and the bottom at dp.
MathPath corner_path(std::initializer_list<Corner> corners, float w, float a, float dp, float stroke) {
  MathPath path{{}, stroke};
  for (const auto& [fx, top_or_bottom] : corners) path.points.push_back({fx * w, top_or_bottom == 0 ? -a : dp});
  return path;
}

}  // namespace

// Builds the shape in a box that starts at x = 0 and spans exactly the given ascent and depth.
// With size 20, ascent 12 and depth 4, the box is 9 wide and 16 high, its middle lies at y = -4
// and the stroke is 1.5.
MathLayout stretch_delimiter(const MathFontSet& fonts, ImU32 colour, std::string_view text, float ascent,
                             float depth, float size) {
  const float w = 0.45f * size;
  const float a = ascent;
  const float dp = depth;
  const float height = a + dp;
  const float mid = (dp - a) / 2;
  // The floor of 1.3 takes over below a size of about 17, where a proportional stroke would become
  // too thin.
  const float stroke = std::fmax(0.075f * size, 1.3f);
  MathLayout out;
  out.width = w;
  out.ascent = a;
  out.depth = dp;
  if (text == "(" || text == ")") {
    MathPath arc{{}, stroke};
    for (int i = 0; i <= 16; ++i) {
      // The sine is zero at both tips and peaks at i = 8, so an opening parenthesis runs from 0.7
      // of the width to 0.25 and back, and a closing one mirrors it.
      const float bulge = 0.45f * w * std::sin(std::numbers::pi_v<float> * static_cast<float>(i) / 16);
      const float x = text == "(" ? 0.7f * w - bulge : 0.3f * w + bulge;
      arc.points.push_back({x, -a + (static_cast<float>(i) / 16) * height});
    }
    out.items.push_back(std::move(arc));
  } else if (text == "[") {
    out.items.push_back(corner_path({{0.8f, 0}, {0.35f, 0}, {0.35f, 1}, {0.8f, 1}}, w, a, dp, stroke));
  } else if (text == "]") {
    out.items.push_back(corner_path({{0.2f, 0}, {0.65f, 0}, {0.65f, 1}, {0.2f, 1}}, w, a, dp, stroke));
  } else if (text == "⌊") {
    // The floor and ceiling signs are the square bracket with one arm left out: the floor pair
    // lacks the top arm, the ceiling pair the bottom one.
    out.items.push_back(corner_path({{0.35f, 0}, {0.35f, 1}, {0.8f, 1}}, w, a, dp, stroke));
  } else if (text == "⌈") {
    out.items.push_back(corner_path({{0.8f, 0}, {0.35f, 0}, {0.35f, 1}}, w, a, dp, stroke));
  } else if (text == "⌋") {
    out.items.push_back(corner_path({{0.65f, 0}, {0.65f, 1}, {0.2f, 1}}, w, a, dp, stroke));
  } else if (text == "⌉") {
    out.items.push_back(corner_path({{0.2f, 0}, {0.65f, 0}, {0.65f, 1}}, w, a, dp, stroke));
  } else if ((text == "{" || text == "}") && height > 0) {
    // A brace of no height has no shape (its curve divides by the height); it falls through to the glyph.
    MathPath brace{{}, stroke};
    // An even number of steps puts k = 24 on the middle, so the point of the brace is sampled and
    // not cut off.
    for (int k = 0; k <= 48; ++k) {
      const float y = (static_cast<float>(k) / 48) * height - a;
      // Rounding can push the ratio slightly past 1 at the tips; the clamp keeps it within the
      // range the curve is made for.
      const float r = std::fmin(std::fabs(y - mid) / (height / 2), 1.0f);
      const float f = brace_x(r);
      brace.points.push_back({(text == "{" ? f : 1 - f) * w, y});
    }
    out.items.push_back(std::move(brace));
  } else if (text == "‖") {
    // Two separate paths, because a single one would join the strokes with a line.
    out.items.push_back(corner_path({{0.35f, 0}, {0.35f, 1}}, w, a, dp, stroke));
    out.items.push_back(corner_path({{0.65f, 0}, {0.65f, 1}}, w, a, dp, stroke));
  } else if (text == "⟨") {
    out.items.push_back(MathPath{{{0.8f * w, -a}, {0.25f * w, mid}, {0.8f * w, dp}}, stroke});
  } else if (text == "⟩") {
    out.items.push_back(MathPath{{{0.2f * w, -a}, {0.75f * w, mid}, {0.2f * w, dp}}, stroke});
  } else if (text == "|") {
    out.items.push_back(corner_path({{0.5f, 0}, {0.5f, 1}}, w, a, dp, stroke));
  } else {
    // The box prepared above is dropped here: a text with no drawn shape keeps the size of its
    // glyphs and ignores the requested ascent and depth.
    return layout_text_run(fonts, text, "math", size, colour);
  }
  return out;
}

// Sets the opening bracket, body and closing bracket side by side on one baseline. The body is
// moved from and must not be used by the caller afterwards.
MathLayout layout_delimited(const MathFontSet& fonts, ImU32 colour, std::string_view open, std::string_view close,
                            MathLayout&& body, float size) {
  const float e = size;
  // Decided from the body's own height, before the minimums below apply. At size 20 the limit is
  // 23, so a body of 14 + 8 gets ordinary glyphs and one of 16 + 8 gets stretched strokes.
  const bool tall = body.ascent + body.depth > 1.15f * e;
  const float a = std::fmax(body.ascent, 0.74f * e);
  const float d = std::fmax(body.depth, 0.22f * e);
  auto delimiter = [&](std::string_view text) {
    // A missing bracket still takes a sliver of width, so the body does not touch its neighbour.
    if (text.empty()) {
      MathLayout gap;
      gap.width = 0.05f * e;
      return gap;
    }
    if (tall) return stretch_delimiter(fonts, colour, text, a + 0.08f * e, d + 0.08f * e, e);
    return layout_text_run(fonts, text, "math", e, colour);
  };
  const float gap = (tall ? 0.1f : 0.04f) * e;
  MathLayout out;
  MathLayout left = delimiter(open);
  MathLayout right = delimiter(close);
  // Widths are read before the layouts are moved into `out`.
  const float left_width = left.width;
  const float body_width = body.width;
  const float right_width = right.width;
  place_layout(out, std::move(left), 0, 0);
  out.width = left_width + gap;
  place_layout(out, std::move(body), out.width, 0);
  out.width += body_width + gap;
  place_layout(out, std::move(right), out.width, 0);
  out.width += right_width;
  return out;
}

// Lays out every cell first, because column widths and row heights are known only once all cells
// are measured, and then places them. Rows that are not an array give a grid without cells.
MathLayout layout_matrix(const MathContext& context, const MathNode& rows, std::string_view open,
                         std::string_view close, std::string_view align, float size, float base_size) {
  const float e = size;
  const MathStyle cell_style{e, base_size, false};
  std::vector<std::vector<MathLayout>> cells;
  if (rows.is_array()) {
    for (const MathNode& row : rows.items()) {
      // The row is added before its kind is checked, so a malformed row stays as a blank line and
      // the rows below keep their places.
      std::vector<MathLayout>& laid = cells.emplace_back();
      if (!row.is_array()) continue;
      for (const MathNode& cell : row.items()) laid.push_back(layout_math_node(context, cell, cell_style));
    }
  }
  std::size_t columns = 0;
  // The longest row sets the column count; shorter rows leave their last columns empty.
  for (const auto& row : cells) columns = std::max(columns, row.size());
  std::vector<float> column_width(columns, 0.0f);
  std::vector<float> heights, depths;
  float total = 0;
  for (const auto& row : cells) {
    // These minimums keep blank or very low rows from collapsing.
    float h = 0.7f * e;
    float d = 0.2f * e;
    for (std::size_t j = 0; j < row.size(); ++j) {
      column_width[j] = std::fmax(column_width[j], row[j].width);
      h = std::fmax(h, row[j].ascent);
      d = std::fmax(d, row[j].depth);
    }
    heights.push_back(h);
    depths.push_back(d);
    total += h + d;
  }
  // The test for empty is needed because size() - 1 would wrap around to a huge unsigned number.
  if (!cells.empty()) total += 0.28f * e * static_cast<float>(cells.size() - 1);
  // Centres the grid 0.3 of the size above the baseline. Two minimum rows at size 20 total 41.6,
  // so the top lies 26.8 above the baseline and the bottom 14.8 below it.
  const float top = 0.5f * total + 0.3f * e;

  auto gap_after = [&](std::size_t j) {
    if (align == "l") return e;
    if (align == "rl") return j % 2 == 0 ? e : 0.0f;
    return 0.8f * e;
  };
  std::vector<float> column_x(columns, 0.0f);
  float grid_width = 0;
  for (std::size_t j = 0; j < columns; ++j) {
    column_x[j] = grid_width;
    grid_width += column_width[j];
    if (j + 1 < columns) grid_width += gap_after(j);
  }

  MathLayout grid;
  float row_top = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Rows are measured down from the grid's top, and subtracting `top` turns that into a distance
    // from the baseline. In the same example the two rows sit at -12.8 and 10.8.
    const float baseline = row_top - top + heights[i];
    for (std::size_t j = 0; j < cells[i].size(); ++j) {
      MathLayout& cell = cells[i][j];
      // Centred unless `align` says otherwise: a cell of 10 in a column of 30 is shifted by 10
      // when centred, 20 when set right and 0 when set left. With "rl", even columns are set right
      // and odd ones left.
      float offset = (column_width[j] - cell.width) / 2;
      if (align == "l" || (align == "rl" && j % 2 == 1)) offset = 0;
      else if (align == "rl") offset = column_width[j] - cell.width;
      place_layout(grid, std::move(cell), column_x[j] + offset, baseline);
    }
    row_top += heights[i] + depths[i] + 0.28f * e;
  }
  grid.width = grid_width;
  // Blank rows place no cells, so the computed extent is applied here to make them count in the
  // height.
  grid.ascent = std::fmax(grid.ascent, top);
  grid.depth = std::fmax(grid.depth, total - top);
  // Without brackets the grid goes back as it is, with none of the side space added below.
  if (open.empty() && close.empty()) return grid;

  const float a = grid.ascent + 0.06f * e;
  const float d = grid.depth + 0.06f * e;
  MathLayout out;
  // A one-sided matrix is allowed: the missing bracket draws nothing, but the space beside the
  // grid stays.
  MathLayout left = open.empty() ? MathLayout{} : stretch_delimiter(*context.fonts, context.colour, open, a, d, e);
  out.width = left.width + 0.18f * e;
  place_layout(out, std::move(left), 0, 0);
  const float grid_advance = grid.width + 0.18f * e;
  place_layout(out, std::move(grid), out.width, 0);
  out.width += grid_advance;
  if (!close.empty()) {
    MathLayout right = stretch_delimiter(*context.fonts, context.colour, close, a, d, e);
    const float right_width = right.width;
    place_layout(out, std::move(right), out.width, 0);
    out.width += right_width;
  }
  return out;
}

}  // namespace desktop
