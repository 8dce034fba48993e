// Standard notation in a question, read against one procedure: a distribution written with its parameters
// ("Beta(2, 2)", "A ~ Gamma(shape 3, rate 2)", "N(0, 1)"), probability notation ("P(B|A) = 0.8", "P(A|B)?"),
// counts ("7 successes in 10 trials", "12 of 15", "31/50"), and the order of a stated comparison ("B beats A").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qv/ask_words.hpp"
#include "qv/coerce.hpp"
#include "qv/pack.hpp"

namespace qv {

struct NotationReading {
  std::vector<std::pair<std::string, InputValue>> values;  // (input symbol, value) in the order read
  std::vector<std::size_t> read_tokens;  // the tokens that stated them
  std::optional<std::string> asked;  // an output asked for in probability notation ("P(A|B)?")
  // A result asked in probability notation that the capability does not give ("P(S | defect)?", a posterior, of a
  // capability of the total probability).
  bool asks_another_result = false;
  // Parameters of a distribution of another family than the capability's ("Gamma(3, 2)" to a beta capability):
  // values stated that this capability cannot take.
  std::size_t foreign_values = 0;
  // Values worked out from others rather than read ("alpha_a = 1 + 24 = 25"), to be shown with the reading.
  std::vector<std::string> worked_out;
};

// `taken` holds the inputs already given a value: notation never places a second value on them.
NotationReading read_notation(const Procedure& procedure, const Tokens& tokens, const std::vector<bool>& consumed,
                              const std::vector<std::string>& taken);

// The distributions whose parameters the procedure takes as inputs ("beta" for alpha and beta, "gamma" for
// shape and rate), named as a question writes them.
std::vector<std::string_view> distributions_taken(const Procedure& procedure);

// The group that a comparison puts first ("B" in "B beats A", "P(p_B > p_A)", "A is worse than B" -> "b");
// none when the text states no comparison between two named groups.
std::optional<std::string> comparison_leader(const Tokens& tokens, std::size_t begin, std::size_t end);

// "North's true rate is higher than South's": the number, "1" or "2", of the group the comparison puts first, when
// the two groups go by words of their own, numbered in the order the story first tells each with its values.
std::optional<std::string> named_group_number(const Tokens& tokens);

// Whether a text uses a word or sign of comparison ("beats", "behind", "<"), with or without groups around it.
bool states_comparison(const Tokens& tokens);

// Whether the asked sentence names one of the groups the story tells with their values ("… the road loop: 4 in
// 5,000 hrs. … the chance the road loop is the more dangerous one?").
bool names_a_told_group(const Tokens& tokens);

// Where a text first writes each letter it names a group by ("plant A ... plant B"), in that order.
std::vector<std::size_t> group_letters_first_written(const Tokens& tokens);

// The number, "1" or "2", of a group the question names by a letter: its letters counted in the order it first
// writes them ("plant A ... plant B"), as stated values fill numbered groups. None unless it names exactly two.
std::optional<std::string> numbered_group(const Tokens& tokens, std::string_view letter);

// "averaging 58." or "averaging 58 kg, with …": whether the value at `value` ends its phrase, perhaps with its
// unit. Words after it may make it another quantity ("58 minutes apart", "58 readings each").
bool ends_its_phrase(const Tokens& tokens, std::size_t value);

// Whether the input is the list of a sum's coefficients ("coefficients c_i (default 1)"); a polynomial's, which
// hold its constant, is not.
bool takes_sum_coefficients(const ProcedureInput& input);

}  // namespace qv
