#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "qv/figures_measure.hpp"
#include "qv/figures_plot.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

constexpr double kLeft = 96.0, kRight = 504.0, kTop = 44.0, kBottom = 278.0;
constexpr double kInf = std::numeric_limits<double>::infinity();
// The reading line runs from the plot's left edge to the frame's right.
constexpr double kReadingWidth = 520.0 - kLeft - 4.0;
// Where the answer line above the plot may start when it does not fit over the plot, and its widest.
constexpr double kNoteLeft = 6.0;
constexpr double kNoteWidth = 520.0 - kNoteLeft - 4.0;
constexpr double kMarkerGap = 10.0;


std::string text_element(std::string_view attributes, std::string_view content) {
  return "<text " + std::string(attributes) + ">" + xml_escape(content) + "</text>";
}

using Polyline = std::vector<std::pair<double, double>>;

// How much of a curve runs through the box or within 3 units of it: its points inside, taken every 2 units
// along each segment.
std::size_t curve_hits(const TextBox& box, const Polyline& curve) {
  const TextBox near{box.left - 3.0, box.top - 3.0, box.right + 3.0, box.bottom + 3.0};
  const auto inside = [&](double x, double y) { return x >= near.left && x <= near.right && y >= near.top && y <= near.bottom; };
  std::size_t hits = curve.size() == 1 && inside(curve[0].first, curve[0].second) ? 1 : 0;
  for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
    const auto [x0, y0] = curve[i];
    const auto [x1, y1] = curve[i + 1];
    const double steps = std::min(std::ceil(std::hypot(x1 - x0, y1 - y0) / 2.0), 1000.0);
    for (double k = 0.0; k <= steps; k += 1.0) {
      const double t = steps > 0.0 ? k / steps : 0.0;
      if (inside(x0 + t * (x1 - x0), y0 + t * (y1 - y0))) ++hits;
    }
  }
  return hits;
}

// The drawn pieces of each series in pixels, split where a point is missing.
std::vector<Polyline> curve_pixels(const std::vector<PlotSeries>& series, const PlotAxis& x, const PlotAxis& y) {
  std::vector<Polyline> out;
  for (const PlotSeries& s : series) {
    Polyline piece;
    for (const PlotPoint& p : s.points) {
      const double px = p ? axis_pixel(x, p->first) : kInf, py = p ? axis_pixel(y, p->second) : kInf;
      if (std::isfinite(px) && std::isfinite(py)) {
        piece.emplace_back(std::clamp(px, kLeft, kRight), std::clamp(py, kTop, kBottom));
        continue;
      }
      if (!piece.empty()) out.push_back(std::move(piece));
      piece.clear();
    }
    if (!piece.empty()) out.push_back(std::move(piece));
  }
  return out;
}

std::optional<PlotAxis> choose_y_axis(const std::vector<PlotSeries>& series,
                                      const std::optional<std::pair<double, double>>& marker) {
  std::vector<double> ys;
  for (const auto& s : series)
    for (const auto& p : s.points)
      if (p) ys.push_back(p->second);
  if (marker) ys.push_back(marker->second);
  if (ys.empty()) return std::nullopt;
  double ymin = kInf, ymax = -kInf;
  for (double y : ys) {
    if (std::isnan(y)) continue;
    ymin = std::min(ymin, y);
    ymax = std::max(ymax, y);
  }
  if (ymin > 0.0 && ymax / ymin > 1000.0 && std::isfinite(ymax)) {
    return PlotAxis{ymin / 1.3, std::min(1.3 * ymax, std::numeric_limits<double>::max()), kBottom, kTop, true};
  }
  if (ys.size() >= 10) {
    std::vector<double> sorted = ys;
    std::sort(sorted.begin(), sorted.end(), [](double a, double b) {
      // NaN sorts last so the quantiles stay among the numbers.
      if (std::isnan(a)) return false;
      if (std::isnan(b)) return true;
      return a < b;
    });
    const std::size_t n = sorted.size();
    const double q1 = sorted[n / 10];
    const double q9 = sorted[9 * n / 10];
    if (q9 > q1 && ymax - ymin > 8.0 * (q9 - q1)) {
      const double s = q9 - q1;
      ymin = std::max(ymin, q1 - s);
      ymax = std::min(ymax, q9 + s);
      if (marker) {
        ymin = std::min(ymin, marker->second);
        ymax = std::max(ymax, marker->second);
      }
    }
  }
  auto [lo, hi] = widen_range(ymin, ymax);
  const double pad = 0.06 * (hi - lo);
  std::tie(lo, hi) = widen_range(lo - pad, hi + pad);
  return PlotAxis{lo, hi, kBottom, kTop, false};
}

// Returns the boxes of the legend's lines, which the marker's label keeps clear of.
std::vector<TextBox> draw_shades(std::string& body, const std::vector<ShadeSample>& shades, const PlotAxis& x) {
  std::vector<std::string> labels;
  const std::size_t m = shades.size();
  for (std::size_t j = 0; j < m;) {
    if (!shades[j].label) {
      ++j;
      continue;
    }
    std::size_t u = j;
    while (u + 1 < m && shades[u + 1].label == shades[j].label) ++u;
    const std::size_t k = u + 1;
    const auto found = std::find(labels.begin(), labels.end(), *shades[j].label);
    const std::size_t index = static_cast<std::size_t>(found - labels.begin());
    if (found == labels.end()) labels.push_back(*shades[j].label);
    const double x0 = j == 0 ? shades[j].x : (shades[j - 1].x + shades[j].x) / 2.0;
    const double x1 = k < m ? (shades[u].x + shades[k].x) / 2.0 : shades[u].x;
    const double px0 = std::max(axis_pixel(x, x0), kLeft);
    const double px1 = std::min(axis_pixel(x, x1), kRight);
    if (px1 > px0) {
      body += "<rect class=\"" + std::string(series_class(SeriesPart::Shade, index)) + "\" x=\"" + svg_num(px0) +
              "\" y=\"44\" width=\"" + svg_num(px1 - px0) + "\" height=\"234\"/>";
    }
    j = k;
  }
  const std::size_t shown = std::min<std::size_t>(labels.size(), 4);
  std::vector<TextBox> boxes;
  for (std::size_t i = 0; i < shown; ++i) {
    const double baseline = 270.0 - 16.0 * static_cast<double>(shown - 1) + 16.0 * static_cast<double>(i);
    // The swatch lies over the bands themselves: in the solid colour of its band's hue, so that a pale band
    // under it does not turn it into another colour.
    body += "<rect class=\"" + std::string(series_class(SeriesPart::Dot, i)) + "\" x=\"104\" y=\"" + svg_num(baseline - 9.0) +
            "\" width=\"12\" height=\"10\"/>";
    const std::string label = fit_text(truncate_text(labels[i], 40), kLegendText, kRight - 4.0 - 120.0);
    body += text_element("class=\"qvp-lt\" x=\"120\" y=\"" + svg_num(baseline) + "\"", label);
    TextBox line = text_box(120.0, baseline, "start", label, kLegendText);
    line.left = 104.0;
    boxes.push_back(line);
  }
  return boxes;
}

// Places the label beside the marker: on the side with room, clear of the curves, of the legend and of the
// marker itself, in one line or, when that finds no place, with its "at ..." part on a second line.
void draw_marker(std::string& body, const PlotAxis& x, const PlotAxis& y, std::pair<double, double> marker,
                 std::string_view marker_label, const std::vector<Polyline>& curves, const std::vector<TextBox>& taken) {
  const double px = axis_pixel(x, marker.first);
  const double py = axis_pixel(y, marker.second);
  body += "<circle class=\"qvp-m\" cx=\"" + svg_num(px) + "\" cy=\"" + svg_num(py) + "\" r=\"6\"/>";
  const std::string label(marker_label);
  std::vector<std::vector<std::string>> layouts{{label}};
  if (const std::size_t at = label.find(" at "); at != std::string::npos)
    layouts.push_back({label.substr(0, at), label.substr(at + 1)});
  const TextBox dot{px - 7.0, py - 7.0, px + 7.0, py + 7.0};
  constexpr double kLineStep = 17.0;
  const double ascent = text_ascent(kMarkText), descent = text_descent(kMarkText);
  const bool right_first = kRight - px >= px - kLeft;
  // Of the places clear of the legend and the marker, the one nearest the marker that no curve crosses (or, where
  // none is, the one crossed least); a second line costs a little distance.
  struct Place {
    double distance;
    const std::vector<std::string>* lines;
    double left, top, width;
    bool right;
  };
  std::optional<Place> best;
  for (const auto& lines : layouts) {
    double w = 0.0;
    for (const std::string& line : lines) w = std::max(w, text_width(line, kMarkText));
    const double height = ascent + descent + kLineStep * static_cast<double>(lines.size() - 1);
    // Right of the marker, left of it, then pushed against the plot's far right or left edge (above or below).
    for (int side = 0; side < 4; ++side) {
      const bool right = (side % 2 == 0) == right_first;
      const double left = side < 2 ? (right ? px + kMarkerGap : px - kMarkerGap - w) : right ? kRight - 2.0 - w : kLeft + 2.0;
      for (int k = 0; k < 24; ++k) {
        // Just above, just below, then a step further away each time.
        const double shift = 9.0 * static_cast<double>(k / 2);
        const double top = k % 2 == 0 ? py - 4.0 - height - shift : py + 4.0 + shift;
        const TextBox block{left, top, left + w, top + height};
        if (block.left < kLeft + 2.0 || block.right > kRight - 2.0 || block.top < kTop + 2.0 || block.bottom > kBottom - 2.0)
          continue;
        if (boxes_overlap(block, dot) || std::any_of(taken.begin(), taken.end(), [&](const TextBox& b) { return boxes_overlap(block, b); }))
          continue;
        std::size_t hits = 0;
        for (const Polyline& c : curves) hits += curve_hits(block, c);
        const double dx = std::max({block.left - px, px - block.right, 0.0});
        const double dy = std::max({block.top - py, py - block.bottom, 0.0});
        // Crossing a curve outweighs any distance: a crossed place is taken only where every place is crossed.
        const double distance = 1000.0 * static_cast<double>(hits) + std::hypot(dx, dy) + 12.0 * static_cast<double>(lines.size() - 1);
        if (!best || distance < best->distance) best = Place{distance, &lines, left, top, w, right};
      }
    }
  }
  if (best) {
    for (std::size_t i = 0; i < best->lines->size(); ++i) {
      const double baseline = best->top + ascent + kLineStep * static_cast<double>(i);
      body += text_element("class=\"qvp-mt\" x=\"" + svg_num(best->right ? best->left : best->left + best->width) + "\" y=\"" +
                               svg_num(baseline) + "\" text-anchor=\"" + (best->right ? "start" : "end") + "\"",
                           (*best->lines)[i]);
    }
    return;
  }
  // No place inside the plot at all: on the roomier side, above the marker (below it near the top), fitted to the room.
  const double room = (right_first ? kRight - px : px - kLeft) - kMarkerGap - 2.0;
  const std::string fitted = fit_text(label, kMarkText, room);
  const double ty = py < 74.0 ? py + 22.0 : py - 10.0;
  body += text_element("class=\"qvp-mt\" x=\"" + svg_num(right_first ? px + kMarkerGap : px - kMarkerGap) + "\" y=\"" +
                           svg_num(ty) + "\" text-anchor=\"" + (right_first ? "start" : "end") + "\"",
                       fitted);
}

// Where a plot has no values to mark (only shaded bands), the entered value is a dashed line across the bands
// with its label at the top, beside the line on the side with room.
void draw_entered_line(std::string& body, const PlotAxis& x, double entered, std::string_view label,
                       const std::vector<TextBox>& taken) {
  const double px = axis_pixel(x, entered);
  if (!std::isfinite(px)) return;
  body += "<line class=\"qvp-c4\" stroke-dasharray=\"6 4\" x1=\"" + svg_num(px) + "\" y1=\"44\" x2=\"" + svg_num(px) +
          "\" y2=\"278\"/>";
  const bool right = kRight - px >= px - kLeft;
  const double room = (right ? kRight - px : px - kLeft) - 8.0;
  // Too long for the room: the value goes on a second line ("your p" over "= 0.15").
  std::vector<std::string> lines{std::string(label)};
  if (const std::size_t at = label.find(" = "); text_width(label, kMarkText) > room && at != std::string_view::npos)
    lines = {std::string(label.substr(0, at)), std::string(label.substr(at + 1))};
  double baseline = kTop + 20.0;
  for (std::string& line : lines) {
    line = fit_text(line, kMarkText, room);
    // Down past the band legend's lines when they are in the way.
    for (const TextBox& b : taken) {
      const TextBox box = text_box(right ? px + 6.0 : px - 6.0, baseline, right ? "start" : "end", line, kMarkText);
      if (boxes_overlap(box, b)) baseline = std::max(baseline, b.bottom + text_ascent(kMarkText) + 2.0);
    }
    body += text_element("class=\"qvp-mt\" x=\"" + svg_num(right ? px + 6.0 : px - 6.0) + "\" y=\"" + svg_num(baseline) +
                             "\" text-anchor=\"" + (right ? "start" : "end") + "\"",
                         line);
    baseline += 17.0;
  }
}

}  // namespace

const char* series_class(SeriesPart part, std::size_t index) {
  static constexpr const char* kClasses[4][4] = {{"qvp-c", "qvp-c2", "qvp-c3", "qvp-c4"},
                                                 {"qvp-d", "qvp-d2", "qvp-d3", "qvp-d4"},
                                                 {"qvp-b", "qvp-b2", "qvp-b3", "qvp-b4"},
                                                 {"qvp-s", "qvp-s2", "qvp-s3", "qvp-s4"}};
  return kClasses[static_cast<std::size_t>(part)][index % 4];
}

std::string svg_num(double v) {
  // A coordinate that is not finite would make the document unreadable; far off-canvas is as good as infinite.
  if (std::isnan(v)) v = 0.0;
  v = std::clamp(v, -1e7, 1e7);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string svg_size(double v) {
  std::string text = float_repr(v);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

std::pair<PlotAxis, PlotAxis> plane_view(const std::vector<double>& xs, const std::vector<double>& ys) {
  const auto extent = [](const std::vector<double>& v) {
    double lo = kInf, hi = -kInf;
    for (double x : v)
      if (!std::isnan(x)) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    return std::pair{lo, hi};
  };
  const auto [xmin, xmax] = extent(xs);
  const auto [ymin, ymax] = extent(ys);
  const double cx = (xmin + xmax) / 2.0, cy = (ymin + ymax) / 2.0;
  double s = std::isnan(ymax - ymin) ? xmax - xmin : std::max(ymax - ymin, xmax - xmin);
  s = (std::isnan(s) ? 1e-300 : std::max(s, 1e-300)) * 0.58;
  const auto [xlo, xhi] = widen_range(cx - s * 408.0 / 234.0, cx + s * 408.0 / 234.0);
  const auto [ylo, yhi] = widen_range(cy - s, cy + s);
  return {PlotAxis{xlo, xhi, kLeft, kRight, false}, PlotAxis{ylo, yhi, kBottom, kTop, false}};
}

double axis_pixel(const PlotAxis& axis, double v) {
  const double t = axis.log ? (std::log10(v) - std::log10(axis.lo)) / (std::log10(axis.hi) - std::log10(axis.lo))
                            : (v - axis.lo) / (axis.hi - axis.lo);
  return axis.px_from + t * (axis.px_to - axis.px_from);
}

std::pair<double, double> widen_range(double lo, double hi) {
  if (!(lo < hi) || !std::isfinite(hi - lo)) {
    const double d = lo == 0.0 ? 1.0 : 0.1 * std::fabs(lo);
    lo -= d;
    hi += d;
  }
  // Data reaching beyond the double range: a finite window that keeps the finite end in view.
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi)) {
    constexpr double kMax = std::numeric_limits<double>::max();
    lo = std::isnan(lo) ? -1.0 : std::clamp(lo, -kMax, kMax);
    hi = std::isnan(hi) ? 1.0 : std::clamp(hi, -kMax, kMax);
    if (!(lo < hi)) {
      if (hi == 0.0) return {-1.0, 1.0};
      lo = hi > 0.0 ? hi / 2.0 : hi;
      hi = hi > 0.0 ? hi : hi / 2.0;
    }
  }
  while (!std::isfinite(hi - lo)) {
    lo /= 2.0;
    hi /= 2.0;
  }
  return {lo, hi};
}

std::vector<double> axis_ticks(const PlotAxis& axis) {
  if (axis.log) {
    const auto to_i32 = [](double v) {
      if (std::isnan(v)) return 0;
      return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
    };
    const int m = to_i32(std::ceil(std::log10(axis.lo)));
    const int e = to_i32(std::floor(std::log10(axis.hi)));
    if (e < m) return {axis.lo * std::sqrt(axis.hi / axis.lo)};
    const long count = std::max<long>(static_cast<long>(e) - m + 1, 1);
    const long k = std::max<long>((count + 5) / 6, 1);
    std::vector<double> ticks;
    for (long p = m; p <= e; p += k) ticks.push_back(std::pow(10.0, static_cast<double>(p)));
    return ticks;
  }
  const double span = axis.hi - axis.lo;
  if (!(span > 0.0) || !std::isfinite(span)) return {axis.lo};
  const double raw = span / 5.0;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / mag;
  const double nice = f < 1.5 ? 1.0 : f < 3.0 ? 2.0 : f < 7.0 ? 5.0 : 10.0;
  const double step = mag * nice;
  const double eps = step * 1e-9;
  std::vector<double> ticks;
  // Near the end of the double range the next tick can overflow: the ticks end at the last finite one.
  for (double t = std::ceil(axis.lo / step) * step; std::isfinite(t) && t <= axis.hi + eps && ticks.size() < 12; t += step)
    ticks.push_back(std::fabs(t) < eps ? 0.0 : t);
  return ticks;
}

std::string curve_path_data(const std::vector<PlotPoint>& points, const PlotAxis& x, const PlotAxis& y) {
  std::string out;
  bool pen_down = false;
  std::optional<std::pair<double, double>> previous;  // data y and pixel y
  for (const PlotPoint& p : points) {
    if (!p || (x.log && p->first <= 0.0) || (y.log && p->second <= 0.0)) {
      pen_down = false;
      continue;
    }
    const double px = axis_pixel(x, p->first);
    const double py = axis_pixel(y, p->second);
    if (!std::isfinite(px) || !std::isfinite(py)) {
      pen_down = false;
      continue;
    }
    const bool pole = previous && previous->first * p->second < 0.0 && std::fabs(py - previous->second) > 140.4;
    out += !pen_down || pole ? "M" : "L";
    out += svg_num(px) + "," + svg_num(py) + " ";
    pen_down = true;
    previous = std::pair{p->second, py};
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void draw_note(std::string& body, std::string_view text) {
  if (text.empty()) return;
  // The line starts over the plot's left edge; a longer one moves left into the margin before it is cut.
  const std::string shown = fit_text(text, kMarkText, kNoteWidth);
  const double x = std::max(kNoteLeft, kLeft + kReadingWidth - text_width(shown, kMarkText));
  body += text_element("class=\"qvp-mt\" x=\"" + (x >= kLeft ? std::string("96") : svg_num(x)) + "\" y=\"20\"", shown);
}

void open_plot_clip(std::string& body) {
  body += "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/></clipPath>"
          "<g clip-path=\"url(#CLIPID)\">";
}

void draw_axes(std::string& body, const std::optional<PlotAxis>& x, const std::optional<PlotAxis>& y,
               std::string_view x_title, std::string_view y_title, std::string_view note) {
  if (x) {
    for (double v : axis_ticks(*x)) {
      const std::string px = svg_num(axis_pixel(*x, v));
      body += "<line class=\"qvp-g\" x1=\"" + px + "\" y1=\"44\" x2=\"" + px + "\" y2=\"278\"/>";
      // A label under a tick at the plot's right edge moves left until it ends inside the frame.
      const std::string label = format_sig(v, 4);
      const double half = text_width(label, kTickText) / 2.0;
      const double lx = std::min(axis_pixel(*x, v), 518.0 - half);
      body += text_element("class=\"qvp-t\" x=\"" + svg_num(lx) + "\" y=\"298\" text-anchor=\"middle\"", label);
    }
  }
  if (y) {
    for (double v : axis_ticks(*y)) {
      const double py = axis_pixel(*y, v);
      body += "<line class=\"qvp-g\" x1=\"96\" y1=\"" + svg_num(py) + "\" x2=\"504\" y2=\"" + svg_num(py) + "\"/>";
      body += text_element("class=\"qvp-t\" x=\"90\" y=\"" + svg_num(py + 5.0) + "\" text-anchor=\"end\"", format_sig(v, 4));
    }
  }
  body += "<rect class=\"qvp-f\" x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>";
  if (!x_title.empty())
    body += text_element("class=\"qvp-l\" x=\"300.0\" y=\"326\" text-anchor=\"middle\"", fit_text(x_title, kAxisTitleText, kAxisTitleWidth));
  if (!y_title.empty())
    body += text_element("class=\"qvp-l\" transform=\"translate(16,161.0) rotate(-90)\" text-anchor=\"middle\"",
                         fit_text(y_title, kAxisTitleText, kTurnedTitleWidth));
  draw_note(body, note);
}

void draw_legend(std::string& body, const std::vector<LegendEntry>& entries) {
  std::vector<const LegendEntry*> taken;
  for (auto it = entries.rbegin(); it != entries.rend() && taken.size() < 4; ++it)
    if (!it->name.empty()) taken.push_back(&*it);
  double running = 504.0;
  for (const LegendEntry* e : taken) {
    const std::string shown = truncate_text(e->name, 22);
    const double width = text_width(shown, kLegendText) + 22.0;
    // An entry that would start left of the frame is left out, and so are those that would follow it.
    if (running - width < 4.0) break;
    running -= width;
    body += "<rect class=\"" + e->css_class + "\" x=\"" + svg_num(running) + "\" y=\"28\" width=\"12\" height=\"10\"/>";
    body += text_element("class=\"qvp-lt\" x=\"" + svg_num(running + 16.0) + "\" y=\"37\"", shown);
  }
}

std::string draw_plot_frame(const std::vector<PlotSeries>& series, const std::vector<ShadeSample>& shades,
                            double x_lo, double x_hi, std::string_view x_title, std::string_view y_title,
                            const std::optional<std::pair<double, double>>& marker, std::string_view marker_label,
                            std::string_view note, bool discrete_x, bool allow_log_x, std::optional<double> entered_x) {
  const bool log_x = x_lo > 0.0 && allow_log_x && x_hi > x_lo && std::isfinite(x_hi);
  const bool pad = x_lo == x_hi || discrete_x;
  PlotAxis x{x_lo, x_hi, kLeft, kRight, log_x};
  if (log_x) {
    if (pad) {
      x.lo = x_lo / 1.3;
      x.hi = x_hi * 1.3;
    }
    if (!std::isfinite(x.hi)) x.hi = std::numeric_limits<double>::max();
  } else {
    std::tie(x.lo, x.hi) = widen_range(x_lo, x_hi);
    if (pad) {
      const double d = 0.06 * (x.hi - x.lo);
      std::tie(x.lo, x.hi) = widen_range(x.lo - d, x.hi + d);
    }
  }
  const std::optional<PlotAxis> y = choose_y_axis(series, marker);
  std::string body;
  const std::vector<TextBox> legend_boxes = draw_shades(body, shades, x);
  draw_axes(body, x, y, x_title, y_title, note);
  if (!y) {
    if (entered_x) draw_entered_line(body, x, *entered_x, marker_label, legend_boxes);
    return body;
  }
  open_plot_clip(body);
  for (std::size_t i = 0; i < series.size(); ++i) {
    const std::string d = curve_path_data(series[i].points, x, *y);
    if (!d.empty()) body += "<path class=\"" + std::string(series_class(SeriesPart::Curve, i)) + "\" d=\"" + d + "\"/>";
    const std::size_t present =
        static_cast<std::size_t>(std::count_if(series[i].points.begin(), series[i].points.end(), [](const PlotPoint& p) { return p.has_value(); }));
    if (!discrete_x && present > 12) continue;
    std::size_t drawn = 0;
    for (const PlotPoint& p : series[i].points) {
      if (!p) continue;
      if (drawn++ == 64) break;
      const double px = axis_pixel(x, p->first), py = axis_pixel(*y, p->second);
      // A dot that cannot be placed (a log axis at or below zero) is left out like the curve leaves it.
      if (!std::isfinite(px) || !std::isfinite(py)) continue;
      body += "<circle class=\"" + std::string(series_class(SeriesPart::Dot, i)) + "\" cx=\"" + svg_num(px) + "\" cy=\"" + svg_num(py) +
              "\" r=\"3\"/>";
    }
  }
  body += "</g>";
  if (series.size() >= 2) {
    std::vector<LegendEntry> entries;
    for (std::size_t i = 0; i < series.size(); ++i) entries.push_back({series[i].name, series_class(SeriesPart::Swatch, i)});
    draw_legend(body, entries);
  }
  if (marker) draw_marker(body, x, *y, *marker, marker_label, curve_pixels(series, x, *y), legend_boxes);
  return body;
}

}  // namespace qv
