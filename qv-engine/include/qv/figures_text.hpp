// The recurring pieces of figure texts: values written short, outputs as "name = value", texts cut to a width,
// phrases fitted into sentences, and the numbers read out of entered input texts. Nothing here fails: a value
// that cannot be used gives none.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/figures.hpp"

namespace qv {

// "&", "<", ">" and the double quote as entities; the apostrophe stays.
std::string xml_escape(std::string_view text);

// At most `max_chars` characters: a longer text keeps its first max_chars - 3, less trailing white space, and "...".
std::string truncate_text(std::string_view text, std::size_t max_chars);
// At most `max_chars` characters: a longer text keeps its words up to the last blank that leaves room for "…"
// (a bracket opened and not closed in them, and a trailing comma, go too), then "…".
std::string shorten_at_word(std::string_view text, std::size_t max_chars);
// At most `max_chars` characters: a longer text is ".." and its last max_chars - 2 characters.
std::string keep_text_end(std::string_view text, std::size_t max_chars);

std::optional<std::string> value_text(const InputValue& value);
// A yes/no (booleans) or a short text of 1 to 48 characters.
std::optional<std::string> choice_text(const json::Value& value);
std::optional<std::vector<double>> finite_numbers(const json::Array& items);
// A list of 1 to 40 rows of finite numbers.
std::optional<std::vector<std::vector<double>>> matrix_from_json(const json::Value& value);
std::optional<std::pair<double, double>> complex_from_json(const json::Value& value);
std::string complex_text(double re, double im);
std::optional<std::string> output_caption(const ResultOutput& output);
std::optional<std::pair<double, std::string>> split_number_unit(std::string_view text);
// False for an axis whose whole number names a node of a network input (a plain number or vector input).
bool axis_allowed(const std::vector<std::string>& nodes, const std::vector<InputInfo>& inputs, const SampleAxis& axis);

std::string capitalize_first(std::string_view text);
std::string lowercase_first_char(char32_t first, std::string_view rest);
std::string lowercase_first_word(std::string_view text);
std::string strip_parenthetical(std::string_view text);
// An input's meaning as a short phrase: without its bracketed remarks and its bounds ("prior Beta alpha (> 0)"
// gives "prior Beta alpha"); brackets that belong to a formula ("P(B|A_i)") stay.
std::string input_phrase(std::string_view meaning);
// The phrase for one entry of a list input, counted from 1, naming what the entry stands for where the meaning
// says it: "likelihood of the data under each hypothesis" and 2 give "likelihood of the data under hypothesis 2",
// "observed counts, one per unit interval" and 3 give "observed counts, unit interval 3"; otherwise ", entry 2".
std::string entry_phrase(std::string_view meaning, std::size_t entry);
// The same for one cell of a matrix input: "payoff matrix: one row per action, one column per state" at row 2,
// column 1 gives "payoff matrix, action 2, state 1".
std::string cell_phrase(std::string_view meaning, std::size_t row, std::size_t column);
// Written notation as the figures draw it: the matrix name "Sigma" as "Σ", a transpose "^T" as "ᵀ" and the
// powers "^2", "^3", "^4" and "^n" as superscripts ("A Sigma A^T" reads "A Σ Aᵀ").
std::string drawn_notation(std::string_view text);
// A quantity's description as a figure's title names it: a remark in brackets at its end goes, and so does what
// follows its first comma when the words before it name the quantity ("positive predictive value, P(condition |
// positive)" gives "positive predictive value"); the notation is drawn. Only a phrase still longer than
// `max_chars` is cut, at a word, with "…".
std::string title_phrase(std::string_view description, std::size_t max_chars);
// "The computed posterior mean"; "The Bayes factor, as computed".
std::string quantity_phrase(std::string_view quantity);

// The words for one output (or entry of a list output) on an axis or in a legend, with its unit.
std::string output_label(const std::vector<ResultOutput>& outputs, const OutputPick& pick);
// The longest a title's name of a quantity and of an input may be before it is cut: whole names, as long as
// the ones the model's outputs and inputs have.
inline constexpr std::size_t kTitleQuantityChars = 72;
inline constexpr std::size_t kTitleInputChars = 64;
// The words a figure's title names one output (or entry of a list output) by: its meaning (its title, where the
// meaning leans on another output) as `title_phrase` gives it, or its name; without its unit.
std::string output_title(const std::vector<ResultOutput>& outputs, const OutputPick& pick);
// The meaning of the output of that name, or the name.
std::string output_label(const std::vector<ResultOutput>& outputs, std::string_view name);
// "p" for a whole output, "p[3]" for its third entry.
std::string output_ref_name(const OutputPick& pick);
std::optional<std::string> output_category(const std::vector<ResultOutput>& outputs,
                                           const std::optional<std::string>& name);

// "label: value" (4 significant digits) or "label: no answer", for positions [from, to).
std::vector<std::string> choice_value_texts(const std::vector<std::string>& labels,
                                            const std::vector<std::optional<double>>& values, std::size_t from,
                                            std::size_t to);

// An empty unit or "1": a plain number, shown without a unit.
bool unit_is_plain(std::string_view unit);
std::vector<char32_t> code_points(std::string_view text);

std::string join_texts(const std::vector<std::string>& items, std::string_view separator);

}  // namespace qv
