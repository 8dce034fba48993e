/*
 * Turns formula trees and styled runs into layouts and paints them as Dear ImGui widgets. A tree
 * is laid out into items around a baseline origin; painting then moves each item to the cursor
 * position and adds it to the window's draw list. The framed formula goes through line breaking
 * and shrinking, or falls back to wrapped text when its tree is missing or rejected, while a
 * condition stays on one line. Layout trusts its tree, so check_math_node must accept it first:
 * typeset_math and measure_formula do that themselves, the other entry points leave it to their
 * caller.
 */
#include "math/math_widgets.hpp"

#include <charconv>
#include <cmath>

#include "math/math_fonts.hpp"
#include "qv/try.hpp"

namespace desktop {
namespace {

// Narrower regions are treated as this wide. Maxima and minima here ignore a NaN operand (std::fmax), as
// everywhere in the typesetter.
constexpr float kMinimumWidth = 80.0f;
constexpr float kShrinkFloor = 0.7f;        // of the formula size: 14.7
constexpr float kConditionFloor = 11.625f;  // 0.75 of the condition size
constexpr float kRunSize = 20.0f;           // styled-run fallback, ordinary runs
constexpr float kScriptRunSize = 13.2f;     // raised and lowered runs

// Visitor with one overload for each kind of item; std::visit will not compile if a kind is added
// to MathItem without one here. It refers to the draw list, so it must not outlive the paint call.
struct Painter {
  ImDrawList& list;
  ImVec2 origin;
  ImU32 colour;
  ImVec2 at(ImVec2 p) const { return {origin.x + p.x, origin.y + p.y}; }

  void operator()(const MathText& t) const {
    // A run without a font is skipped rather than drawn in whatever font is current.
    if (t.run.font == nullptr) return;
    const std::string& s = t.run.text;
    // A run colour of 0 means none was chosen, and the painter's colour is used.
    list.AddText(t.run.font, t.run.pixel_size, at(t.corner), t.run.colour != 0 ? t.run.colour : colour, s.data(),
                 s.data() + s.size());
  }
  void operator()(const MathRect& r) const { list.AddRectFilled(at(r.min), at(r.max), colour, 0.0f); }
  void operator()(const MathPath& p) const {
    if (p.width <= 0 || p.points.size() < 2) return;
    std::vector<ImVec2> points;
    points.reserve(p.points.size());
    for (const ImVec2& point : p.points) points.push_back(at(point));
    list.AddPolyline(points.data(), static_cast<int>(points.size()), colour, ImDrawFlags_None, p.width);
  }
  void operator()(const MathDot& d) const { list.AddCircleFilled(at(d.centre), d.radius, colour); }
  // A segment count of 0 lets ImGui choose one from the radius.
  void operator()(const MathRing& r) const { list.AddCircle(at(r.centre), r.radius, colour, 0, r.width); }
};

// Shortest text that reads back as the same float, never with an exponent.
std::string float_text(float v) {
  // Handled first so the spelling is fixed, as to_chars may add a sign to a NaN.
  if (std::isnan(v)) return "NaN";
  // Enough for any float in fixed form: the largest has 39 digits, and the tiniest need under 50
  // characters with their leading zeros.
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : std::string("NaN");
}

MathNode row_node(qv::json::Array members) {
  MathNode row = MathNode::array();
  row.push_back(MathNode::string("g"));
  row.push_back(MathNode::array(std::move(members)));
  return row;
}

MathNode space_node(double em) {
  MathNode space = MathNode::array();
  space.push_back(MathNode::string("s"));
  space.push_back(MathNode::number(em));
  return space;
}

// A width that is not a number reads as NaN, fails the comparison and so is no break.
bool is_line_break(const MathNode& member) {
  const std::string* tag = math_tag(member);
  if (tag == nullptr || *tag != "s") return false;
  const MathNode* em = math_arg(member, 1);
  return em != nullptr && math_number(*em) >= 0.99;
}

// The members of a top-level row cut at its wide spaces; a wide space that would open a chunk stays in it.
std::vector<qv::json::Array> cut_into_chunks(const qv::json::Array& members) {
  // Starting with one empty chunk keeps back() valid. Members a, wide space, b, wide space give
  // [a] and [b], while two wide spaces in a row after a leave the second at the head of the next
  // chunk.
  std::vector<qv::json::Array> chunks(1);
  for (const MathNode& member : members) {
    if (is_line_break(member) && !chunks.back().empty()) {
      chunks.emplace_back();
      continue;
    }
    chunks.back().push_back(member);
  }
  // Drops the chunk opened by a trailing break. An empty row still gives one empty chunk.
  if (chunks.back().empty() && chunks.size() > 1) chunks.pop_back();
  return chunks;
}

// Reserves the space before drawing, so scrolling and layout stay right even when the item is out
// of view and nothing is painted.
void allocate_and_paint(const MathLayout& layout, float available, float pad, ImU32 colour) {
  // Must be read before Dummy, which advances the cursor.
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  const ImVec2 size(std::fmin(layout.width, available), layout.ascent + layout.depth + 2 * pad);
  ImGui::Dummy(size);
  if (!ImGui::IsItemVisible()) return;
  ImDrawList& painter = *ImGui::GetWindowDrawList();
  // The margin of 2 spares strokes that reach slightly past the box, and the final true intersects
  // with the clip already in force, so nothing leaves the window's own area.
  painter.PushClipRect({top_left.x - 2, top_left.y - 2}, {top_left.x + size.x + 2, top_left.y + size.y + 2}, true);
  paint_math_layout(painter, {top_left.x, top_left.y + pad + layout.ascent}, layout.items, colour);
  painter.PopClipRect();
}

}  // namespace

void paint_math_layout(ImDrawList& painter, ImVec2 origin, const std::vector<MathItem>& items, ImU32 colour) {
  const Painter paint{painter, origin, colour};
  for (const MathItem& item : items) std::visit(paint, item);
}

std::expected<FormulaMetrics, std::string> measure_formula(const ImFontAtlas& fonts, const MathNode& node,
                                                           float size) {
  QV_CHECK(check_math_node(node));
  const AtlasMathFonts font_set(fonts);
  // Nothing is painted here, so the colours have no effect on the result.
  const MathContext context{&font_set, IM_COL32_WHITE, IM_COL32_WHITE};
  const MathLayout layout = layout_math_node(context, node, {size, size, true});
  const bool finite = std::isfinite(layout.width) && std::isfinite(layout.ascent) && std::isfinite(layout.depth);
  // A box of zero width is refused as well as an infinite or NaN one.
  if (!finite || !(layout.width > 0)) {
    return std::unexpected("empty or not finite: " + float_text(layout.width) + " x " + float_text(layout.ascent) +
                           "+" + float_text(layout.depth));
  }
  return FormulaMetrics{layout.width, layout.ascent, layout.depth};
}

// Tries the whole tree first, then cuts and packs it, and passes each resulting line through fit.
std::vector<MathLayout> typeset_formula_lines(const MathContext& context, const MathNode& tree, float available) {
  const float a = std::fmax(available, kMinimumWidth);
  const MathStyle style{kFormulaSize, kFormulaSize, true};
  std::vector<MathLayout> lines;
  // A line wider than the region shrinks to fit, but no further than the floor; past that it is clipped.
  auto fit = [&](const MathNode& line, MathLayout laid) {
    if (laid.width > a) {
      const float size = kFormulaSize * std::fmax(a / laid.width, kShrinkFloor);
      laid = layout_math_node(context, line, {size, size, true});
    }
    lines.push_back(std::move(laid));
  };
  MathLayout whole = layout_math_node(context, tree, style);
  const std::string* tag = math_tag(tree);
  const MathNode* members = math_arg(tree, 1);
  // Only a "g" row has members to cut between; any other tree stays on one line and can only
  // shrink.
  if (whole.width <= a || tag == nullptr || *tag != "g" || members == nullptr || !members->is_array()) {
    fit(tree, std::move(whole));
    return lines;
  }
  std::vector<qv::json::Array> packed;
  float line_width = 0;
  for (qv::json::Array& chunk : cut_into_chunks(members->items())) {
    MathNode chunk_row = row_node(std::move(chunk));
    const float chunk_width = layout_math_node(context, chunk_row, style).width;
    // The first chunk is accepted without a test, and a chunk too wide for any line gets its own,
    // to be shrunk later. With a = 300 and chunks of 120, 100 and 90, the first two make 241 with
    // the space between them; the third would make 352 and starts a new line.
    if (packed.empty() || a < kFormulaSize + line_width + chunk_width) {
      packed.emplace_back().push_back(std::move(chunk_row));
      line_width = chunk_width;
    } else {
      // Cutting removed the wide space, so one of 1 em goes back between joined chunks, whatever
      // its width was. At this size 1 em is kFormulaSize, which is what line_width adds.
      packed.back().push_back(space_node(1.0));
      packed.back().push_back(std::move(chunk_row));
      line_width += kFormulaSize + chunk_width;
    }
  }
  for (qv::json::Array& members_of_line : packed) {
    const MathNode line = row_node(std::move(members_of_line));
    // The joined row is laid out afresh, so fit judges its real width rather than the running sum.
    fit(line, layout_math_node(context, line, style));
  }
  return lines;
}

MathLayout typeset_condition(const MathContext& context, const MathNode& tree, float available) {
  const float a = std::fmax(available, kMinimumWidth);
  MathLayout layout = layout_math_node(context, tree, {kConditionSize, kConditionSize, false});
  if (layout.width > a) {
    // Conditions are never broken. In a region of 100, a width of 120 gives a size of about 12.9,
    // while 200 would give 7.75 and is held at the floor.
    const float size = std::fmax(kConditionSize * a / layout.width, kConditionFloor);
    layout = layout_math_node(context, tree, {size, size, false});
  }
  return layout;
}

// Works in two passes, since a word's vertical place depends on the tallest word of its line,
// known only once the line is full.
MathLayout layout_styled_runs(const MathFontSet& fonts, std::span<const StyledRun> runs, float width, ImU32 colour) {
  struct Word {
    MathTextRun run;
    float width, height;
    std::uint8_t style;
  };
  // Words end after their blank, as in a word-wrapped label; a word wider than the line sits alone on it.
  std::vector<std::vector<Word>> lines(1);
  // Carried across runs, so a raised run continues on the line of the text before it.
  float x = 0;
  for (const StyledRun& r : runs) {
    const float size = r.style == 1 || r.style == 2 ? kScriptRunSize : kRunSize;
    for (std::size_t start = 0; start < r.text.size();) {
      const std::size_t blank = r.text.find(' ', start);
      // The blank stays with the word before it, so "a b" splits into "a " and "b", and the blank
      // counts towards the width when wrapping.
      const std::size_t end = blank == std::string::npos ? r.text.size() : blank + 1;
      const std::string_view word = std::string_view(r.text).substr(start, end - start);
      start = end;
      const MeasuredRun m = fonts.measure_run(word, "prose", size);
      // The test for x > 0 keeps a word wider than the line from opening an empty line above
      // itself.
      if (x > 0 && x + m.width > width) {
        lines.emplace_back();
        x = 0;
      }
      lines.back().push_back({{std::string(word), m.font, m.pixel_size, colour}, m.width, m.pixel_size, r.style});
      x += m.width;
    }
  }
  MathLayout label;
  float top = 0;
  for (std::vector<Word>& line : lines) {
    float height = 0;
    for (const Word& p : line) height = std::fmax(height, p.height);
    // A new line is opened only just before a word is added, so this applies only when there is no
    // text at all; the label still takes one line's height.
    if (line.empty()) height = kRunSize;
    float pen = 0;
    for (Word& p : line) {
      const float y = p.style == 1 ? 0.0f : p.style == 2 ? height - p.height : (height - p.height) / 2;
      label.items.push_back(MathText{std::move(p.run), {pen, top + y}});
      pen += p.width;
    }
    label.width = std::fmax(label.width, pen);
    top += height;
  }
  // The origin is the top left corner, not a baseline, so the whole height counts as depth.
  label.depth = top;
  return label;
}

void typeset_math(const CapData& cap, ImU32 colour) {
  const float available = ImGui::GetContentRegionAvail().x;
  const AtlasMathFonts fonts(*ImGui::GetIO().Fonts);
  const MathNode* math = cap.math ? &*cap.math : nullptr;
  // A tree that fails the check is not reported; the styled runs are shown in its place.
  if (math == nullptr || math->is_null() || !check_math_node(*math)) {
    const MathLayout label = layout_styled_runs(fonts, cap.eq, available, colour);
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    ImGui::Dummy({label.width, label.depth});
    if (ImGui::IsItemVisible()) paint_math_layout(*ImGui::GetWindowDrawList(), top_left, label.items, colour);
  } else {
    const MathContext context{&fonts, colour, colour};
    for (const MathLayout& line : typeset_formula_lines(context, *math, available)) {
      // Uses the same lower bound as the line breaking, so in a very narrow region lines are not
      // clipped to less than they were fitted to.
      allocate_and_paint(line, std::fmax(available, kMinimumWidth), 2.0f, colour);
    }
  }
}

void formula_widget(ImU32 colour, ImU32 bullet_colour, const MathNode* tree, const qv::json::Value& condition) {
  ImGui::PushStyleColor(ImGuiCol_Text, bullet_colour);
  ImGui::TextUnformatted("•");
  // Popped before the early return below, so the style stack is balanced on both paths.
  ImGui::PopStyleColor();
  ImGui::SameLine();
  if (tree == nullptr) {
    // A condition that is not a string is shown as its JSON text.
    const std::string text = condition.is_string() ? condition.as_string() : qv::json::write(condition);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    return;
  }
  // Measured after SameLine, so the bullet's width is already taken off.
  const float available = std::fmax(ImGui::GetContentRegionAvail().x, kMinimumWidth);
  const AtlasMathFonts fonts(*ImGui::GetIO().Fonts);
  const MathContext context{&fonts, colour, colour};
  allocate_and_paint(typeset_condition(context, *tree, available), available, 1.0f, colour);
}

}  // namespace desktop
