/*
 * Draws a graph as an SVG figure. draw_network takes its edges from find_edges, lists the nodes in
 * order of first mention, and has node_coordinates and node_pixels place them at given coordinates
 * or, failing that, around a circle. It then searches the answer's outputs for nodes to fill and
 * numbers to write, and the other inputs for nodes to ring, before any markup is written. Nodes
 * are plain strings compared exactly, so every source of a node name has to be brought to the same
 * text form first.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "qv/figures_plot.hpp"
#include "qv/figures_special.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

constexpr std::size_t kMaxEdges = 60;
constexpr std::size_t kMaxNodes = 32;
constexpr std::size_t kMaxAnswerList = 64;
constexpr std::size_t kMaxWeightLabels = 30;
// An output whose name holds one of these words and whose value is a node picks that node out.
constexpr const char* kChoiceWords[] = {"best", "most", "node", "nearest", "farthest"};

// Edges together with the input or output that supplied them. An empty list is a normal result and
// means that nothing was found; from_input chooses the wording of the title.
struct EdgeSource {
  std::vector<GraphEdge> edges;
  std::string name;
  bool from_input = true;
};

using Point = std::pair<double, double>;

bool contains(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Yields a value only when the input is known, has exactly the asked type, carries a declaration
// and can be coerced. Callers treat an empty result as "not this input" and go on to the next.
std::optional<ArgValue> converted_input(const FigureContext& context, const std::string& name, const InputValue& value,
                                        std::string_view type) {
  const InputInfo* info = find_input_info(context, name);
  if (!info || info->type != type || !info->declaration) return std::nullopt;
  auto arg = coerce_input(*info->declaration, value);
  if (!arg) return std::nullopt;
  return std::move(*arg);
}

std::optional<std::int64_t> whole_number(std::string_view text) {
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The number must use up the whole text, so "3.0", "3 " and an empty text give nothing, and
  // neither does a value beyond 64 bits.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// A node named in an answer: a text, or a whole number written as its digits.
std::optional<std::string> node_text(const json::Value& v) {
  if (v.is_string()) return v.as_string();
  if (v.is_number())
    if (const auto n = whole_number(v.number_text())) return std::to_string(*n);
  return std::nullopt;
}

// The edges of an edge-list input, else of the answer's outputs named "...edge..."; none when an answer edge
// is not a pair.
std::optional<EdgeSource> find_edges(const FigureContext& context) {
  EdgeSource source;
  for (const auto& [name, value] : context.request_inputs) {
    const auto arg = converted_input(context, name, value, "edges");
    const auto* edges = arg ? std::get_if<std::vector<GraphEdge>>(&*arg) : nullptr;
    if (!edges) continue;
    source.name = name;
    // An empty edge input does not end the search: later inputs and then the outputs are still
    // tried.
    if (!edges->empty()) {
      source.edges = *edges;
      return source;
    }
  }
  for (const ResultOutput& o : context.outputs) {
    if (o.name.find("edge") == std::string::npos || !o.value.is_array()) continue;
    const json::Array& items = o.value.items();
    // An answer list is cut to its first 60 entries, while an edge input is taken whole and
    // draw_network refuses it when it has more than 60.
    for (std::size_t i = 0; i < std::min(items.size(), kMaxEdges); ++i) {
      if (!items[i].is_array() || items[i].items().size() < 2) return std::nullopt;
      // Ends that are not text become their JSON text, since nodes are compared as strings from
      // here on.
      const auto end_text = [](const json::Value& v) { return v.is_string() ? v.as_string() : json::write(v); };
      source.edges.push_back(GraphEdge{end_text(items[i].items()[0]), end_text(items[i].items()[1]), std::nullopt});
    }
    source.name = o.name;
    source.from_input = false;
  }
  return source;
}

// Row k of a two-column matrix input for every node named k, the last such input counting.
std::optional<std::vector<Point>> node_coordinates(const FigureContext& context, const std::vector<std::string>& nodes) {
  std::optional<std::vector<Point>> found;
  for (const auto& [name, value] : context.request_inputs) {
    const auto arg = converted_input(context, name, value, "matrix");
    const auto* m = arg ? std::get_if<Matrix>(&*arg) : nullptr;
    if (!m || m->empty() || m->front().size() != 2) continue;
    std::vector<Point> points;
    for (const std::string& node : nodes) {
      // from_chars accepts no plus sign, so one is taken off first and node "+2" reads row 2. Rows
      // count from 0. A name that is no whole number, or that lies past the last row, stops the
      // loop and leaves fewer points than nodes.
      const std::string_view digits = node.starts_with('+') ? std::string_view(node).substr(1) : std::string_view(node);
      std::uint64_t row = 0;
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), row);
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || row >= m->size()) break;
      points.emplace_back((*m)[row][0], (*m)[row][1]);
    }
    // Only a matrix that places every node counts; a partial one leaves an earlier match in force.
    if (points.size() == nodes.size()) found = std::move(points);
  }
  return found;
}

std::vector<Point> node_pixels(const std::vector<std::string>& nodes, const std::optional<std::vector<Point>>& coordinates) {
  std::vector<Point> pixels;
  if (!coordinates) {
    const double n = static_cast<double>(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // Starts at the top and runs clockwise, because y grows downward in SVG. With four nodes the
      // first sits at (300, 56) and the second at (436.25, 165); the two radii differ, so the
      // shape is an ellipse wider than it is high.
      const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / n - std::numbers::pi / 2.0;
      pixels.emplace_back(300.0 + 136.25 * std::cos(angle), 165.0 + 109.0 * std::sin(angle));
    }
    return pixels;
  }
  std::vector<double> xs, ys;
  for (const auto& [x, y] : *coordinates) xs.push_back(x), ys.push_back(y);
  // The view depends on the full set of points, so both coordinate lists must be complete before
  // the first pixel is worked out.
  const auto [xa, ya] = plane_view(xs, ys);
  for (const auto& [x, y] : *coordinates) pixels.emplace_back(axis_pixel(xa, x), axis_pixel(ya, y));
  return pixels;
}

}  // namespace

// Cuts at commas, semicolons and spaces, trims what other Unicode space is left at the ends of a
// piece, and drops empty pieces. The loop runs one step past the last byte so that the final piece
// is closed like the others: "a, b;c" gives a, b and c.
std::vector<std::string> split_pieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t pos = 0; pos <= text.size(); ++pos) {
    if (pos < text.size() && text[pos] != ',' && text[pos] != ';' && text[pos] != ' ') continue;
    const std::string_view piece = trim_unicode_space(text.substr(start, pos - start));
    if (!piece.empty()) pieces.emplace_back(piece);
    start = pos + 1;
  }
  return pieces;
}

std::optional<FigureDraft> draw_network(const FigureContext& context) {
  const auto source = find_edges(context);
  if (!source || source->edges.empty() || source->edges.size() > kMaxEdges) return std::nullopt;
  const std::vector<GraphEdge>& edges = source->edges;
  std::vector<std::string> nodes;
  // Walks both ends of each edge and keeps the first mention only: the edges b-a and a-c give b,
  // a, c. This order also decides the places on the circle.
  for (const GraphEdge& e : edges)
    for (const std::string* end : {&e.from, &e.to})
      if (!contains(nodes, *end)) nodes.push_back(*end);
  if (nodes.size() > kMaxNodes) return std::nullopt;
  const auto coordinates = node_coordinates(context, nodes);

  std::vector<std::string> answer_nodes;
  std::optional<std::pair<std::string, std::vector<std::string>>> node_values;
  for (const ResultOutput& o : context.outputs) {
    if (o.value.is_array()) {
      const json::Array& items = o.value.items();
      if (items.empty() || items.size() > kMaxAnswerList) continue;
      std::vector<std::optional<std::string>> texts;
      for (const json::Value& v : items) texts.push_back(node_text(v));
      const bool all_name_nodes =
          std::all_of(texts.begin(), texts.end(), [&](const auto& t) { return t && contains(nodes, *t); });
      // A list with one entry per node is taken as numbers to show only if its entries do not all
      // name nodes. With nodes 0, 1 and 2, [0.5, 2, 1] is taken, while [2, 0, 1] could be an
      // ordering of the nodes and is left alone. The first list that qualifies is kept.
      if (items.size() == nodes.size() && !node_values && !all_name_nodes) {
        if (const auto values = finite_numbers(items)) {
          std::vector<std::string> shown;
          for (double v : *values) shown.push_back(format_sig(v, 3));
          node_values = std::pair{o.name, std::move(shown)};
          continue;
        }
      }
      // A list as long as the node list would fill every circle and single out none, so only
      // shorter ones mark nodes.
      if (all_name_nodes && items.size() < nodes.size())
        for (const auto& t : texts)
          if (!contains(answer_nodes, *t)) answer_nodes.push_back(*t);
      continue;
    }
    const auto text = node_text(o.value);
    // A lone value such as 2 may be a count as well as node 2, so it marks a node only when the
    // name of its output holds one of the choice words.
    const bool names_a_choice = std::any_of(std::begin(kChoiceWords), std::end(kChoiceWords),
                                            [&](const char* w) { return o.name.find(w) != std::string::npos; });
    if (text && contains(nodes, *text) && names_a_choice) answer_nodes.push_back(*text);
  }

  std::vector<std::string> ringed;
  for (const auto& [name, value] : context.request_inputs) {
    if (name == source->name) continue;
    const InputInfo* info = find_input_info(context, name);
    if (!info) continue;
    const std::string text = value_text(value).value_or("");
    std::vector<std::string> pieces;
    // Text, integer and vector inputs may name several nodes and are split; a number stays one
    // piece, and inputs of other types are passed over.
    if (info->type == "text" || info->type == "integer" || info->type == "vector")
      pieces = split_pieces(text);
    else if (info->type == "number")
      pieces.emplace_back(trim_unicode_space(text));
    else
      continue;
    const bool all_nodes = std::all_of(pieces.begin(), pieces.end(), [&](const std::string& p) { return contains(nodes, p); });
    // An input rings nodes only when all its pieces name nodes and they are fewer than the nodes.
    // With nodes a, b and c, "a c" rings two, while "a b c" and "a x" ring none. Empty text splits
    // into no pieces, passes the test and adds nothing.
    if (pieces.size() >= nodes.size() || !all_nodes) continue;
    for (const std::string& p : pieces)
      if (!contains(ringed, p)) ringed.push_back(p);
  }

  const std::vector<Point> pixels = node_pixels(nodes, coordinates);
  // Looks a node up by name and uses its index in pixels, which has one entry per node. There is
  // no check for a miss: it may be called only with names from the node list, which holds both
  // ends of every edge.
  const auto pixel_of = [&](const std::string& node) {
    return pixels[static_cast<std::size_t>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin())];
  };
  FigureDraft draft;
  std::string& body = draft.body;
  draw_note(body, context.reading);
  bool weighted = false;
  // Lines go into the body before the circles, because SVG paints in document order and the
  // circles then cover the line ends.
  for (const GraphEdge& e : edges) {
    const auto [x1, y1] = pixel_of(e.from);
    const auto [x2, y2] = pixel_of(e.to);
    body += "<line class=\"qvp-k\" x1=\"" + svg_num(x1) + "\" y1=\"" + svg_num(y1) + "\" x2=\"" + svg_num(x2) + "\" y2=\"" +
            svg_num(y2) + "\"/>";
    if (!e.weight) continue;
    weighted = true;
    if (edges.size() <= kMaxWeightLabels)
      body += "<text class=\"qvp-vt\" x=\"" + svg_num((x1 + x2) / 2.0 + 4.0) + "\" y=\"" + svg_num((y1 + y2) / 2.0 - 4.0) +
              "\" text-anchor=\"middle\">" + xml_escape(format_sig(*e.weight, 4)) + "</text>";
  }
  const double radius = nodes.size() <= 16 ? 13.0 : 9.0;
  // Node names in black: at least 4.5 : 1 against both node fills (about 4.8 on the rose, 6 on the grey, more on
  // the dark theme's lighter grey), where the style sheet's grey text is barely 1.1 : 1.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::string x = svg_num(pixels[i].first), y = svg_num(pixels[i].second);
    // The ring is a separate circle 5 units wider than the node, 18 for a radius of 13, so one
    // node can be ringed and filled at once.
    if (contains(ringed, nodes[i]))
      body += "<circle class=\"qvp-k\" cx=\"" + x + "\" cy=\"" + y + "\" r=\"" + svg_num(radius + 5.0) + "\"/>";
    body += "<circle class=\"" + std::string(contains(answer_nodes, nodes[i]) ? "qvp-d" : "qvp-d4") + "\" cx=\"" + x +
            "\" cy=\"" + y + "\" r=\"" + svg_size(radius) + "\"/><text class=\"qvp-bt\" style=\"fill:#000\" x=\"" + x + "\" y=\"" +
            svg_num(pixels[i].second + 4.5) + "\" text-anchor=\"middle\">" + xml_escape(truncate_text(nodes[i], 4)) + "</text>";
    if (node_values && i < node_values->second.size())
      body += "<text class=\"qvp-vt\" x=\"" + x + "\" y=\"" + svg_num(pixels[i].second + radius + 15.0) +
              "\" text-anchor=\"middle\">" + xml_escape(node_values->second[i]) + "</text>";
  }

  const std::string edge_count = std::to_string(edges.size());
  draft.title = source->from_input ? "The network of " + source->name + " (" + std::to_string(nodes.size()) + " nodes, " +
                                         edge_count + " edges)"
                                   : "The computed " + source->name + " as a graph";
  draft.description = "The " + edge_count + " edges as given" + (weighted ? " (weights written on them)" : "") + ", drawn " +
                      (coordinates ? "at the given coordinates" : "with the nodes on a circle") + ".";
  // Each of these sentences is added only when its mark occurs, so a change to the marks above
  // needs the same change here.
  if (!answer_nodes.empty()) draft.description += " Filled: nodes named by the answer (" + join_texts(answer_nodes, ", ") + ").";
  if (!ringed.empty()) draft.description += " Ringed: nodes named in the inputs (" + join_texts(ringed, ", ") + ").";
  if (node_values) draft.description += " Under each node: its " + node_values->first + ".";
  return draft;
}

}  // namespace qv
