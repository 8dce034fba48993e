// The nodes that stack their parts vertically: fractions, scripts, roots, accents and large operators.
#include <cmath>
#include <numbers>

#include <qv/utf8.hpp>

#include "math/math_layout.hpp"

namespace desktop {
namespace {

// Turns display off, so a fraction or large operator inside a script takes its compact form, and
// passes base_size through unchanged at each nesting.
MathStyle reduced_style(const MathStyle& style) { return {script_size(style), style.base_size, false}; }

// A limit given as JSON null counts as left out, just like a null pointer.
bool present(const MathNode* node) { return node != nullptr && !node->is_null(); }

// Matches only an "r" node whose whole text is one of the three marks; a mark followed by other
// text is laid out as an ordinary superscript.
bool is_prime(const MathNode& node) {
  const std::string* tag = math_tag(node);
  if (tag == nullptr || *tag != "r") return false;
  const std::string& text = math_text_arg(node, 1);
  return text == "′" || text == "″" || text == "‴";
}

}  // namespace

// Works in coordinates with the baseline at y = 0 and y growing downwards, and centres the rule on
// the maths axis, 0.3 em above the baseline. With e = 20 in display style the axis is 6, half the
// rule 0.55 and the gap 3.2: a numerator of depth 4 gets its baseline at -13.75, and a denominator
// of ascent 14 at 11.75, so each clears the rule by exactly 3.2.
MathLayout layout_fraction(const MathContext& context, const MathNode& numerator, const MathNode& denominator,
                           bool bar, const MathStyle& style) {
  const float e = style.size;
  // Parts of a display fraction keep the full size but lose the display flag, so a fraction nested
  // in them is the first to shrink.
  const MathStyle part_style{style.display ? e : script_size(style), style.base_size, false};
  MathLayout num = layout_math_node(context, numerator, part_style);
  MathLayout den = layout_math_node(context, denominator, part_style);
  const float rule = std::fmax(0.055f * e, 1.0f);
  const float gap = (style.display ? 0.16f : 0.10f) * e;
  const float pad = 0.12f * e;
  const float width = 2 * pad + std::fmax(num.width, den.width);
  const float axis = 0.3f * e;
  const float half = rule / 2;
  MathLayout out;
  const float num_x = (width - num.width) / 2;
  const float num_y = -(axis + half + gap + num.depth);
  const float den_x = (width - den.width) / 2;
  const float den_y = gap + half - axis + den.ascent;
  place_layout(out, std::move(num), num_x, num_y);
  place_layout(out, std::move(den), den_x, den_y);
  // Without a bar the parts keep the same distance, since the gap and rule thickness are already
  // in their offsets. The bar stops half a pad short of each end, which keeps neighbouring
  // fractions' bars apart.
  if (bar) out.items.push_back(MathRect{{pad / 2, -axis - half}, {width - pad / 2, half - axis}});
  out.width = width;
  return out;
}

// Builds outwards from the base: the base's own box, then a prime against its right edge, then the
// remaining scripts against the edge that results. Script heights are therefore measured from a
// box that already holds the prime.
MathLayout layout_scripts(const MathContext& context, const MathNode& base, const MathNode* subscript,
                          const MathNode* superscript, const MathStyle& style) {
  const std::string* base_tag = math_tag(base);
  // A large operator decides by its symbol and style whether limits go above and below or beside
  // it, so its base is handed over as text and never laid out here.
  if (base_tag != nullptr && *base_tag == "L") {
    return layout_big_operator(context, math_text_arg(base, 1), subscript, superscript, style);
  }
  const float e = style.size;
  MathLayout out = layout_math_node(context, base, style);
  bool italic = out.single_italic;
  // The flag is read once and cleared, because the finished box is more than one italic letter and
  // an outer accent must not shift for its slant.
  out.single_italic = false;

  // A prime sits right on its base at nearly full size instead of as a reduced superscript.
  MathNode rest;  // what remains of a superscript row after its prime
  if (superscript != nullptr) {
    const std::string* sup_tag = math_tag(*superscript);
    const MathNode* prime = nullptr;
    if (is_prime(*superscript)) {
      prime = superscript;
    } else if (sup_tag != nullptr && *sup_tag == "g") {
      // Only the first member is tested. For ["g", [["r", "′"], ["r", "2"]]] the mark is drawn at
      // once and rest becomes ["g", [["r", "2"]]], which is raised as usual; a prime later in the
      // row stays in the superscript.
      const MathNode* members = math_arg(*superscript, 1);
      if (members != nullptr && members->is_array() && !members->items().empty() && is_prime(members->items()[0])) {
        prime = &members->items()[0];
        if (members->items().size() > 1) {
          qv::json::Array after(members->items().begin() + 1, members->items().end());
          rest = MathNode::array({MathNode::string("g"), MathNode::array(std::move(after))});
        }
      }
    }
    if (prime != nullptr) {
      MathLayout mark = layout_text_run(*context.fonts, math_text_arg(*prime, 1), "math", 0.92f * e, context.colour);
      // An italic letter leans right at the top, so its prime needs the wider kern to avoid
      // touching it.
      const float kern = (italic ? 0.17f : 0.04f) * e;
      const float mark_width = mark.width;
      place_layout(out, std::move(mark), out.width + kern, -0.06f * e);
      out.width += kern + mark_width;
      // From here superscript may point at the local rest, which has to stay alive until it is
      // laid out below. A null rest means the prime was the entire superscript.
      superscript = rest.is_null() ? nullptr : &rest;
      if (superscript == nullptr && subscript == nullptr) return out;
      // The right edge is now the upright prime, so the remaining superscript needs no slant
      // correction.
      italic = false;
    }
  }

  const MathStyle small = reduced_style(style);
  MathLayout sup = superscript != nullptr ? layout_math_node(context, *superscript, small) : MathLayout{};
  MathLayout sub = subscript != nullptr ? layout_math_node(context, *subscript, small) : MathLayout{};
  // The largest of three demands wins: a minimum rise, staying near the top of a tall base, and
  // keeping the script's bottom 0.25 em above the baseline. With e = 20, ascent 16 and script
  // depth 4 they are 8.4, 10 and 9, so the script rises by 10.
  const float up = std::fmax(std::fmax(0.42f * e, out.ascent - 0.3f * e), sup.depth + 0.25f * e);
  // The last term keeps the subscript's top no higher than 0.55 em above the baseline, however
  // tall it is.
  float down = std::fmax(std::fmax(0.18f * e, out.depth + 0.06f * e), sub.ascent - 0.55f * e);
  if (superscript != nullptr && subscript != nullptr) {
    down = std::fmax(down, 0.25f * e);
    // The clear space between the superscript's bottom and the subscript's top; when short, only
    // the subscript moves. With e = 20, up = 10, sup.depth = 4, sub.ascent = 9 and down = 5 the
    // gap is 2 against the required 2.4, so down becomes 5.4.
    const float gap = (up - sup.depth) - (sub.ascent - down);
    if (gap < 0.12f * e) down += 0.12f * e - gap;
  }
  const float base_width = out.width;
  // Only the superscript is moved by the slant; the subscript stays tucked against the foot of the
  // letter.
  const float shift = (italic ? 0.06f : 0.02f) * e;
  float reach = 0;
  if (superscript != nullptr) {
    reach = std::fmax(reach, shift + sup.width);
    place_layout(out, std::move(sup), base_width + shift, -up);
  }
  if (subscript != nullptr) {
    reach = std::fmax(reach, 0.02f * e + sub.width);
    place_layout(out, std::move(sub), base_width + 0.02f * e, down);
  }
  // Both scripts start at the base's right edge, so the wider one sets the width, not their sum.
  out.width = base_width + reach + 0.04f * e;
  return out;
}

// Draws the sign as one polyline whose height follows the radicand, so it needs no stretched
// glyph. The index is placed first because its width decides where the sign starts.
MathLayout layout_root(const MathContext& context, const MathNode& radicand, const MathNode* index,
                       const MathStyle& style) {
  const float e = style.size;
  MathLayout body = layout_math_node(context, radicand, style);
  const float sign = 0.62f * e;
  const float top = body.ascent + 0.16f * e;
  const float bottom = body.depth + 0.04f * e;
  const float stroke = std::fmax(0.06f * e, 1.0f);
  MathLayout out;
  float start = 0;
  if (index != nullptr) {
    // Reduced twice: script_size is applied to a style that is already script sized.
    const MathStyle index_style{script_size(reduced_style(style)), style.base_size, false};
    MathLayout idx = layout_math_node(context, *index, index_style);
    // The index may overlap the sign by 35 percent of the sign's width. With e = 20 the sign is
    // 12.4 wide, so an index 6 wide pushes it right by 1.66, and one narrower than 4.34 does not
    // move it.
    start = std::fmax(idx.width - 0.35f * sign, 0.0f);
    const float idx_y = -(0.1f * e + 0.15f * top + idx.depth);
    place_layout(out, std::move(idx), 0, idx_y);
  }
  // The points run through the short tick, down to the foot, up to the top and along the bar over
  // the radicand.
  out.items.push_back(MathPath{{{start, -0.3f * top},
                                {start + 0.18f * sign, -0.4f * top},
                                {start + 0.48f * sign, bottom},
                                {start + sign, -top},
                                {start + sign + body.width + 0.1f * e, -top}},
                               stroke});
  const float body_width = body.width;
  place_layout(out, std::move(body), start + sign + 0.05f * e, 0);
  // Keeps whichever is higher, the index or the bar with its full stroke.
  out.ascent = std::fmax(out.ascent, top + stroke);
  out.depth = std::fmax(out.depth, bottom);
  out.width = start + sign + body_width + 0.16f * e;
  return out;
}

// Adds the mark to the body's own layout, so the body keeps its origin and width; a mark over a
// narrow letter may stick out on both sides without widening the box.
MathLayout layout_accent(const MathContext& context, std::string_view accent, const MathNode& body,
                         const MathStyle& style) {
  const float e = style.size;
  MathLayout out = layout_math_node(context, body, style);
  // The top of a slanted letter lies right of the box's middle, so the mark moves 0.08 em with it.
  const float cx = 0.5f * out.width + (out.single_italic ? 0.08f * e : 0.0f);
  // Half the mark's width, held between 0.18 and 2 em. With e = 20 a body 4 wide gets 3.6 and one
  // 200 wide gets 40.
  const float hw = std::fmin(std::fmax(0.45f * out.width, 0.18f * e), 2.0f * e);
  const float y0 = out.ascent + 0.1f * e;
  const float stroke = std::fmax(0.05f * e, 1.0f);
  if (accent == "hat") {
    out.items.push_back(MathPath{{{cx - hw, -y0}, {cx, -(y0 + 0.16f * e)}, {cx + hw, -y0}}, stroke});
  } else if (accent == "bar") {
    out.items.push_back(MathRect{{cx - hw, -(y0 + stroke)}, {cx + hw, -y0}});
  } else if (accent == "vec") {
    const float yv = -(y0 + 0.08f * e);
    out.items.push_back(MathPath{{{cx - hw, yv}, {cx + hw, yv}}, stroke});
    out.items.push_back(MathPath{
        {{cx + hw - 0.12f * e, yv - 0.08f * e}, {cx + hw, yv}, {cx + hw - 0.12f * e, yv + 0.08f * e}}, stroke});
  } else if (accent == "dot") {
    out.items.push_back(MathDot{{cx, -(y0 + 0.06f * e)}, 0.055f * e});
  } else if (accent == "ddot") {
    out.items.push_back(MathDot{{cx - 0.12f * e, -(y0 + 0.06f * e)}, 0.055f * e});
    out.items.push_back(MathDot{{cx + 0.12f * e, -(y0 + 0.06f * e)}, 0.055f * e});
  } else if (accent == "ring") {
    out.items.push_back(MathRing{{cx, -(y0 + 0.09f * e)}, 0.08f * e, 0.8f * stroke});
  } else {
    // Any other accent name ends up here too. One full sine period is sampled at 13 points, rising
    // first because negative y is up.
    MathPath tilde{{}, stroke};
    for (int k = 0; k <= 12; ++k) {
      const float x = cx - hw + 2 * hw * static_cast<float>(k) / 12;
      const float y = -(y0 + 0.08f * e) - 0.06f * e * std::sin(2 * std::numbers::pi_v<float> * static_cast<float>(k) / 12);
      tilde.points.push_back({x, y});
    }
    out.items.push_back(std::move(tilde));
  }
  // One allowance for all accents, so the reserved height does not depend on the mark chosen.
  out.ascent = std::fmax(out.ascent, y0 + 0.22f * e);
  out.single_italic = false;
  return out;
}

// Sets the operator in a box of its own first, then arranges the limits around it in one of two
// ways: centred above and below, or to its right.
MathLayout layout_big_operator(const MathContext& context, std::string_view symbol, const MathNode* lower,
                               const MathNode* upper, const MathStyle& style) {
  const float e = style.size;
  const MathStyle small = reduced_style(style);
  const bool has_lower = present(lower);
  const bool has_upper = present(upper);
  MathLayout low = has_lower ? layout_math_node(context, *lower, small) : MathLayout{};
  MathLayout up = has_upper ? layout_math_node(context, *upper, small) : MathLayout{};
  const bool integral = symbol == "∫" || symbol == "∬" || symbol == "∭" || symbol == "∮" || symbol == "∯";

  MathLayout op;
  bool limits_stacked = true;
  // The length counts characters, not bytes, so "∑" is a single symbol while a name such as "lim"
  // is not. Names stay at text size and have their limits stacked even outside display style.
  if (qv::utf8_length(symbol) >= 2) {
    op = layout_text_run(*context.fonts, symbol, "math", e, context.colour);
  } else {
    const float m = style.display ? (integral ? 1.75f : 1.45f) : (integral ? 1.25f : 1.1f);
    MathLayout run = layout_text_run(*context.fonts, symbol, "math", m * e, context.colour);
    // A nominal ascent and depth stand in for the measured ones. For "∑" in display style with e =
    // 20, a is 22.33, dn is 7.25 and c is 1.54, giving ascent 20.79 and depth 8.79, whose middle
    // is 6 above the baseline, the axis.
    const float a = (integral ? 0.93f : 0.77f) * m * e;
    const float dn = (integral ? 0.26f : 0.25f) * m * e;
    // Centres the operator's nominal box on the maths axis.
    const float c = (a - dn) / 2 - 0.3f * e;
    const float run_width = run.width;
    place_layout(op, std::move(run), 0, c);
    op.width = run_width;
    // Assigned after place_layout so that the nominal box, not the run's, spaces the limits.
    op.ascent = a - c;
    op.depth = dn + c;
    // Integrals take their limits at the side even in display style.
    limits_stacked = style.display && !integral;
  }

  MathLayout out;
  const float op_width = op.width;
  const float op_ascent = op.ascent;
  const float op_depth = op.depth;
  if (limits_stacked) {
    // All three parts are centred on the widest of them, so a long limit makes room on both sides
    // of the operator.
    float width = op_width;
    if (has_lower) width = std::fmax(width, low.width);
    if (has_upper) width = std::fmax(width, up.width);
    place_layout(out, std::move(op), (width - op_width) / 2, 0);
    if (has_upper) {
      const float x = (width - up.width) / 2;
      const float y = -(op_ascent + 0.12f * e + up.depth);
      place_layout(out, std::move(up), x, y);
    }
    if (has_lower) {
      const float x = (width - low.width) / 2;
      const float y = op_depth + 0.12f * e + low.ascent;
      place_layout(out, std::move(low), x, y);
    }
    out.width = width + 0.1f * e;
    return out;
  }
  place_layout(out, std::move(op), 0, 0);
  float reach = 0;
  if (has_upper) {
    reach = std::fmax(reach, up.width);
    const float x = op_width + (integral ? 0.0f : 0.04f * e);
    const float y = -(op_ascent - 0.35f * e + std::fmin(up.depth, 0.1f * e));
    place_layout(out, std::move(up), x, y);
  }
  if (has_lower) {
    reach = std::fmax(reach, low.width);
    // An integral's foot lies left of its top, so the lower limit is pulled back under the slant.
    const float x = op_width - (integral ? 0.18f * e : 0.0f);
    const float y = op_depth - 0.1f * e + 0.5f * low.ascent;
    place_layout(out, std::move(low), x, y);
  }
  out.width = op_width + reach + 0.12f * e;
  return out;
}

}  // namespace desktop
