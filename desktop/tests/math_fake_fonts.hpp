// A font set with fixed advances, so that layout geometry can be checked to the point without real fonts:
// every code point advances 0.5 em except "i", "l" and "j" (0.25 em), and the baseline lies 0.8 em below a
// run's top (no baseline for an empty run).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <qv/utf8.hpp>

#include "math/math_layout.hpp"

namespace desktop::testing {

struct FakeRunCall {
  std::string text;
  std::string family;
  float size;
};

class FakeFonts : public MathFontSet {
 public:
  MeasuredRun measure_run(std::string_view text, std::string_view family, float size) const override {
    calls.push_back({std::string(text), std::string(family), size});
    MeasuredRun run;
    for (std::size_t pos = 0; pos < text.size();) {
      const char32_t cp = qv::utf8_next(text, pos);
      run.width += (cp == 'i' || cp == 'l' || cp == 'j' ? 0.25f : 0.5f) * size;
    }
    run.has_baseline = !text.empty();
    run.baseline = 0.8f * size;
    run.pixel_size = size;
    return run;
  }
  mutable std::vector<FakeRunCall> calls;
};

inline MathNode parse_tree(std::string_view text) {
  auto v = qv::json::parse(text);
  return v ? *v : MathNode::string("unparsable test tree");
}

// An italic "x" inside depth - 1 groups, deeper than any real formula, for the bounds that keep the walks
// off the stack.
inline MathNode nested_math_tree(std::size_t depth) {
  MathNode node = parse_tree(R"j(["i","x"])j");
  for (std::size_t i = 1; i < depth; ++i) {
    MathNode members = MathNode::array();
    members.push_back(std::move(node));
    MathNode row = MathNode::array();
    row.push_back(MathNode::string("g"));
    row.push_back(std::move(members));
    node = std::move(row);
  }
  return node;
}

}  // namespace desktop::testing
