/*
 * Turns a solved request into a truth-table figure by solving the model again with its true/false
 * variables set differently. draw_truth_table picks the answer to follow, then either flips the
 * values in a text of assignments or, failing that, puts values in place of the variables of logic
 * formulas. Both routes share one SampleBudget and give no figure when too few samples are left
 * for the rows. Row numbers mean the same throughout: the first variable is the most significant
 * bit, and solving, ringing and drawing depend on it. Up to four variables become a table, more a
 * Karnaugh map.
 */
#include <algorithm>
#include <cmath>

#include "qv/figures_plot.hpp"
#include "qv/figures_special.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

// Formulas past the third that parses are ignored and keep the text the user entered in each
// solve.
constexpr std::size_t kMaxFormulas = 3;
// Bounds the formula route at 2^6 = 64 rows, since each row costs at least one solve.
constexpr std::size_t kMaxVariables = 6;
// Four variables give 16 table rows; from five on, the same values are laid out as a Karnaugh map.
constexpr std::size_t kMaxTableVariables = 4;

// Neighbouring indices give codes that differ in one bit: 0, 1, 2, 3 become 00, 01, 11, 10.
// Karnaugh cells that touch therefore differ in a single variable.
std::uint64_t gray_code(std::uint64_t i) { return i ^ (i >> 1); }

std::string font_size(double size) { return svg_size(std::clamp(size, 8.0, 14.0)); }

// Only the content is escaped. The extra attributes go in verbatim right after the closing quote
// of y, so they must begin with a space and already be valid markup.
std::string text_at(std::string_view css_class, double x, double y, std::string_view extra, std::string_view content) {
  return "<text class=\"" + std::string(css_class) + "\" x=\"" + svg_num(x) + "\" y=\"" + svg_num(y) + "\"" +
         std::string(extra) + ">" + xml_escape(content) + "</text>";
}

std::string rect_at(std::string_view css_class, double x, double y, double width, double height) {
  return "<rect class=\"" + std::string(css_class) + "\" x=\"" + svg_num(x) + "\" y=\"" + svg_num(y) + "\" width=\"" +
         svg_num(width) + "\" height=\"" + svg_num(height) + "\"/>";
}

// Zero gets its own class, so false cells stand apart from those with any other value, negative
// numbers included.
const char* value_class(double v) { return v == 0.0 ? "qvp-b4" : "qvp-b"; }

// A yes/no as 1 or 0, a finite number as itself.
std::optional<double> truth_value(const json::Value& v) {
  if (v.is_bool()) return v.as_bool() ? 1.0 : 0.0;
  return json_finite_number(v);
}

// The first output with the name decides: if its value is neither a yes/no nor a finite number,
// the result is empty and later outputs are not tried.
std::optional<double> answer_value(const std::vector<ResultOutput>& outputs, std::string_view name) {
  for (const ResultOutput& o : outputs)
    if (o.name == name) return truth_value(o.value);
  return std::nullopt;
}

// Solves the model once with the given inputs and reads one answer from it. Empty covers a failed
// solve, a missing output and a value that is not numeric, so callers treat all three as an
// unknown cell.
std::optional<double> solved_value(SampleBudget& budget, const RequestInputs& inputs, std::string_view name) {
  const auto answer = sample_solve(budget, inputs);
  if (!answer) return std::nullopt;
  return answer_value(result_outputs(*budget.model, budget.key, *answer), name);
}

// True for an empty text as well, which is why styled_word reaches its front() call only with at
// least one character.
bool all_capitals(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The word for a bit, written in the style of the value it replaces ("1", "t", "True", "FALSE", ...).
std::string styled_word(std::string_view old_value, std::uint8_t bit) {
  const std::string lower = unicode_lower(old_value);
  // Digits have no case, so they return before the capital handling below, whose arithmetic only
  // suits letters.
  if (lower == "0" || lower == "1") return bit ? "1" : "0";
  // A one-letter value stays one letter: "t" with bit 0 becomes "f", while "true" becomes "false".
  const std::string word = lower == "t" || lower == "f" ? (bit ? "t" : "f") : (bit ? "true" : "false");
  if (all_capitals(old_value)) {
    std::string upper = word;
    // The word holds only the letters a to z here, so shifting by the distance between 'a' and 'A'
    // is enough.
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    return upper;
  }
  if (old_value.front() >= 'A' && old_value.front() <= 'Z') return capitalize_first(word);
  return word;
}

// Unknown rows are not counted, so the figure's "n of rows" counts only rows known to be nonzero.
std::size_t present_nonzero(const std::vector<std::optional<double>>& values) {
  return static_cast<std::size_t>(std::count_if(values.begin(), values.end(), [](const auto& v) { return v && *v != 0.0; }));
}

// Builds the figure for an input that spells out a value per variable. Each row's text is the
// user's own text with just the values swapped, so separators and spelling style survive and the
// model reads it as it read the original.
std::optional<FigureDraft> assignment_table(SampleBudget& budget, const FigureContext& context, const std::string& answer,
                                            const std::string& input, const std::string& text,
                                            const std::vector<TruthAssignment>& assignments) {
  std::vector<std::string> variables;
  for (const TruthAssignment& a : assignments) variables.push_back(a.name);
  const std::size_t n = variables.size();
  const std::uint64_t rows = std::uint64_t{1} << n;
  // The entered row reuses the answer already at hand, so only rows - 1 solves are needed: three
  // variables need 7 samples for 8 rows.
  if (samples_left(budget) + 1 < rows) return std::nullopt;
  std::uint64_t entered = 0;
  // Reads the entered values as a binary number, first variable highest, to match assignment_bits.
  // Values 1, 0, 1 go through 1 and 2 to reach row 5.
  for (const TruthAssignment& a : assignments) {
    const std::string value = unicode_lower(std::string_view(text).substr(a.value_start, a.value_end - a.value_start));
    // Whatever is not "true", "1" or "t" in any case counts as 0.
    entered = 2 * entered + (value == "true" || value == "1" || value == "t" ? 1 : 0);
  }
  std::vector<std::optional<double>> values;
  for (std::uint64_t r = 0; r < rows; ++r) {
    if (r == entered) {
      values.push_back(answer_value(context.outputs, answer));
      continue;
    }
    // Bit k belongs to assignments[k], so no lookup by name is needed.
    const std::vector<std::uint8_t> bits = assignment_bits(n, r);
    std::string row_text;
    // Offsets refer to the original text, so the row is built as a copy: text up to the value, the
    // new word, then on from the value's old end. This needs the assignments in ascending order
    // without overlap.
    std::size_t position = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const TruthAssignment& a = assignments[k];
      row_text += text.substr(position, a.value_start - position);
      row_text += styled_word(std::string_view(text).substr(a.value_start, a.value_end - a.value_start), bits[k]);
      position = a.value_end;
    }
    // Keeps whatever follows the last value.
    row_text += text.substr(position);
    values.push_back(solved_value(budget, inputs_with_text(context.request_inputs, input, row_text), answer));
  }
  // One known value would usually be just the entered row, which tells the reader nothing new, so
  // at least two are required.
  if (std::count_if(values.begin(), values.end(), [](const auto& v) { return v.has_value(); }) <= 1) return std::nullopt;

  const bool map = n > kMaxTableVariables;
  const auto base = answer_value(context.outputs, answer);
  FigureDraft draft;
  if (map)
    draw_karnaugh_cells(draft.body, variables, values, entered, context.reading);
  else
    draw_table_cells(draft.body, variables, {ValueColumn{answer, values}}, entered, context.reading);
  const std::string listed = join_texts(variables, ", ");
  const std::string count = std::to_string(rows);
  draft.title = "Truth table: " + answer + " for every value of " + truncate_text(listed, 40);
  draft.description = capitalize_first(strip_parenthetical(output_label(context.outputs, std::string_view(answer)))) +
                      " for each of the " + count + " assignments of 0 and 1 to " + listed +
                      (map ? " (cells ordered as a Karnaugh map)" : "") + ", each computed with that assignment as " + input +
                      " and your other inputs as entered; " + std::to_string(present_nonzero(values)) + " of " + count +
                      " give a nonzero value. " + (map ? "Ringed cell" : "Ringed row") + ": your " + input + " (" +
                      truncate_text(text, 40) + ") gives " + answer + " = " + (base ? format_sig(*base, 4) : "") + ".";
  return draft;
}

// Gives each listed formula input the same constant text, leaving the other inputs as they were.
// The inputs are taken by value, so the caller's set stays unchanged.
RequestInputs with_formula_texts(RequestInputs inputs, const std::vector<FormulaInput>& formulas, std::string_view text) {
  for (const FormulaInput& f : formulas) inputs = inputs_with_text(inputs, f.name, text);
  return inputs;
}

// The row an answer object of the variables' values points at ({"a": true, "b": 0}), when one exists.
std::optional<std::pair<std::string, std::uint64_t>> ring_row(const std::vector<ResultOutput>& outputs,
                                                             const std::vector<std::string>& variables) {
  for (const ResultOutput& o : outputs) {
    if (!o.value.is_object()) continue;
    const json::Object& members = o.value.members();
    // More members than variables means at least one key is no variable, so the object cannot be
    // an assignment.
    if (members.empty() || members.size() > variables.size()) continue;
    bool usable = true;
    // Variables the object leaves out stay 0. With a, b, c and {"a": true}, the bits are 1, 0, 0
    // and the row is 4.
    std::vector<std::uint8_t> bits(variables.size(), 0);
    for (const auto& [key, value] : members) {
      const auto at = std::find(variables.begin(), variables.end(), key);
      const auto v = truth_value(value);
      // One foreign key or non-numeric value rules out the whole object; the search then goes on
      // to the next output.
      if (at == variables.end() || !v) {
        usable = false;
        break;
      }
      bits[static_cast<std::size_t>(at - variables.begin())] = *v != 0.0 ? 1 : 0;
    }
    if (!usable) continue;
    std::uint64_t row = 0;
    for (std::uint8_t b : bits) row = 2 * row + b;
    return std::pair{o.name, row};
  }
  return std::nullopt;
}

// Builds the figure for inputs that hold logic formulas. It never evaluates a formula itself: it
// replaces variables by constants and lets the model answer. Where the answer reacts to a formula
// being made false, that reaction also reveals the formula's own value in each row.
std::optional<FigureDraft> formula_table(SampleBudget& budget, const FigureContext& context,
                                         const std::vector<std::pair<std::string, std::string>>& texts) {
  // Only a yes/no output will do here, because columns are read by comparing answers for equality.
  // The primary output is preferred, then the first yes/no one.
  const ResultOutput* answer = nullptr;
  for (const ResultOutput& o : context.outputs)
    if (o.name == context.primary && o.value.is_bool()) {
      answer = &o;
      break;
    }
  if (!answer)
    for (const ResultOutput& o : context.outputs)
      if (o.value.is_bool()) {
        answer = &o;
        break;
      }
  if (!answer) return std::nullopt;
  const std::string& b = answer->name;
  std::vector<FormulaInput> formulas;
  for (const auto& [name, text] : texts) {
    if (formulas.size() == kMaxFormulas) break;
    // Texts that do not parse as a formula are skipped and do not count towards the limit.
    if (auto parsed = parse_logic_formula(text)) formulas.push_back(FormulaInput{name, text, std::move(parsed->occurrences)});
  }
  if (formulas.empty()) return std::nullopt;
  std::vector<std::string> variables;
  for (const FormulaInput& f : formulas)
    for (const LogicOccurrence& o : f.occurrences) variables.push_back(o.name);
  // Sorting brings repeats together for unique and fixes the bit order, so formulas sharing a
  // variable share its column.
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
  const std::size_t m = variables.size();
  if (m > kMaxVariables) return std::nullopt;
  const std::uint64_t rows = std::uint64_t{1} << m;
  // The least useful work is one reference solve plus one full column.
  if (samples_left(budget) < rows + 1) return std::nullopt;

  std::string true_word = "1", false_word = "0";
  // Tries which spelling of a constant the model accepts while finding the answer for all formulas
  // true. If "1" gives no answer, "true" is tried, and the spelling that worked is used in every
  // later substitution.
  std::optional<double> reference = solved_value(budget, with_formula_texts(context.request_inputs, formulas, "1"), b);
  if (!reference) {
    true_word = "true";
    false_word = "false";
    reference = solved_value(budget, with_formula_texts(context.request_inputs, formulas, "true"), b);
  }
  if (!reference) return std::nullopt;
  const RequestInputs all_true = with_formula_texts(context.request_inputs, formulas, true_word);

  // Formulas whose own value can be read off the answer: with the others held true, making this
  // one false changes the result.
  std::vector<const FormulaInput*> marked;
  for (const FormulaInput& f : formulas) {
    const std::uint64_t s = samples_left(budget);
    // After this probe there must be room for the columns already marked, this one and the answer
    // column. With 8 rows and nothing marked yet, that takes 17 samples: 1 + 2 * 8.
    if ((s > 0 ? s - 1 : 0) < (marked.size() + 2) * rows) continue;
    // A probe that fails leaves the formula unmarked, since nothing can be concluded from it.
    const auto v = solved_value(budget, inputs_with_text(all_true, f.name, false_word), b);
    if (v && *v != *reference) marked.push_back(&f);
  }
  const auto row_text = [&](const FormulaInput& f, std::uint64_t r) {
    return substitute_variables(f.text, f.occurrences, variables, assignment_bits(m, r), true_word, false_word);
  };
  std::vector<ValueColumn> columns;
  for (const FormulaInput* f : marked) {
    ValueColumn column{f->name, {}};
    for (std::uint64_t r = 0; r < rows; ++r) {
      // The other formulas stay at true, so a change in the answer can only come from this one.
      const auto v = solved_value(budget, inputs_with_text(all_true, f->name, row_text(*f, r)), b);
      // An answer equal to the reference means the formula was true in this row, and a different
      // one means false. This holds even when the answer itself is false for true formulas. A
      // failed solve stays unknown.
      column.values.push_back(v ? std::optional<double>(*v == *reference ? 1.0 : 0.0) : std::nullopt);
    }
    columns.push_back(std::move(column));
  }
  // With a single marked formula its column is enough. In every other case the answer column is
  // added last, so columns is never empty and back() is the column to count and to map.
  if (!(formulas.size() == 1 && marked.size() == 1)) {
    ValueColumn column{b, {}};
    for (std::uint64_t r = 0; r < rows; ++r) {
      RequestInputs inputs = context.request_inputs;
      // Here all formulas take the same row's values together, unlike the columns above, which
      // vary one at a time.
      for (const FormulaInput& f : formulas) inputs = inputs_with_text(inputs, f.name, row_text(f, r));
      column.values.push_back(solved_value(budget, inputs, b));
    }
    columns.push_back(std::move(column));
  }
  // A column needs two known values to show anything. This also drops formulas without variables,
  // which have a single row.
  const auto sparse = [](const ValueColumn& c) {
    return std::count_if(c.values.begin(), c.values.end(), [](const auto& v) { return v.has_value(); }) < 2;
  };
  if (std::all_of(columns.begin(), columns.end(), sparse)) return std::nullopt;

  const auto ring = ring_row(context.outputs, variables);
  const std::size_t nonzero = present_nonzero(columns.back().values);
  const bool map = m > kMaxTableVariables;
  FigureDraft draft;
  const std::optional<std::uint64_t> ring_at = ring ? std::optional(ring->second) : std::nullopt;
  if (map)
    draw_karnaugh_cells(draft.body, variables, columns.back().values, ring_at, context.reading);
  else
    draw_table_cells(draft.body, variables, columns, ring_at, context.reading);

  std::vector<std::string> names, formula_columns;
  for (const FormulaInput& f : formulas) names.push_back(f.name);
  for (const ValueColumn& c : columns)
    if (c.name != b) formula_columns.push_back(c.name);
  const std::string listed = join_texts(variables, ", "), inputs_listed = join_texts(names, " and ");
  const std::string count = std::to_string(rows);
  draft.title = "Truth table of " + truncate_text(inputs_listed, 30) + " over " + truncate_text(listed, 30);
  draft.description = "Every assignment of true (1) and false (0) to " + listed + " (" + count + " " +
                      (map ? "cells, ordered as a Karnaugh map" : "rows") + "), each computed with the variables of " +
                      inputs_listed + " replaced by those values. ";
  // The last column bears the answer's name unless the single-formula shortcut was taken, so this
  // wording speaks of the formula's truth rather than the answer.
  if (formula_columns.size() == 1 && columns.back().name != b) {
    draft.description += "Column " + formula_columns.front() + ": the formula's value in that row; " +
                         std::to_string(nonzero) + " of " + count + " rows make it true.";
  } else {
    // A map shows only the last column, so the formula columns are mentioned for the table alone.
    if (!map && !formula_columns.empty())
      draft.description += "Columns " + join_texts(formula_columns, ", ") + ": each formula's value in that row; ";
    draft.description += "column " + b + " (" + lowercase_first_word(output_label(context.outputs, std::string_view(b))) +
                         "): the answer for that row's values alone; " + std::to_string(nonzero) + " of " + count +
                         " rows give true.";
  }
  if (ring)
    draft.description +=
        " Ringed: " + ring->first + " (" + join_texts(assignment_texts(variables, assignment_bits(m, ring->second)), ", ") + ").";
  return draft;
}

}  // namespace

// Collects the inputs declared as text, in request order. That order decides which assignment text
// is used and which formulas come first.
std::vector<std::pair<std::string, std::string>> text_input_values(const FigureContext& context) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& [name, value] : context.request_inputs) {
    const InputInfo* info = find_input_info(context, name);
    if (!info || info->type != "text") continue;
    if (auto text = value_text(value)) texts.emplace_back(name, std::move(*text));
  }
  return texts;
}

// Lists the lowest n bits of r, most significant first, so bit i belongs to variable i: n = 3 and
// r = 6 give 1, 1, 0.
std::vector<std::uint8_t> assignment_bits(std::size_t n, std::uint64_t r) {
  std::vector<std::uint8_t> bits;
  for (std::size_t i = 0; i < n; ++i) bits.push_back(static_cast<std::uint8_t>((r >> (n - 1 - i)) & 1));
  return bits;
}

// Keeps leading zeros, so the labels of a map axis all have the same width: value 1 with count 3
// gives "001".
std::string bit_text(std::uint64_t value, std::size_t count) {
  std::string text;
  for (std::uint8_t bit : assignment_bits(count, value)) text += bit ? '1' : '0';
  return text;
}

// Falls back to 0 for a name that is not listed or has no bit.
std::uint8_t variable_bit(const std::vector<std::string>& variables, const std::vector<std::uint8_t>& bits,
                          std::string_view name) {
  const auto at = std::find(variables.begin(), variables.end(), name);
  const auto index = static_cast<std::size_t>(at - variables.begin());
  return at != variables.end() && index < bits.size() ? bits[index] : 0;
}

// Replaces all variables in one pass over the original formula, so a word put in is never scanned
// again. Occurrences must be in ascending order and must not overlap. For "p|q" with p at 0-1, q
// at 2-3 and bits 1, 0, the result is "1|0".
std::string substitute_variables(std::string_view formula, const std::vector<LogicOccurrence>& occurrences,
                                 const std::vector<std::string>& variables, const std::vector<std::uint8_t>& bits,
                                 std::string_view true_text, std::string_view false_text) {
  std::string out;
  std::size_t position = 0;
  for (const LogicOccurrence& o : occurrences) {
    out += formula.substr(position, o.start - position);
    out += variable_bit(variables, bits, o.name) ? true_text : false_text;
    position = o.end;
  }
  out += formula.substr(position);
  return out;
}

// Pairs names with bits only as far as both lists reach.
std::vector<std::string> assignment_texts(const std::vector<std::string>& variables,
                                          const std::vector<std::uint8_t>& bits) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < std::min(variables.size(), bits.size()); ++i)
    texts.push_back(variables[i] + " = " + std::to_string(bits[i]));
  return texts;
}

// Draws one line per row number, with the variables' bits on the left and the value columns on the
// right. The row count comes from the variables, so each column's values must be indexed by row
// number; short columns are padded with dashes.
void draw_table_cells(std::string& body, const std::vector<std::string>& variables,
                      const std::vector<ValueColumn>& columns, std::optional<std::uint64_t> ring, std::string_view note) {
  const std::size_t a = variables.size();
  const std::uint64_t rows = std::uint64_t{1} << a;
  const double c = static_cast<double>(a + columns.size());
  // The header takes one extra line. Eight rows would allow 300 / 9 = 33.3, so the cap of 24
  // applies; sixteen give 300 / 17, about 17.6.
  const double u = std::min(300.0 / static_cast<double>(rows + 1), 24.0);
  const double v = u * static_cast<double>(rows + 1);
  // Centres the table in a band 300 high that starts at 34, below the note.
  const double y0 = (300.0 - v) / 2.0 + 34.0;
  const double w = std::min(440.0 / c, 72.0);
  const double table_width = c * w;
  const double x0 = (520.0 - table_width) / 2.0;
  const std::string size = " text-anchor=\"middle\" font-size=\"" + font_size(0.72 * u) + "\"";
  draw_note(body, note);
  std::vector<std::string> labels = variables;
  for (const ValueColumn& column : columns) labels.push_back(column.name);
  // Allows about 6.8 units per character, but at least three: a column 72 wide takes 10
  // characters.
  const auto label_chars = static_cast<std::size_t>(std::max(std::floor(w / 6.8), 3.0));
  for (std::size_t i = 0; i < labels.size(); ++i)
    body += text_at("qvp-bt", x0 + (static_cast<double>(i) + 0.5) * w, y0 + 0.72 * u, size, truncate_text(labels[i], label_chars));
  // Left edge of the first value column, where the vertical rule separates inputs from results.
  const double xs = x0 + static_cast<double>(a) * w;
  body += "<line class=\"qvp-g\" x1=\"" + svg_num(xs) + "\" y1=\"" + svg_num(y0) + "\" x2=\"" + svg_num(xs) + "\" y2=\"" +
          svg_num(y0 + v) + "\"/><line class=\"qvp-g\" x1=\"" + svg_num(x0) + "\" y1=\"" + svg_num(y0 + u) + "\" x2=\"" +
          svg_num(x0 + table_width) + "\" y2=\"" + svg_num(y0 + u) + "\"/>";
  for (std::uint64_t r = 0; r < rows; ++r) {
    const double yr = y0 + static_cast<double>(r + 1) * u;
    const std::vector<std::uint8_t> bits = assignment_bits(a, r);
    for (std::size_t k = 0; k < a; ++k)
      body += text_at("qvp-t", x0 + (static_cast<double>(k) + 0.5) * w, yr + 0.72 * u, size, bits[k] ? "1" : "0");
    for (std::size_t j = 0; j < columns.size(); ++j) {
      const double x = xs + static_cast<double>(j) * w;
      // Mixing an optional with nullopt makes a temporary, which the const reference keeps alive
      // until the end of the loop body.
      const auto& value = r < columns[j].values.size() ? columns[j].values[r] : std::nullopt;
      if (value) {
        body += rect_at(value_class(*value), x + 3.0, yr + 1.0, w - 6.0, u - 2.0);
        body += text_at("qvp-bt", x + w / 2.0, yr + 0.72 * u, size, format_sig(*value, 4));
      } else {
        body += text_at("qvp-t", x + w / 2.0, yr + 0.72 * u, size, "-");
      }
    }
    // SVG paints later elements on top, so the ring follows the row's cells to stay visible.
    if (ring && *ring == r) body += rect_at("qvp-k", x0 - 2.0, yr, table_width + 4.0, u);
  }
}

// Lays the same row-indexed values out as a grid, the first half of the variables down the side
// and the rest across the top, both in Gray order.
void draw_karnaugh_cells(std::string& body, const std::vector<std::string>& variables,
                         const std::vector<std::optional<double>>& values, std::optional<std::uint64_t> ring,
                         std::string_view note) {
  // With an odd number the extra variable goes to the columns: five variables give 4 rows by 8
  // columns.
  const std::size_t row_bits = variables.size() / 2;
  const std::size_t column_bits = variables.size() - row_bits;
  const std::uint64_t rows = std::uint64_t{1} << row_bits, columns = std::uint64_t{1} << column_bits;
  // Cells stay square, so the tighter direction decides: five variables give 380 / 8 = 47.5, six
  // give 240 / 8 = 30.
  const double s = std::min({380.0 / static_cast<double>(columns), 240.0 / static_cast<double>(rows), 48.0});
  const double size = std::clamp(0.4 * s, 8.0, 14.0);
  // Centres the grid in a band 380 wide starting at 120, which leaves room on the left for the row
  // names and codes.
  const double x0 = (380.0 - static_cast<double>(columns) * s) / 2.0 + 120.0;
  constexpr double kTop = 74.0;
  draw_note(body, note);
  const std::vector<std::string> row_names(variables.begin(), variables.begin() + static_cast<std::ptrdiff_t>(row_bits));
  const std::vector<std::string> column_names(variables.begin() + static_cast<std::ptrdiff_t>(row_bits), variables.end());
  body += "<text class=\"qvp-l\" x=\"" + svg_num(x0 + static_cast<double>(columns) * s / 2.0) +
          "\" y=\"48\" text-anchor=\"middle\">" + xml_escape(join_texts(column_names, " ")) + "</text>";
  body += "<text class=\"qvp-l\" x=\"" + svg_num(x0 - 40.0) + "\" y=\"68\" text-anchor=\"end\">" +
          xml_escape(join_texts(row_names, " ")) + "</text>";
  for (std::uint64_t i = 0; i < columns; ++i)
    body += "<text class=\"qvp-lt\" x=\"" + svg_num(x0 + (static_cast<double>(i) + 0.5) * s) + "\" y=\"68\" text-anchor=\"middle\">" +
            bit_text(gray_code(i), column_bits) + "</text>";
  const std::string value_size = " text-anchor=\"middle\" font-size=\"" + svg_size(size) + "\"";
  for (std::uint64_t j = 0; j < rows; ++j) {
    const double y = kTop + static_cast<double>(j) * s;
    body += "<text class=\"qvp-lt\" x=\"" + svg_num(x0 - 6.0) + "\" y=\"" + svg_num(y + s / 2.0 + 4.0) + "\" text-anchor=\"end\">" +
            bit_text(gray_code(j), row_bits) + "</text>";
    for (std::uint64_t i = 0; i < columns; ++i) {
      // Turns a grid position back into a row number, with the row variables as the high bits. For
      // five variables, j = 2 and i = 3 have codes 11 and 010, which make 11010, or 26.
      const std::uint64_t assignment = (gray_code(j) << column_bits) | gray_code(i);
      const double x = x0 + static_cast<double>(i) * s;
      const auto& value = assignment < values.size() ? values[assignment] : std::nullopt;
      if (value) {
        body += rect_at(value_class(*value), x, y, s - 2.0, s - 2.0);
        body += text_at("qvp-bt", x + s / 2.0 - 1.0, y + s / 2.0 + 0.35 * size, value_size, format_sig(*value, 4));
      } else {
        // An unknown value still gets a cell, without text, so the grid has no gaps.
        body += rect_at("qvp-f", x, y, s - 2.0, s - 2.0);
      }
      // Reaches 2 units beyond the cell on each side, since cells are drawn 2 smaller than their
      // pitch.
      if (ring && *ring == assignment) body += rect_at("qvp-k", x - 2.0, y - 2.0, s + 2.0, s + 2.0);
    }
  }
}

// Prefers the primary output if it has a truth value or finite number, then the first output that
// has one. The first text that reads as assignments settles the route: if its table cannot be
// built, the formulas are not tried instead.
std::optional<FigureDraft> draw_truth_table(SampleBudget& budget, const FigureContext& context) {
  const ResultOutput* answer = nullptr;
  for (const ResultOutput& o : context.outputs)
    if (o.name == context.primary && truth_value(o.value)) {
      answer = &o;
      break;
    }
  if (!answer)
    for (const ResultOutput& o : context.outputs)
      if (truth_value(o.value)) {
        answer = &o;
        break;
      }
  if (!answer) return std::nullopt;
  const auto texts = text_input_values(context);
  for (const auto& [name, text] : texts)
    if (const auto assignments = parse_truth_assignments(text))
      return assignment_table(budget, context, answer->name, name, text, *assignments);
  // Reached only when no text holds assignments. The formula route picks its answer again, because
  // it needs a yes/no and the choice above may be a number.
  return formula_table(budget, context, texts);
}

}  // namespace qv
