// The shapes of a question's story that call for capabilities its words may not name: shares of groups, chances
// under a condition and without it, payoffs, counts, written formulas.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qv/ask_reading.hpp"

namespace qv::story {

// Two or more payoffs told with a verb of earning or losing, among four numbers or more.
bool tells_payoffs(const Tokens& tokens);
// Three or more shares, at least one said "of" a group.
bool tells_shares_of_groups(const Tokens& tokens);
// An event's chance told with a clause of a condition and with one denying it.
bool tells_chances_with_and_without(const Tokens& tokens);
// Two clauses or more opened by "among" a group, among three chances or more.
bool tells_chances_among_groups(const Tokens& tokens);
// Chances of parts that make up a whole in one sentence, and as many chances in another.
bool tells_a_partition_and_chances_under_it(const Tokens& tokens);
// Priors and likelihoods of several parts told as such.
bool tells_priors_and_likelihoods(const Tokens& tokens);
// A whole count and a larger whole total told after it.
bool tells_a_count(const Tokens& tokens);
// A conditional probability written in notation.
bool writes_a_conditional_probability(const Tokens& tokens);
// A variable's logarithm written as normal: "ln(Y) ~ N(2.1, 0.4²)", "log X is normal".
bool writes_a_normal_logarithm(const Tokens& tokens);
// The kinds of formula the signs of a formula written with letters make, if the question writes one.
std::optional<std::vector<std::string>> formula_of_letters(const Tokens& tokens);

}  // namespace qv::story
