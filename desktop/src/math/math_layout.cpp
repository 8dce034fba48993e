/*
 * Turns a formula tree into boxes of positioned drawables by recursion. layout_math_node picks a
 * builder from a node's tag; layout_math_row calls it back for the members of a row and adds the
 * gaps between them, and layout_text_run makes text leaves from the font set's measurements. A
 * child is laid out around its own origin, then place_layout shifts its drawables into the parent
 * and grows the parent's ascent and depth, while the caller advances the width. A thread-local
 * count bounds the recursion.
 */
#include "math/math_layout.hpp"

#include <cmath>
#include <string>

#include <qv/utf8.hpp>

namespace desktop {
namespace {

bool contains_code_point(std::u32string_view set, char32_t cp) { return set.find(cp) != std::u32string_view::npos; }

// Ascent and depth come from character classes, not from glyph boxes, so a row's baseline stays put whatever
// letters it holds.
bool is_tall(char32_t cp) {
  return qv::is_unicode_upper(cp) || (cp >= '0' && cp <= '9') || contains_code_point(U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂", cp);
}

bool has_descender(char32_t cp) { return contains_code_point(U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋", cp); }

// Only a text of exactly one code point can qualify: after one decode the position must already be
// at the end. Longer operator texts therefore get the wider spacing in layout_math_row.
bool is_binary_operator(std::string_view text) {
  std::size_t pos = 0;
  if (text.empty()) return false;
  const char32_t cp = qv::utf8_next(text, pos);
  return pos == text.size() && contains_code_point(U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔", cp);
}

// An "r" text of two or more letters counts, so "sin" does, while "x", "(" and "log2" do not.
bool is_function_word(const MathNode& node) {
  const std::string* tag = math_tag(node);
  if (tag == nullptr || *tag != "r") return false;
  const std::string& text = math_text_arg(node, 1);
  if (qv::utf8_length(text) < 2) return false;
  for (std::size_t pos = 0; pos < text.size();) {
    if (!qv::is_unicode_alpha(qv::utf8_next(text, pos))) return false;
  }
  return true;
}

bool is_one_of(std::string_view value, std::initializer_list<std::string_view> set) {
  for (std::string_view s : set) {
    if (value == s) return true;
  }
  return false;
}

// The classes after which a function word stands apart, and before which it does.
bool spaces_function_word(std::string_view cls) {
  return is_one_of(cls, {"close", "^_", "^", "_", "a", "d", "f", "g", "i", "k", "n", "q"});
}
bool takes_function_argument(std::string_view tag) {
  return is_one_of(tag, {"^_", "^", "_", "a", "d", "f", "g", "i", "k", "n", "q"});
}

// Brackets in "r" nodes get classes of their own so that a row can treat a sign after "(" as unary
// and set a function word apart after ")". The result may view `tag` itself, so the tag must
// outlive it.
std::string_view member_class(const std::string& tag, const MathNode& node) {
  if (tag != "r") return tag;
  const std::string& text = math_text_arg(node, 1);
  if (text == "(" || text == "[" || text == "{") return "open";
  if (text == ")" || text == "]" || text == "}") return "close";
  return "r";
}

// Trees reach the layout checked, but layout_math_node is also open to unchecked ones: past this depth a
// node lays out as nothing instead of overflowing the stack.
thread_local std::size_t g_layout_depth = 0;

// Holds one level for as long as it lives, so every return path restores the count. A copy would
// take away a level it never added, hence no copying.
struct DepthGuard {
  DepthGuard() { ++g_layout_depth; }
  ~DepthGuard() { --g_layout_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

void move_point(ImVec2& p, float dx, float dy) {
  p.x += dx;
  p.y += dy;
}

// Needs an overload for each alternative of MathItem, or std::visit does not compile. Radii and
// stroke widths stay unchanged, since a shift affects positions only.
struct ItemMover {
  float dx, dy;
  void operator()(MathText& t) const { move_point(t.corner, dx, dy); }
  void operator()(MathRect& r) const {
    move_point(r.min, dx, dy);
    move_point(r.max, dx, dy);
  }
  void operator()(MathPath& p) const {
    for (ImVec2& point : p.points) move_point(point, dx, dy);
  }
  void operator()(MathDot& d) const { move_point(d.centre, dx, dy); }
  void operator()(MathRing& r) const { move_point(r.centre, dx, dy); }
};

}  // namespace

// With base size 21, feeding the result back as the size gives 14.91, then about 10.59, then stays
// at the floor of 10.5, so deep scripts stop shrinking.
float script_size(const MathStyle& style) {
  const float reduced = 0.71f * style.size;
  const float floor = 0.5f * style.base_size;
  return std::isnan(floor) ? reduced : std::fmax(reduced, floor);
}

// As y runs downward, a negative dy raises the child: with ascent 8, depth 2 and dy -5 it reaches
// 13 above the baseline and -3 below it, so only the parent's ascent can grow. The parent's width
// is left to the caller, and the child's items are moved from.
void place_layout(MathLayout& parent, MathLayout&& child, float dx, float dy) {
  parent.ascent = std::fmax(parent.ascent, child.ascent - dy);
  parent.depth = std::fmax(parent.depth, child.depth + dy);
  parent.items.reserve(parent.items.size() + child.items.size());
  for (MathItem& item : child.items) {
    std::visit(ItemMover{dx, dy}, item);
    parent.items.push_back(std::move(item));
  }
}

// At size 20, "x" gets ascent 10.8 and depth 0.4, while "gb" gets 14.8 and 4.4. An empty text
// still yields one item and the short box.
MathLayout layout_text_run(const MathFontSet& fonts, std::string_view text, std::string_view family, float size,
                           ImU32 colour) {
  const MeasuredRun run = fonts.measure_run(text, family, size);
  const float baseline = run.has_baseline ? run.baseline : 0.93f * size;
  bool tall = false;
  bool descends = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = qv::utf8_next(text, pos);
    tall = tall || is_tall(cp);
    descends = descends || has_descender(cp);
  }
  MathLayout layout;
  layout.items.push_back(MathText{MathTextRun{std::string(text), run.font, run.pixel_size, colour}, {0, -baseline}});
  layout.width = run.width;
  layout.ascent = (tall ? 0.74f : 0.54f) * size;
  layout.depth = (descends ? 0.22f : 0.02f) * size;
  return layout;
}

MathLayout layout_math_row(const MathContext& context, const qv::json::Array& nodes, const MathStyle& style) {
  const float e = style.size;
  // Rows below 99% of the base size, such as scripts, tighten operator gaps to 60% unless the
  // style is display.
  const bool full = e >= 0.99f * style.base_size || style.display;
  MathLayout row;
  std::string_view previous;  // empty before the first member
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const MathNode& member = nodes[i];
    const std::string* tag = math_tag(member);
    if (tag == nullptr) continue;
    if (*tag == "o") {
      const std::string& text = math_text_arg(member, 1);
      // At the start of a row or after these classes a binary sign is a prefix and hugs what
      // follows, as in "(−x". Between operands, a full row at size 10 puts 2.2 on both sides of
      // it. Other operators, such as "=", get 2.8 even at the start.
      const bool unary = previous.empty() || is_one_of(previous, {"open", "o", "p", "s"});
      float space = is_binary_operator(text) ? (unary ? 0.0f : 0.22f * e) : 0.28f * e;
      if (!full) space *= 0.6f;
      row.width += space;
      MathLayout run = layout_text_run(*context.fonts, text, "math", e, context.colour);
      const float run_width = run.width;
      place_layout(row, std::move(run), row.width, 0);
      row.width += run_width + space;
      previous = "o";
      continue;
    }
    const bool function_word = is_function_word(member);
    if (function_word && spaces_function_word(previous)) row.width += 0.2f * e;
    MathLayout laid = layout_math_node(context, member, style);
    const float member_width = laid.width;
    place_layout(row, std::move(laid), row.width, 0);
    row.width += member_width;
    if (*tag == "p") row.width += 0.17f * e;
    // The gap after a function word depends on the next node's tag: "sin" before an "i" node gets
    // 0.2 of the size, but before an "r" node, such as "(", none.
    if (function_word && i + 1 < nodes.size()) {
      const std::string* next = math_tag(nodes[i + 1]);
      if (next != nullptr && takes_function_argument(*next)) row.width += 0.2f * e;
    }
    previous = member_class(*tag, member);
  }
  return row;
}

MathLayout layout_math_node(const MathContext& context, const MathNode& node, const MathStyle& style) {
  const std::string* tag = math_tag(node);
  // Tested before the guard exists, so a refused node leaves the count unchanged.
  if (tag == nullptr || g_layout_depth >= 2 * kMaxMathDepth) return {};
  const DepthGuard guard;
  const float e = style.size;
  const MathNode* a1 = math_arg(node, 1);
  const MathNode* a2 = math_arg(node, 2);
  const MathNode* a3 = math_arg(node, 3);
  const MathNode null_node;
  auto node_or_null = [&](const MathNode* arg) -> const MathNode& { return arg != nullptr ? *arg : null_node; };
  if (*tag == "^_") return layout_scripts(context, node_or_null(a1), a2, a3, style);
  if (tag->size() != 1) return {};
  switch ((*tag)[0]) {
    case 'g': {
      static const qv::json::Array no_members;
      return layout_math_row(context, a1 != nullptr && a1->is_array() ? a1->items() : no_members, style);
    }
    case 'i': {
      const std::string& text = math_text_arg(node, 1);
      MathLayout run = layout_text_run(*context.fonts, text, "math-it", e, context.colour);
      run.single_italic = qv::utf8_length(text) == 1;
      return run;
    }
    case 'k': return layout_text_run(*context.fonts, math_text_arg(node, 1), "math-bf", e, context.colour);
    case 'n': case 'o': case 'p': case 'r':
      return layout_text_run(*context.fonts, math_text_arg(node, 1), "math", e, context.colour);
    case 't': return layout_text_run(*context.fonts, math_text_arg(node, 1), "prose", 0.94f * e, context.prose_colour);
    case 's': {
      MathLayout space;
      // A missing or unreadable number becomes NaN and then zero width; a negative one is finite
      // and pulls the next member back.
      const double em = a1 != nullptr ? math_number(*a1) : std::nan("");
      space.width = std::isfinite(em) ? static_cast<float>(em) * e : 0.0f;
      return space;
    }
    case '_': return layout_scripts(context, node_or_null(a1), a2, nullptr, style);
    case '^': return layout_scripts(context, node_or_null(a1), nullptr, a2, style);
    case 'f': {
      // Only the exact texts "0" and "-0" turn the bar off; without a third argument it stays on.
      const bool no_bar = a3 != nullptr && a3->is_number() &&
                          (a3->number_text() == "0" || a3->number_text() == "-0");
      return layout_fraction(context, node_or_null(a1), node_or_null(a2), !no_bar, style);
    }
    case 'a': return layout_accent(context, math_text_arg(node, 1), node_or_null(a2), style);
    case 'L': return layout_big_operator(context, math_text_arg(node, 1), a2, a3, style);
    case 'q': return layout_root(context, node_or_null(a1), a2, style);
    case 'd': {
      MathLayout body = layout_math_node(context, node_or_null(a3), style);
      return layout_delimited(*context.fonts, context.colour, math_text_arg(node, 1), math_text_arg(node, 2),
                              std::move(body), e);
    }
    case 'm': {
      // check_math_node does not look at this fourth argument, so anything but a string falls back
      // to "c" here.
      const MathNode* align = math_arg(node, 4);
      const std::string_view alignment =
          align != nullptr && align->is_string() ? std::string_view(align->as_string()) : std::string_view("c");
      return layout_matrix(context, node_or_null(a1), math_text_arg(node, 2), math_text_arg(node, 3), alignment, e,
                           style.base_size);
    }
    default: return {};
  }
}

}  // namespace desktop
