/*
 * Answers a figure request given as JSON text with a JSON list of figures. The text is parsed,
 * read into a FigureRequest by tolerant readers that treat a malformed optional member as absent,
 * and passed to draw_figures, together with an earlier answer if the lender has one for the same
 * request key. Text that does not parse gives an empty list rather than an error.
 */
#include <algorithm>
#include <charconv>

#include "qv/figures.hpp"
#include "qv/figures_text.hpp"

namespace qv {

namespace {

constexpr std::size_t kMaxFigureInputs = 64;

// Accepts either a list of name and value pairs or an object, and stops after 64 inputs.
RequestInputs read_inputs(const json::Value* inputs) {
  RequestInputs out;
  if (!inputs) return out;
  if (inputs->is_array()) {
    for (const json::Value& element : inputs->items()) {
      if (out.size() == kMaxFigureInputs) break;
      const bool pair = element.is_array();
      // A malformed element keeps its place instead of being dropped: ["n", 5] gives n with 5,
      // ["n"] gives n with null, and a bare 7 gives an empty name with null.
      const bool named = pair && !element.items().empty() && element.items()[0].is_string();
      const bool valued = pair && element.items().size() >= 2;
      out.emplace_back(named ? element.items()[0].as_string() : std::string(),
                       input_value_from_json(valued ? element.items()[1] : json::Value::null()));
    }
  } else if (inputs->is_object()) {
    for (const auto& [name, value] : inputs->members()) {
      if (out.size() == kMaxFigureInputs) break;
      out.emplace_back(name, input_value_from_json(value));
    }
  }
  return out;
}

// A count of solves: decimal digits only (JSON allows no "+"), no fraction or exponent, within 64 bits.
std::optional<std::uint64_t> read_budget(const json::Value* budget) {
  if (!budget || !budget->is_number()) return std::nullopt;
  const std::string& text = budget->number_text();
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t value = 0;
  // Digits alone can still overflow: 18446744073709551616 is one past the 64-bit range, so
  // from_chars reports an error and the budget counts as absent.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> read_ms(const json::Value* ms) {
  if (!ms) return std::nullopt;
  const std::optional<double> value = json_finite_number(*ms);
  // Zero and negative times count as no limit given.
  if (!value || !(*value > 0.0)) return std::nullopt;
  return value;
}

std::optional<std::string> string_member(const json::Value& request, std::string_view name) {
  const json::Value* member = request.find(name);
  if (!member || !member->is_string()) return std::nullopt;
  return member->as_string();
}

}  // namespace

FigureRequest read_figure_request(const json::Value& request) {
  FigureRequest out;
  out.inputs = read_inputs(request.find("inputs"));
  out.budget = read_budget(request.find("budget"));
  out.ms = read_ms(request.find("ms"));
  // The key is built from the raw request, not from the fields read here, so whoever stores
  // answers must use request_cache_key as well.
  out.request_key = request_cache_key(request);
  out.key = string_member(request, "key").value_or(std::string());
  out.target = string_member(request, "target");
  return out;
}

std::string figure_list_json(const ModelPack& model, std::string_view request_text, const AnswerLender& lend) {
  const auto request = json::parse(request_text);
  if (!request) return "[]";
  FigureRequest figure_request = read_figure_request(*request);
  // An empty lender is allowed and simply means that nothing is lent.
  std::optional<CachedSolve> lent = lend ? lend(figure_request.request_key) : std::nullopt;
  const std::vector<Figure> figures =
      draw_figures(model, figure_request.key, figure_request.inputs, figure_request.target, figure_request.budget,
                   figure_request.ms, std::move(lent));
  json::Array list;
  for (const Figure& figure : figures) {
    list.push_back(json::Value::object({{"slug", json::Value::string(figure.slug)},
                                        {"title", json::Value::string(figure.title)},
                                        {"svg", json::Value::string(figure.svg)},
                                        {"caption", json::Value::string(figure.caption)}}));
  }
  return json::write(json::Value::array(std::move(list)));
}

}  // namespace qv
