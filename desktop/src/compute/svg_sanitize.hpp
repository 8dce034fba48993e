// Bounds the numbers of a figure's coordinate attributes before the SVG renderer sees them: a value far off
// the page (a tail that runs to 1e300, an infinity written as 1e400) would otherwise make the renderer work
// on, or allocate for, coordinates no screen can show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// One command of a path's data with its numbers in order.
struct PathSegment {
  char command = 0;
  std::vector<double> numbers;
};

// The whole document with every coordinate attribute rewritten; never fails.
std::string sanitize_svg(std::string_view svg);

// The value of a "d" attribute: an absolute polyline with a number beyond 3000 is clipped to the page widened
// by 4000 on every side; any other path has its numbers clamped.
std::string clip_path_data(std::string_view value);

// The value with each number bounded to +-100000 (an infinity becomes 0).
std::string clamp_numbers(std::string_view value);

// Appends the bounded form of one number token to `out`.
void clamp_number_token(std::string_view token, std::string& out);

// Two decimals, trailing zeros and point dropped: 4520, 12.5, 0.33, -0.
std::string format_coordinate(double x);

}  // namespace desktop
