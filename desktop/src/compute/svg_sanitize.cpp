#include "svg_sanitize.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace desktop {

namespace {

constexpr double kClampLimit = 100000.0;
constexpr double kClipThreshold = 3000.0;
// The 520 x 340 page widened by 4000 on every side.
constexpr double kBoxLeft = -4000.0;
constexpr double kBoxRight = 4520.0;
constexpr double kBoxLow = -4000.0;
constexpr double kBoxHigh = 4340.0;

constexpr std::array<std::string_view, 15> kNumericAttributes = {
    "d", "x", "y", "r", "cx", "cy", "x1", "y1", "x2", "y2", "rx", "ry", "width", "height", "points"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_name_char(char c) { return is_ascii_letter(c) || is_digit(c) || c == '-' || c == '_'; }
// Any XML white space separates attributes, so a value after a line break is as much an attribute as one
// after a blank.
bool is_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// Optional sign, digits with an optional point (at least one digit), optional exponent with digits; an
// exponent too large reads as an infinity.
std::optional<double> read_float(std::string_view token) {
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < token.size() && is_digit(token[i])) ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && is_digit(token[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < token.size() && is_digit(token[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return std::nullopt;
  }
  if (i != token.size()) return std::nullopt;
  const std::string text(token);
  return std::strtod(text.c_str(), nullptr);
}

struct Point {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const Point&) const = default;
};

bool in_clip_box(Point p) { return p.x >= kBoxLeft && p.x <= kBoxRight && p.y >= kBoxLow && p.y <= kBoxHigh; }

// The part [t0, t1] of the line P..Q inside the clip box, none when the line misses it.
std::optional<std::pair<Point, Point>> clip_line(Point p, Point q) {
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  const std::array<std::pair<double, double>, 4> edges = {
      std::pair{-dx, p.x - kBoxLeft}, std::pair{dx, kBoxRight - p.x}, std::pair{-dy, p.y - kBoxLow},
      std::pair{dy, kBoxHigh - p.y}};
  double t0 = 0.0;
  double t1 = 1.0;
  for (const auto& [edge_p, edge_q] : edges) {
    if (edge_p == 0.0) {
      if (edge_q < 0.0) return std::nullopt;
      continue;
    }
    const double r = edge_q / edge_p;
    if (edge_p < 0.0) {
      if (r > t1) return std::nullopt;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return std::nullopt;
      t1 = std::min(t1, r);
    }
  }
  return std::pair{Point{p.x + t0 * dx, p.y + t0 * dy}, Point{p.x + t1 * dx, p.y + t1 * dy}};
}

void write_point(std::string& out, char command, Point p) {
  out += command;
  out += format_coordinate(p.x);
  out += ',';
  out += format_coordinate(p.y);
  out += ' ';
}

// The segments of a clippable path: only absolute move-to and line-to, every number readable and finite, no
// number before the first command, pairs only.
std::optional<std::vector<PathSegment>> polyline_segments(std::string_view value) {
  std::vector<PathSegment> segments;
  bool clippable = true;
  std::string number;
  const auto end_number = [&] {
    if (number.empty()) return;
    const std::optional<double> read = read_float(number);
    if (!read || !std::isfinite(*read) || segments.empty()) {
      clippable = false;
    } else {
      segments.back().numbers.push_back(*read);
    }
    number.clear();
  };
  for (const char c : value) {
    if (is_ascii_letter(c) && c != 'e' && c != 'E') {
      end_number();
      segments.push_back(PathSegment{c, {}});
    } else if (c == ' ' || c == ',') {
      end_number();
    } else if (c == '-' && !number.empty() && number.back() != 'e' && number.back() != 'E') {
      end_number();
      number += c;
    } else {
      number += c;
    }
  }
  end_number();
  if (!clippable) return std::nullopt;
  const bool polyline = std::ranges::all_of(segments, [](const PathSegment& segment) {
    return (segment.command == 'M' || segment.command == 'L') && segment.numbers.size() % 2 == 0;
  });
  if (!polyline) return std::nullopt;
  return segments;
}

}  // namespace

std::string format_coordinate(double x) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.2f", x);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text.empty() || text == "-") return "0";
  return text;
}

void clamp_number_token(std::string_view token, std::string& out) {
  if (token.empty()) return;
  const std::optional<double> value = read_float(token);
  if (!value || std::fabs(*value) <= kClampLimit) {
    out += token;
  } else if (std::isinf(*value)) {
    out += '0';
  } else {
    out += format_coordinate(std::clamp(*value, -kClampLimit, kClampLimit));
  }
}

std::string clamp_numbers(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  std::size_t token_start = 0;
  std::size_t token_size = 0;
  const auto end_token = [&] {
    clamp_number_token(value.substr(token_start, token_size), out);
    token_size = 0;
  };
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const bool open = token_size > 0;
    const char previous = open ? value[i - 1] : '\0';
    const bool continues = is_digit(c) || c == '.' || (open && (c == 'e' || c == 'E')) ||
                           (open && (c == '+' || c == '-') && (previous == 'e' || previous == 'E'));
    if (continues) {
      if (!open) token_start = i;
      ++token_size;
    } else if (!open && (c == '+' || c == '-')) {
      token_start = i;
      token_size = 1;
    } else {
      end_token();
      out += c;
    }
  }
  end_token();
  return out;
}

std::string clip_path_data(std::string_view value) {
  const std::optional<std::vector<PathSegment>> segments = polyline_segments(value);
  if (!segments) return clamp_numbers(value);
  const bool far_out = std::ranges::any_of(*segments, [](const PathSegment& segment) {
    return std::ranges::any_of(segment.numbers, [](double n) { return std::fabs(n) > kClipThreshold; });
  });
  if (!far_out) return std::string(value);

  std::string out;
  std::optional<Point> previous;
  bool pen_down = false;
  Point last_written;
  for (const PathSegment& segment : *segments) {
    for (std::size_t i = 0; i + 1 < segment.numbers.size(); i += 2) {
      const Point q{segment.numbers[i], segment.numbers[i + 1]};
      if ((segment.command == 'M' && i == 0) || !previous) {
        pen_down = false;
        if (in_clip_box(q)) {
          write_point(out, 'M', q);
          pen_down = true;
          last_written = q;
        }
      } else if (const auto clipped = clip_line(*previous, q)) {
        const auto [start, end] = *clipped;
        // Two far points on opposite sides can overflow the difference between them; such a line is
        // bounded by clamping instead of clipping.
        if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y))
          return clamp_numbers(value);
        if (!pen_down || start != last_written) write_point(out, 'M', start);
        write_point(out, 'L', end);
        pen_down = true;
        last_written = end;
      }
      previous = q;
    }
  }
  while (!out.empty() && is_space(out.back())) out.pop_back();
  if (out.empty()) return "M0,0";
  return out;
}

std::string sanitize_svg(std::string_view svg) {
  std::string out;
  out.reserve(svg.size());
  std::size_t rest = 0;
  while (true) {
    const std::size_t marker = svg.find("=\"", rest);
    if (marker == std::string_view::npos) break;
    std::size_t name_start = marker;
    while (name_start > rest && is_name_char(svg[name_start - 1])) --name_start;
    const std::string_view name = svg.substr(name_start, marker - name_start);
    const std::size_t value_start = marker + 2;
    const std::size_t value_end = svg.find('"', value_start);
    if (value_end == std::string_view::npos) break;
    out += svg.substr(rest, value_start - rest);
    const std::string_view value = svg.substr(value_start, value_end - value_start);
    const bool numeric = std::ranges::find(kNumericAttributes, name) != kNumericAttributes.end();
    if (numeric && name_start > 0 && is_space(svg[name_start - 1])) {
      out += name == "d" ? clip_path_data(value) : clamp_numbers(value);
    } else {
      out += value;
    }
    out += '"';
    rest = value_end + 1;
  }
  out += svg.substr(rest);
  return out;
}

}  // namespace desktop
