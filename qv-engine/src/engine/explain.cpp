/*
 * Turns JSON results into display text and fills the placeholders of an explanation with them.
 * fill_explanation scans the text left to right, looks each symbol up in the "inputs" or "outputs"
 * section of the context, and passes its value to format_result_value. That function calls itself
 * for arrays and objects, and a null at any depth makes the whole value unavailable. One
 * unavailable piece withholds the entire explanation, so a caller gets a complete text or nothing.
 */
#include "qv/explain.hpp"

#include <cmath>

#include "qv/decimal.hpp"
#include "qv/py_repr.hpp"

namespace qv {

namespace {

// Number text that can't be read becomes NaN instead of an error, so formatting still goes ahead.
double number_of(const json::Value& v) { return read_double_text(v.number_text()).value_or(std::nan("")); }

bool is_symbol(std::string_view s) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (s.empty() || !letter(s.front())) return false;
  for (char c : s)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

const json::Value* entry_in(const json::Value& context, std::string_view section, std::string_view symbol) {
  const json::Value* group = context.find(section);
  if (!group || !group->is_object()) return nullptr;
  return group->find(symbol);
}

// A unit of "1" means no unit and comes back empty. A unit that isn't a string is first written
// out as JSON, so it goes through the same test.
std::string unit_text_of(const json::Value& entry) {
  const json::Value* unit = entry.find("unit");
  std::string text;
  if (unit && !unit->is_null()) text = unit->is_string() ? unit->as_string() : json::write(*unit);
  return text == "1" ? std::string() : text;
}

}  // namespace

std::optional<std::string> format_result_value(const json::Value& v) {
  switch (v.kind()) {
    case json::Kind::Null: return std::nullopt;
    case json::Kind::Bool: return std::string(v.as_bool() ? "yes" : "no");
    case json::Kind::String: return v.as_string();
    case json::Kind::Number: {
      const std::string& t = v.number_text();
      // Integer text is returned digit for digit without passing through a double, so long
      // integers aren't cut to six significant digits.
      if (t.find_first_of(".eE") == std::string::npos) return t == "-0" ? std::string("0") : t;
      return format_sig(number_of(v), 6);
    }
    case json::Kind::Array: {
      std::string out = "[";
      for (std::size_t i = 0; i < v.items().size(); ++i) {
        auto item = format_result_value(v.items()[i]);
        if (!item) return std::nullopt;
        out += (i ? ", " : "") + *item;
      }
      return out + "]";
    }
    case json::Kind::Object: {
      const auto& members = v.members();
      if (members.size() == 2 && v.find("re") && v.find("im") && members[0].first != members[1].first) {
        const json::Value& re = *v.find("re");
        const json::Value& im = *v.find("im");
        if (!re.is_number() || !im.is_number()) return std::nullopt;
        const double imag = number_of(im);
        // The sign comes from the sign bit and the magnitude is printed separately, so -2 shows as
        // " - " and 2, never as "+ -2". NaN takes " + " whatever its sign bit.
        const char* sign = std::signbit(imag) && !std::isnan(imag) ? " - " : " + ";
        return format_sig(number_of(re), 6) + sign + format_sig(std::fabs(imag), 6) + "i";
      }
      std::string out = "{";
      for (std::size_t i = 0; i < members.size(); ++i) {
        auto item = format_result_value(members[i].second);
        if (!item) return std::nullopt;
        out += (i ? ", " : "") + members[i].first + ": " + *item;
      }
      return out + "}";
    }
  }
  return std::nullopt;
}

std::optional<std::string> fill_explanation(std::string_view text, const json::Value& context) {
  std::string out;
  out.reserve(text.size() + 32);
  bool complete = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t open = text.find('{', pos);
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, open - pos));
    std::size_t colon = text.find(':', open);
    std::size_t close = colon == std::string_view::npos ? colon : text.find('}', colon);
    std::string_view head = colon == std::string_view::npos ? "" : text.substr(open + 1, colon - open - 1);
    const bool known_head = head == "in" || head == "out" || head == "val" || head == "unit";
    // Without a colon, head is empty and this test stops at its first part, before substr could
    // use the missing positions.
    if (!known_head || close == std::string_view::npos || !is_symbol(text.substr(colon + 1, close - colon - 1))) {
      // Only the brace is copied and the scan resumes right after it. In "{a {in:x}" the first
      // brace is plain text and the placeholder inside is still found.
      out += '{';
      pos = open + 1;
      continue;
    }
    const std::string_view symbol = text.substr(colon + 1, close - colon - 1);
    pos = close + 1;

    const json::Value* entry = nullptr;
    if (head == "in") entry = entry_in(context, "inputs", symbol);
    else if (head == "out") entry = entry_in(context, "outputs", symbol);
    else {
      // For "val" and "unit", an output wins over an input with the same symbol.
      entry = entry_in(context, "outputs", symbol);
      if (!entry) entry = entry_in(context, "inputs", symbol);
    }
    if (!entry || !entry->is_object()) {
      complete = false;
      continue;
    }
    const std::string unit = unit_text_of(*entry);
    if (head == "unit") {
      // Asking for the unit of a quantity that has none counts as a missing piece and withholds
      // the whole text.
      if (unit.empty()) complete = false;
      out += unit;
      continue;
    }
    const json::Value* value = entry->find("value");
    std::optional<std::string> shown = value ? format_result_value(*value) : std::nullopt;
    if (!shown) {
      complete = false;
      continue;
    }
    out += *shown;
    if (!unit.empty()) out += " " + unit;
  }
  if (!complete) return std::nullopt;
  return out;
}

}  // namespace qv
