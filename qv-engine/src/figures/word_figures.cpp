/*
 * Draws figures for text inputs. The letter shift chart compares an input with an output already
 * in the context and solves nothing, while the prefix figures solve the request again with
 * shortened texts and follow the first picked output. One suitable text gives a line plot over the
 * prefix length, and two give a heat map of prefix pairs. In both, the value for the full input is
 * taken from the context, so the figure agrees with the answer shown and spends no sample on it.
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

// The description in draw_letter_shifts spells this limit out as "first 40 letters", so the two
// must change together.
constexpr std::size_t kMaxShiftBars = 40;
constexpr std::size_t kMaxLetters = 400;
constexpr std::size_t kMaxPrefixPoints = 40;
// Applies to rows and columns alike, so a heat map has at most 10 x 10 cells.
constexpr std::size_t kMaxPrefixSide = 10;

// Drops everything but ASCII letters, so that blanks and punctuation don't shift the pairing of
// input and output letters.
std::string ascii_letters(std::string_view text) {
  std::string out;
  for (char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += c;
  return out;
}

// Gives 0 to 25 with the case ignored: 'c' and 'C' both give 2. The argument must be an ASCII
// letter.
int alphabet_place(char c) { return c >= 'a' ? c - 'a' : c - 'A'; }

// Below 0xAA only ASCII letters and the space pass, so digits and ASCII punctuation rule a text
// out; the Unicode lookup is made only from 0xAA up.
bool is_word_character(char32_t cp) {
  return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || cp == U' ' || (cp >= 0xAA && is_unicode_alpha(cp));
}

// Counts code points and not bytes, so a multi-byte character is never cut in half. A count beyond
// the end gives the whole text.
std::string first_chars(const std::vector<char32_t>& chars, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < chars.size(); ++i) utf8_append(out, chars[i]);
  return out;
}

// Empty both when the solve gives no answer and when the picked output has no number; callers
// treat the two alike.
std::optional<double> pick_with(SampleBudget& budget, const OutputPick& pick, const RequestInputs& inputs) {
  const auto answer = sample_solve(budget, inputs);
  if (!answer) return std::nullopt;
  return output_number(result_outputs(*budget.model, budget.key, *answer), pick);
}

std::optional<FigureDraft> growing_prefix_plot(SampleBudget& budget, const FigureContext& context, const std::string& name,
                                               const std::string& text) {
  const OutputPick& pick = context.picks.front();
  const std::optional<double> base = output_number(context.outputs, pick);
  const std::vector<char32_t> chars = code_points(text);
  const std::size_t n = chars.size();
  std::vector<PlotPoint> points;
  std::vector<double> numbers;
  // Each position costs at most one solve, so the number of positions is capped by the samples
  // left. A text of 5 letters with 40 samples left is tried at lengths 1 to 5, with four solves,
  // as the last length uses base.
  for (std::size_t length : spread_positions(n, std::min<std::size_t>(samples_left(budget), kMaxPrefixPoints))) {
    const std::optional<double> y =
        length == n ? base : pick_with(budget, pick, inputs_with_text(context.request_inputs, name, first_chars(chars, length)));
    // A prefix without a number is left out of the plot and does not end it.
    if (!y) continue;
    points.emplace_back(std::pair{static_cast<double>(length), *y});
    numbers.push_back(*y);
  }
  // Needs three points or more, and base itself, which is dereferenced below for the marked point.
  if (points.size() <= 2 || !base) return std::nullopt;
  const auto [lo, hi] = std::minmax_element(numbers.begin(), numbers.end());
  // Refuses a flat line, judged relative to the size of the values: 2 and 2 + 1e-13 differ by less
  // than 2e-12 and count as equal. If all values are 0 the test is 0 > 0, which refuses as well.
  if (!(*hi - *lo > 1e-12 * std::max(std::fabs(*lo), std::fabs(*hi)))) return std::nullopt;
  const std::string label = output_label(context.outputs, pick);
  FigureDraft draft;
  draft.body = draw_plot_frame({PlotSeries{"", points}}, {}, 1.0, static_cast<double>(n), "Length of the prefix of " + name,
                               label, std::pair{static_cast<double>(n), *base}, "your full input", context.reading, true,
                               false);
  draft.title = truncate_text(strip_parenthetical(label), 50) + " for growing prefixes of " + name;
  draft.description = lowercase_first_word(strip_parenthetical(label)) + " for the first 1, 2, ... letters of " + name +
                      "; the last point is your full input (" + output_ref_name(pick) + " = " + format_sig(*base, 4) + ").";
  return draft;
}

std::optional<FigureDraft> prefix_grid(SampleBudget& budget, const FigureContext& context,
                                       const std::pair<std::string, std::string>& first,
                                       const std::pair<std::string, std::string>& second) {
  // The largest square grid the samples can pay for: 30 samples left give k = 5 and up to 25
  // cells. Fewer than 9 give no figure.
  const auto k = static_cast<std::size_t>(std::floor(std::sqrt(static_cast<double>(samples_left(budget)))));
  if (k <= 2) return std::nullopt;
  const OutputPick& pick = context.picks.front();
  const std::vector<char32_t> row_chars = code_points(first.second), column_chars = code_points(second.second);
  // A text shorter than k gives one row or column per letter, so the grid need not be square.
  const std::vector<std::size_t> rows = spread_positions(row_chars.size(), std::min(k, kMaxPrefixSide));
  const std::vector<std::size_t> columns = spread_positions(column_chars.size(), std::min(k, kMaxPrefixSide));
  std::vector<std::vector<std::optional<double>>> cells;
  std::size_t filled = 0;
  for (std::size_t r : rows) {
    cells.emplace_back();
    for (std::size_t c : columns) {
      std::optional<double> v;
      // spread_positions ends at the full length, so this holds for the bottom-right cell, the one
      // the description calls the full input.
      if (r == row_chars.size() && c == column_chars.size()) {
        v = output_number(context.outputs, pick);
      } else {
        const RequestInputs inputs = inputs_with_text(inputs_with_text(context.request_inputs, first.first, first_chars(row_chars, r)),
                                                      second.first, first_chars(column_chars, c));
        v = pick_with(budget, pick, inputs);
      }
      if (v) ++filled;
      // A missing value is stored as an empty cell, which keeps each row the same length and in
      // step with its labels.
      cells.back().push_back(v);
    }
  }
  if (filled <= 3) return std::nullopt;
  const std::string label = strip_parenthetical(output_label(context.outputs, pick));
  FigureDraft draft;
  draft.body = draw_heat_map(cells, prefix_labels(rows, row_chars), prefix_labels(columns, column_chars), context.reading);
  draft.title = truncate_text(label, 50) + " for the prefixes of " + first.first + " and " + second.first;
  draft.description = "Each cell: " + lowercase_first_word(label) + " for the first letters of " + first.first +
                      " (row, its last letters shown) and of " + second.first +
                      " (column); the bottom-right cell is your full input.";
  return draft;
}

}  // namespace

// Collects text inputs of 3 to 400 characters made up only of letters and spaces, in request
// order, and stops once at_most are found. Length is measured in code points.
std::vector<std::pair<std::string, std::string>> letter_text_inputs(const FigureContext& context, std::size_t at_most) {
  std::vector<std::pair<std::string, std::string>> found;
  for (const auto& [name, value] : context.request_inputs) {
    if (found.size() == at_most) break;
    const InputInfo* info = find_input_info(context, name);
    if (!info) continue;
    const auto text = value_text(value);
    if (!text || info->type != "text") continue;
    const std::vector<char32_t> chars = code_points(*text);
    if (chars.size() < 3 || chars.size() > kMaxLetters || !std::all_of(chars.begin(), chars.end(), is_word_character))
      continue;
    found.emplace_back(name, *text);
  }
  return found;
}

// Gives rising prefix lengths, counted from 1 and ending at n, with no repeats: all of them when k
// allows, otherwise k spread evenly. k below 2 gives just n, and n = 0 gives an empty list.
std::vector<std::size_t> spread_positions(std::size_t n, std::size_t k) {
  std::vector<std::size_t> positions;
  if (k >= n) {
    for (std::size_t p = 1; p <= n; ++p) positions.push_back(p);
  } else if (k < 2) {
    positions.push_back(n);
  } else {
    for (std::size_t i = 0; i < k; ++i) {
      // The division rounds down, yet the last step lands exactly on n: n = 8 and k = 4 give 1, 3,
      // 5, 8.
      const std::size_t p = i * (n - 1) / (k - 1) + 1;
      if (positions.empty() || positions.back() != p) positions.push_back(p);
    }
  }
  return positions;
}

std::vector<std::string> prefix_labels(const std::vector<std::size_t>& positions, const std::vector<char32_t>& chars) {
  std::vector<std::string> labels;
  // The end is kept because prefixes of one text share their beginning and would otherwise look
  // alike.
  for (std::size_t p : positions) labels.push_back(keep_text_end(first_chars(chars, p), 6));
  return labels;
}

// Uses the first text input and string output with equally many ASCII letters, from 2 to 400, and
// pairs them by position. Equal length is the only link tested between the two.
std::optional<FigureDraft> draw_letter_shifts(const FigureContext& context) {
  for (const auto& [name, value] : context.request_inputs) {
    const InputInfo* info = find_input_info(context, name);
    const auto text = value_text(value);
    if (!info || info->type != "text" || !text) continue;
    const std::string in = ascii_letters(*text);
    for (const ResultOutput& o : context.outputs) {
      if (!o.value.is_string()) continue;
      const std::string out = ascii_letters(o.value.as_string());
      if (out.size() != in.size() || in.size() < 2 || in.size() > kMaxLetters) continue;
      std::vector<std::string> labels;
      std::vector<std::optional<double>> shifts;
      for (std::size_t i = 0; i < std::min(in.size(), kMaxShiftBars); ++i) {
        labels.push_back(std::string{in[i], out[i]});
        // Adding 26 keeps the difference from going negative, since % in C++ keeps the sign: y to
        // b is 1 - 24 + 26 = 3, and a to d is 29 % 26 = 3.
        shifts.push_back(static_cast<double>((alphabet_place(out[i]) - alphabet_place(in[i]) + 26) % 26));
      }
      FigureDraft draft;
      draft.body = draw_bars(labels, {BarSeries{"", shifts}}, {}, "Letter (in, out)", "Shift in the alphabet", context.reading);
      draft.title = "How far each letter of " + name + " moves";
      draft.description = "For each letter of " + name + " and the same position of " + o.name +
                          ": how many places along the alphabet (A to Z, wrapping round) it moved" +
                          (in.size() > kMaxShiftBars ? " (first 40 letters)" : "") + ".";
      return draft;
    }
  }
  return std::nullopt;
}

std::optional<FigureDraft> draw_prefix_figures(SampleBudget& budget, const FigureContext& context) {
  // Both prefix figures read picks.front() without a test of their own, so an empty list has to be
  // turned away here.
  if (context.picks.empty() || context.picks.front().index) return std::nullopt;
  // At most two texts are asked for, so a third suitable one is ignored and still gives the heat
  // map.
  const auto texts = letter_text_inputs(context, 2);
  if (texts.size() == 1) return growing_prefix_plot(budget, context, texts[0].first, texts[0].second);
  if (texts.size() == 2) return prefix_grid(budget, context, texts[0], texts[1]);
  return std::nullopt;
}

}  // namespace qv
