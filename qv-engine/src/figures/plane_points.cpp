/*
 * Turns a request's inputs and answers into an SVG figure on two numeric axes. Inputs are first
 * converted by their declarations and sorted into one two-column matrix and a list of two-entry
 * vectors. With a suitable matrix, its rows become a scatter with optional squares, stars and a
 * line; otherwise the vectors, joined by two-number answers, become segments from the origin. Both
 * forms gather everything to be shown before asking for the axes, because pixel positions depend
 * on the final ranges. No figure is returned when neither form fits.
 */
#include <algorithm>
#include <cmath>
#include <array>
#include <limits>

#include "qv/figures.hpp"
#include "qv/figures_plot.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

// An input and an answer may share a name, so from_answer tells which list the name belongs to. It
// also selects the drawing style.
struct PlaneVector {
  std::string name;
  double x = 0.0;
  double y = 0.0;
  bool from_answer = false;
};

struct PointSet {
  std::string name;
  std::vector<std::pair<double, double>> points;
};

using Points = std::vector<std::pair<double, double>>;

// Null covers both an unknown name and an input without a declaration. The pointer refers into the
// context, so it must not outlive it.
const ProcedureInput* declaration_of(const FigureContext& context, std::string_view name) {
  for (const InputInfo& info : context.inputs)
    if (info.name == name) return info.declaration ? &*info.declaration : nullptr;
  return nullptr;
}

std::optional<ArgValue> converted(const FigureContext& context, std::string_view name, const InputValue& value) {
  const ProcedureInput* declared = declaration_of(context, name);
  if (!declared) return std::nullopt;
  auto arg = coerce_input(*declared, value);
  if (!arg) return std::nullopt;
  return std::move(*arg);
}

// Precondition: each row has at least two entries, since they are read unchecked. Callers test the
// width of the first row.
Points rows_as_points(const Matrix& m) {
  Points out;
  for (const auto& row : m) out.emplace_back(row[0], row[1]);
  return out;
}

std::string pair_text(double x, double y) {
  std::string out = "(";
  out += format_sig(x, 4);
  out += ", ";
  out += format_sig(y, 4);
  out += ")";
  return out;
}

std::string unit_of_vector(const FigureContext& context, const PlaneVector& v) {
  if (v.from_answer) {
    for (const ResultOutput& o : context.outputs)
      if (o.name == v.name) return o.unit;
    return {};
  }
  for (const InputInfo& info : context.inputs)
    if (info.name == v.name) return info.unit;
  return {};
}

// Later elements cover earlier ones in SVG, so the order of drawing matters: axes, line, dots,
// squares, stars, then the legend.
FigureDraft points_form(const FigureContext& context, const std::string& matrix_name, const Points& rows,
                        const std::vector<PlaneVector>& vectors) {
  // Labels per row: an answer list of numbers or texts, else an input vector, of one entry per row.
  std::optional<std::pair<std::string, std::vector<std::string>>> labels;
  for (const ResultOutput& o : context.outputs) {
    // The length must equal the row count because labels are later read by row index.
    if (!o.value.is_array() || o.value.items().size() != rows.size()) continue;
    std::vector<std::string> texts;
    bool usable = true;
    for (const json::Value& v : o.value.items()) {
      // Numbers become labels at four significant digits, so values that agree after rounding
      // share a colour. An entry of another kind rejects the whole list, as its texts would no
      // longer line up with the rows.
      if (v.is_number())
        texts.push_back(format_sig(json_finite_number(v).value_or(0.0), 4));
      else if (v.is_string())
        texts.push_back(v.as_string());
      else
        usable = false;
    }
    if (!usable) continue;
    labels = std::pair{o.name, std::move(texts)};
    break;
  }
  if (!labels) {
    for (const auto& [name, value] : context.request_inputs) {
      const auto arg = converted(context, name, value);
      const auto* vec = arg ? std::get_if<std::vector<double>>(&*arg) : nullptr;
      if (!vec || vec->size() != rows.size()) continue;
      std::vector<std::string> texts;
      for (double v : *vec) texts.push_back(format_sig(v, 4));
      labels = std::pair{name, std::move(texts)};
      break;
    }
  }
  std::vector<PointSet> sets;
  for (const ResultOutput& o : context.outputs)
    if (const auto m = matrix_from_json(o.value); m && m->front().size() == 2) sets.push_back({o.name, rows_as_points(*m)});
  // The plotted matrix is skipped by name so that its rows are not drawn again as squares. Other
  // input matrices qualify only with two columns and at most 20 rows.
  for (const auto& [name, value] : context.request_inputs) {
    if (name == matrix_name) continue;
    const auto arg = converted(context, name, value);
    const auto* m = arg ? std::get_if<Matrix>(&*arg) : nullptr;
    if (m && !m->empty() && m->front().size() == 2 && m->size() <= 20) sets.push_back({name, rows_as_points(*m)});
  }
  std::optional<std::array<double, 3>> line;
  const auto w = std::find_if(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.name == "w"; });
  const auto b = std::find_if(context.request_inputs.begin(), context.request_inputs.end(),
                              [](const auto& in) { return in.first == "b"; });
  // The line needs both a two-entry w and a b whose text yields a number; any unit on b is
  // ignored.
  if (w != vectors.end() && b != context.request_inputs.end())
    if (const auto text = value_text(b->second))
      if (const auto number = split_number_unit(*text)) line = std::array{w->x, w->y, number->first};
  std::vector<const PlaneVector*> stars;
  for (const PlaneVector& v : vectors)
    if (v.name != "w") stars.push_back(&v);

  // The ranges cover rows, squares and stars, but not the line: it has no end of its own and is
  // cut to the plot by the clip group.
  std::vector<double> xs, ys;
  for (const auto& [x, y] : rows) xs.push_back(x), ys.push_back(y);
  for (const PointSet& s : sets)
    for (const auto& [x, y] : s.points) xs.push_back(x), ys.push_back(y);
  for (const PlaneVector* v : stars) xs.push_back(v->x), ys.push_back(v->y);
  const auto [xa, ya] = plane_view(xs, ys);

  FigureDraft draft;
  std::string& body = draft.body;
  draw_axes(body, xa, ya, "First column", "Second column", context.reading);
  open_plot_clip(body);
  if (line) {
    // Solves w0*x + w1*y + off = 0 for y at both x limits. With w = (1, 2), off = -4 and x from 0
    // to 10, the ends are (0, 2) and (10, -3). If w1 is practically zero the line is vertical at
    // -off / w0, and if both are, there is no line.
    const auto [w0, w1, off] = *line;
    std::optional<std::array<double, 4>> ends;
    if (std::fabs(w1) > 1e-300)
      ends = std::array{xa.lo, -(w0 * xa.lo + off) / w1, xa.hi, -(w0 * xa.hi + off) / w1};
    else if (std::fabs(w0) > 1e-300)
      ends = std::array{-off / w0, ya.lo, -off / w0, ya.hi};
    if (ends)
      body += "<line class=\"qvp-c4\" stroke-dasharray=\"6 4\" x1=\"" + svg_num(axis_pixel(xa, (*ends)[0])) + "\" y1=\"" +
              svg_num(axis_pixel(ya, (*ends)[1])) + "\" x2=\"" + svg_num(axis_pixel(xa, (*ends)[2])) + "\" y2=\"" +
              svg_num(axis_pixel(ya, (*ends)[3])) + "\"/>";
  }
  // Labels are numbered by first appearance: a, b, a, c gives 0, 1, 0, 2. Without labels each dot
  // takes number 0.
  std::vector<std::string> distinct;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::size_t number = 0;
    if (labels) {
      const std::string& label = labels->second[i];
      const auto at = std::find(distinct.begin(), distinct.end(), label);
      number = static_cast<std::size_t>(at - distinct.begin());
      if (at == distinct.end()) distinct.push_back(label);
    }
    body += "<circle class=\"" + std::string(series_class(SeriesPart::Dot, number)) + "\" cx=\"" + svg_num(axis_pixel(xa, rows[i].first)) +
            "\" cy=\"" + svg_num(axis_pixel(ya, rows[i].second)) + "\" r=\"5\"/>";
  }
  for (const PointSet& s : sets)
    for (std::size_t i = 0; i < std::min<std::size_t>(s.points.size(), 40); ++i)
      body += "<rect class=\"qvp-k\" x=\"" + svg_num(axis_pixel(xa, s.points[i].first) - 6.0) + "\" y=\"" +
              svg_num(axis_pixel(ya, s.points[i].second) - 6.0) + "\" width=\"12\" height=\"12\"/>";
  // One stroke joins the five tips in the order top, lower right, upper left, upper right, lower
  // left, which forms the star.
  for (const PlaneVector* v : stars) {
    const double x = axis_pixel(xa, v->x), y = axis_pixel(ya, v->y);
    body += "<path class=\"qvp-m\" d=\"M" + svg_num(x) + "," + svg_num(y - 9) + " L" + svg_num(x + 8) + "," + svg_num(y + 6) +
            " L" + svg_num(x - 8) + "," + svg_num(y - 3) + " L" + svg_num(x + 8) + "," + svg_num(y - 3) + " L" +
            svg_num(x - 8) + "," + svg_num(y + 6) + " Z\"/>";
  }
  // Closes the group from open_plot_clip. The legend must come after it, because it lies above the
  // plot area and would be clipped away.
  body += "</g>";
  // series_class repeats after four classes, so with a fifth label a colour would no longer
  // identify one label and the legend is left out.
  if (labels && distinct.size() <= 4) {
    std::vector<LegendEntry> entries;
    for (std::size_t i = 0; i < distinct.size(); ++i) entries.push_back({labels->first + " " + distinct[i], series_class(SeriesPart::Dot, i)});
    draw_legend(body, entries);
  }
  draft.title = "The points of " + matrix_name + " in the plane";
  draft.description = "The " + std::to_string(rows.size()) + " rows of " + matrix_name +
                      " as points (first column across, second up)" + (labels ? ", coloured by " + labels->first : "") + ".";
  for (const PointSet& s : sets)
    draft.description += " Squares: " + s.name + " (" + std::to_string(s.points.size()) + " points).";
  for (const PlaneVector* v : stars) draft.description += " Star: " + v->name + " = " + pair_text(v->x, v->y) + ".";
  if (line) draft.description += " Line: where w.x + b = 0.";
  return draft;
}

// Whether a meaning says its numbers place something in the plane; two numbers of any other list (nodes and
// weights, effects per input) are no coordinates, and an arrow from the origin would mean nothing.
bool names_a_place(std::string_view meaning) {
  // Matches parts of words without regard to case, so "Data points" and "eigenvector" both count.
  const std::string lower = unicode_lower(meaning);
  for (const char* word : {"point", "direction", "vector", "coordinate", "position", "location", "gradient"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

// Takes the input vectors by value because answers are appended and unsuitable entries removed.
std::optional<FigureDraft> vectors_form(const FigureContext& context, std::vector<PlaneVector> vectors) {
  for (const ResultOutput& o : context.outputs) {
    if (!o.value.is_array() || o.value.items().empty() || o.value.items().size() > 400) continue;
    // An answer whose meaning is given and names no place is a list, drawn as the builder draws lists.
    if (!o.meaning.empty() && !names_a_place(o.meaning)) continue;
    const auto values = finite_numbers(o.value.items());
    if (values && values->size() == 2) vectors.push_back({o.name, (*values)[0], (*values)[1], true});
  }
  // All vectors share one pair of axes, so those whose unit text differs from the first answer's
  // are dropped. The unit is copied before the erase, which may invalidate the iterator.
  const auto first_answer = std::find_if(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.from_answer; });
  if (first_answer != vectors.end()) {
    const std::string unit = unit_of_vector(context, *first_answer);
    std::erase_if(vectors, [&](const PlaneVector& v) { return unit_of_vector(context, v) != unit; });
  }
  // A zero vector has no direction to draw. Names are saved before removal so the description can
  // still mention them.
  std::vector<std::string> zero;
  for (const PlaneVector& v : vectors)
    if (v.x == 0.0 && v.y == 0.0) zero.push_back(v.name);
  std::erase_if(vectors, [](const PlaneVector& v) { return v.x == 0.0 && v.y == 0.0; });
  const bool any_answer = std::any_of(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.from_answer; });
  // This count comes after the removals: an input (1, 2) with an answer (0, 0) leaves one vector
  // and gives no figure.
  if (vectors.size() < 2 || !any_answer) return std::nullopt;
  if (vectors.size() > 5) vectors.resize(5);
  // Starting with 0.0 keeps the origin, where each line begins, inside the view.
  std::vector<double> xs{0.0}, ys{0.0};
  for (const PlaneVector& v : vectors) xs.push_back(v.x), ys.push_back(v.y);
  const auto [xa, ya] = plane_view(xs, ys);
  FigureDraft draft;
  draw_axes(draft.body, xa, ya, "First entry", "Second entry", context.reading);
  const std::string ox = svg_num(axis_pixel(xa, 0.0)), oy = svg_num(axis_pixel(ya, 0.0));
  std::vector<std::string> listed;
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    const PlaneVector& v = vectors[i];
    // Answers cycle through the first three classes, leaving the fourth for inputs. The index
    // counts inputs too, so an answer listed after one input gets the second class.
    const std::string line_class = v.from_answer ? std::string(series_class(SeriesPart::Curve, i % 3)) : "qvp-c4";
    const std::string dot_class = v.from_answer ? std::string(series_class(SeriesPart::Dot, i % 3)) : "qvp-d4";
    const double px = axis_pixel(xa, v.x), py = axis_pixel(ya, v.y);
    draft.body += "<line class=\"" + line_class + "\" x1=\"" + ox + "\" y1=\"" + oy + "\" x2=\"" + svg_num(px) + "\" y2=\"" +
                  svg_num(py) + "\"/><circle class=\"" + dot_class + "\" cx=\"" + svg_num(px) + "\" cy=\"" + svg_num(py) +
                  "\" r=\"4.5\"/><text class=\"qvp-bt\" x=\"" + svg_num(px + 7) + "\" y=\"" + svg_num(py - 7) + "\">" +
                  xml_escape(v.name + " " + pair_text(v.x, v.y)) + "</text>";
    listed.push_back(v.name + " = " + pair_text(v.x, v.y));
  }
  draft.title = "The vectors in the plane";
  draft.description = "Each vector drawn from the origin: " + join_texts(listed, ", ") + " (answers drawn bold).";
  if (!zero.empty()) draft.description += " Zero (not drawn): " + join_texts(zero, ", ") + ".";
  return draft;
}

}  // namespace

std::optional<FigureDraft> draw_plane_points(const FigureContext& context) {
  std::optional<std::pair<std::string, Points>> matrix;
  std::vector<PlaneVector> vectors;
  for (const auto& [name, value] : context.request_inputs) {
    const auto arg = converted(context, name, value);
    if (!arg) continue;
    if (const auto* m = std::get_if<Matrix>(&*arg)) {
      // The first matrix that fits wins. The emptiness test must precede front().
      if (!matrix && !m->empty() && m->front().size() == 2 && m->size() >= 3 && m->size() <= 400)
        matrix = std::pair{name, rows_as_points(*m)};
    } else if (const auto* v = std::get_if<std::vector<double>>(&*arg); v && v->size() == 2) {
      vectors.push_back({name, (*v)[0], (*v)[1], false});
    }
  }
  // A supplied input of type "edges" rules out both forms. The break ends only the search for this
  // name's entry.
  for (const auto& [name, value] : context.request_inputs)
    for (const InputInfo& info : context.inputs)
      if (info.name == name) {
        if (info.type == "edges") return std::nullopt;
        break;
      }
  if (matrix) {
    // Rows that stand for named things with one column per other thing ("one row per action, one column per
    // state") are a table, not points.
    const InputInfo* info = find_input_info(context, matrix->first);
    const std::string_view meaning = info ? std::string_view(info->meaning) : std::string_view();
    // This search is case-sensitive. A matrix described as a table does not end the attempt:
    // control falls through to the vectors.
    if (meaning.find("one row per") == std::string_view::npos && meaning.find("one column per") == std::string_view::npos)
      return points_form(context, matrix->first, matrix->second, vectors);
  }
  return vectors_form(context, std::move(vectors));
}

}  // namespace qv
