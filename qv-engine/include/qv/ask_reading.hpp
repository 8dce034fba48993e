// Reading a question against one procedure capability: which stated values go on which inputs, which output
// is asked for, and which wording the capability cannot account for (each becomes a doubt).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "qv/ask_index.hpp"
#include "qv/ask_words.hpp"
#include "qv/pack.hpp"
#include "qv/solve.hpp"

namespace qv {

struct Reading {
  std::string key;
  RequestInputs inputs;  // in the capability's input order
  std::vector<std::string> needs;
  std::vector<std::string> doubts;  // lower-case sentences without a final period
  std::optional<std::string> target;
  std::uint64_t unread = 0;
  float score = 0.0f;
  float own_score = 0.0f;
  std::uint64_t unaccounted_words = 0;  // words of the question the capability has no place for (each a doubt)
  bool target_named = false;  // the question names the target by its meaning's words, its symbol or notation
  // The question asks for the target outright: by its own words or notation, as the item a "which" question asks
  // for, or chosen by a comparison or by the group the question asks about.
  bool target_outright = false;
  // The question names no result and speaks of no other result of the capability: the target is its primary one.
  bool target_by_default = false;
  // The optional inputs the question names without a value ("the prior probability of H1" with none stated): the
  // answer uses their defaults.
  std::vector<std::string> defaults;
  // Inputs worked out from the stated values rather than read as stated ("alpha_a = 1 + 24 = 25").
  std::vector<std::string> worked_out;
  // Inputs given values that the question's wording implies but no number of it writes: the constant 1 and the
  // powers of "P = V·I" read as a product of powers.
  std::vector<std::string> implied;
  // The capabilities with these inputs whose names the question does not tell from this one, in the order
  // checked, each with its doubt; the first one's doubt is among `doubts`.
  std::vector<std::pair<std::string, std::string>> rival_doubts;
  // The question says a word that nothing of this capability mentions ("product" to a sum), not only a word
  // of its asked phrase.
  bool mentions_a_foreign_word = false;
  // The capabilities the foreign word of the one doubt `foreign_doubt` names ("screening" names Morris screening):
  // the doubt stands only while one of them reads the question's values.
  std::vector<std::string> foreign_word_names;
  std::string foreign_doubt;
  // The question writes a function of the values ("½ m v²") that this capability does not read.
  bool function_unread = false;
  // The question does not say the operation this capability is named after ("the uncertainty of a sum").
  bool operation_unsaid = false;
  // The question says that inputs this capability takes are unknown ("no idea how likely each scenario is").
  bool inputs_said_unknown = false;
  // Values the question tells as seen fill inputs of what is still to come ("9 of our 50 patients got it" as the
  // trials of a prediction).
  bool seen_read_as_to_come = false;
  // The result read is one of a kind the question does not say ("the joint one" to "the posterior
  // probabilities that it came from each machine").
  bool target_unsaid = false;
  // The tokens of negations a step of the reading has read ("6% of divers without the bends" names the others'
  // group): they raise no doubt.
  std::vector<std::size_t> negations_read;
};

inline bool is_complete(const Reading& r) { return r.needs.empty() && r.doubts.empty() && r.unread == 0; }
// The reading found the result the question asks for, not only its capability's primary one by default.
inline bool names_its_target(const Reading& r) { return r.target && !r.target_by_default; }

// Placing stated values: the words describing an input, the weighted words around a value, their score, and
// a one-to-one placement that leaves out any value or input another one rivals within the ratio.
struct ContextWord {
  std::string word;
  float weight;
  int place;  // in text order: -1 just before the value, 1 just after it; unkept words take no place
};
struct Assignment {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (row, column) in the order fixed
  std::vector<std::size_t> free_rows, free_columns;
  // Fixes one free row on one free column.
  void fix(std::size_t row, std::size_t column) {
    pairs.emplace_back(row, column);
    std::erase(free_rows, row);
    std::erase(free_columns, column);
  }
};
using WordWeights = std::unordered_map<std::string, float>;

// An input's words: its meaning's, its symbol's parts, and the words people use for it, a phrase of several
// words kept whole so that it counts only where its words stand together.
WordSet input_words(const ProcedureInput& input);
// The parts of one word's text that are not stop words, spelled, in text order ("pre-test" gives "pre", "test").
std::vector<std::string> kept_parts(std::string_view text);
std::vector<ContextWord> context_words(const Tokens& tokens, std::size_t position, std::size_t span);
// Whether the token at `i` is one of two hypotheses compared ("H1 over H0") or the word comparing them, which
// qualify the name written before them.
bool names_hypotheses(const Tokens& tokens, std::size_t i);
// The words naming a list that spans the tokens first..last; `nearest` keeps, before it, only the phrase next
// to it.
std::vector<ContextWord> list_context_words(const Tokens& tokens, std::size_t first, std::size_t last,
                                           bool nearest);
// How many of the inputs competing for the values hold each word; a word several of them hold counts for each
// as a share of its weight.
using WordShares = std::unordered_map<std::string, int>;
float context_score(const std::vector<ContextWord>& words, const WordSet& set, const WordWeights& weights,
                    const WordShares* shares = nullptr);
WordShares word_shares(const std::vector<const WordSet*>& sets);
Assignment assign_values(const std::vector<std::vector<float>>& table, float ratio);
bool entry_has_word(const std::vector<IndexEntry>& entries, std::size_t entry, std::string_view word);

// The output the question asks for: none when it does not single one out; `named_outright` when the question
// names it by its meaning's phrase or its symbol, or chooses it by the order of a stated comparison.
struct AskedOutput {
  std::optional<std::string> symbol;
  bool named_outright = false;
  // Named by the output's own meaning, symbol or written call, not only by the capability's name.
  bool named_by_its_words = false;
  // The question asks for a result this capability does not give, or cannot tell which of two it gives ("at
  // least 3" where it gives "at most"; "which is better" of two groups); unset when it names no result at all.
  bool not_given = false;
};
AskedOutput find_asked_output(const Procedure& procedure, const Tokens& tokens);
// The outputs besides the primary one that the question says a word of, a word no other output's names hold: a
// question that names no result still speaks of these.
std::vector<const ProcedureOutput*> other_outputs_mentioned(const Procedure& p, const Tokens& tokens);
// Another output differs from the output `symbol` only in the order of its labels (KL(1 || 2) and KL(2 || 1)).
bool has_twin_in_another_order(const Procedure& p, const std::string& symbol);
// The output `symbol` states an order of two things and another output states the other order (P(A > B) and P(B >
// A)).
bool has_mirror(const Procedure& p, const std::string& symbol);
// Another output differs from the primary one only in one of its labels, the opposite case ("lr_positive" and
// "lr_negative"), and the question does not name the two in the plural: the name they share asks for neither.
bool twin_of_the_opposite_case_unsaid(const Procedure& p, const Tokens& tokens);
// When the value at token `value` is what a result of the capability, which works on one value, is taken of ("the
// logit of 0.73", "logit(0.73)", "the log-odds of a 0.73 win probability", but not "a probability of 0.6"): the
// token of the word that names the result.
std::optional<std::size_t> result_taken_of_value(const Procedure& p, const Tokens& tokens, std::size_t value);
// "fraction", "share", "percentage" and the like: words that ask for a part of a whole.
bool is_share_word(std::string_view w);
// Whether `word` names the condition a test is for: a word for one or for its presence ("sick"), the stem of one the
// question says ("fraud" of "fraudulent"), or what the question says is had ("has strep", "carry it").
bool names_the_tested_condition(const Tokens& tokens, std::string_view word);
// The result a question asks for as the part of one test result that is true or false ("what fraction of positives
// are false positives"): nullopt when it does not ask so, nullptr when the capability gives no such result.
std::optional<const ProcedureOutput*> share_of_results_asked(const Procedure& p, const Tokens& tokens);
// The result that gives the most probable of the capability's items, when the question asks "which <item> is most
// likely" of items it may call anything.
const ProcedureOutput* most_probable_item_asked(const Procedure& p, const Tokens& tokens);
// The result that names the chosen item, when a clause asks "which <item>" of items named by no result: nullptr
// when the capability names no chosen item, nothing to say (nullopt) when no clause asks so.
std::optional<const ProcedureOutput*> choice_asked_by_which(const Procedure& p, const Tokens& tokens);
// The result that names the chosen item, when the question asks "which has" the value it names.
const ProcedureOutput* choice_that_has_the_named(const Procedure& p, const Tokens& tokens);
// The result that names the chosen item, when the asked phrase is headed by the noun the question counts its items
// with ("the maximin crop" of "three crops").
const ProcedureOutput* choice_asked_by_the_items_noun(const Procedure& p, const Tokens& tokens);
// The result that is the choice itself, when the question asks whether to act ("Should we …?", "… or not?").
const ProcedureOutput* choice_asked_yes_or_no(const Procedure& p, const Tokens& tokens);
// A bound on a count begins at `at` ("no more than 3", "at least 2") and the procedure has results on one side
// of such a bound, by which the asked output is chosen.
bool count_bound_read_at(const Procedure& procedure, const Tokens& tokens, std::size_t at);
// The symbol of find_asked_output.
std::optional<std::string> read_asked_output(const Procedure& procedure, const Tokens& tokens);
// "Power is the product of a current and a voltage", "Area = length × width": `name` is the question's own name for an
// arithmetic result.
bool names_an_operation(const Tokens& tokens, const std::string& name);
// "length × width", "mass divided by volume", "voltage over current", "V/I" from token `k`: one named quantity
// multiplied or divided by another, and the noun of that operation ("product", "quotient"). "Crashes per day" counts
// each day's crashes and names no operation.
std::optional<std::string> operation_of_named(const Tokens& tokens, std::size_t k);
// "Area = length × width", "density is mass divided by volume" from token `i`: the name and the operation's noun.
std::optional<std::pair<std::string, std::string>> name_given_to_an_operation(const Tokens& tokens, std::size_t i);
// Where the question speaks again of a name it gave to a product or a quotient, the name is read as the operation's
// noun: "the uncertainty of the density" asks what "the uncertainty of the quotient" asks.
Tokens with_formula_names_read(const Tokens& tokens);
// "before June 10": a day beside a month's name, read as a word.
Tokens with_dates_as_words(const Tokens& tokens);
// "the uncertainty of a divided by b": an operation of two named quantities said right after "of" is named by its
// noun, as "the uncertainty of the quotient a/b" names it.
Tokens with_operations_named(const Tokens& tokens);
// "u1 = 0.12 (ν1 = 4), u2 = 0.08 (ν2 = 9)": values given to numbered letters one by one, read as the lists
// "u_i = (0.12, 0.08)" and "ν_i = (4, 9)". A capability's own input symbols ("mean1", "a2") stay as written.
Tokens with_numbered_values_listed(const Tokens& tokens, const WordSet& input_symbols);
// "x1 = 15.3, u(x1) = 0.4": a value's uncertainty told right after it by a call on its name, written as "x1 = 15.3
// ± 0.4".
Tokens with_named_uncertainties_paired(const Tokens& tokens);
// "u(x) = 0.3", "u(a) 0.2" written from token `k`: the token of the value; the quantity's name is token k + 2.
std::optional<std::size_t> uncertainty_call_at(const Tokens& tokens, std::size_t k);
// "H1: μ ~ N(10, τ²) with τ = 1": a letter the question gives a value, written among a distribution's parameters,
// is read as that value.
Tokens with_symbol_values_in_calls(const Tokens& tokens);
// "version a …, version b …", "banner a … banner b": a lower-case "a" after a noun said again with "b" is the
// group's letter.
Tokens with_group_letters_read(const Tokens& tokens);
// "Ward 4 had 12 pressure injuries …, Ward 6 had 7 … Is Ward 4's rate higher than Ward 6's?": two groups a story
// names by one noun and two whole numbers, in a question that compares them, are groups A and B in the order told.
Tokens with_numbered_groups_lettered(const Tokens& tokens);
// "V is normal with mean 230 and sd 2, I is normal with mean 5 …": two variables stated normal, named by other
// capitals than X and Y, are X and Y in the order the question first states them.
Tokens with_normal_variables_lettered(const Tokens& tokens);
// "λ_night ~ Gamma(22, 30), λ_day ~ Gamma(18, 30). P(λ_day > λ_night)?": one letter given distributions under two
// subscripts of its own, compared by a sign, names two groups, lettered A and B in the order written.
Tokens with_subscript_groups_lettered(const Tokens& tokens);
// "it would leave us $3,000 out of pocket": an amount a phrase after it says is lost reads as "lose $3,000".
Tokens with_losses_said_after_read(const Tokens& tokens);
// "P(M2) = P(M3) = 0.25": two quantities set equal to one value read as "P(M2) = 0.25, P(M3) = 0.25".
Tokens with_chained_equalities_split(const Tokens& tokens);
// "if it clears, waiting costs nothing": one action's amounts told each after the state it is earned in read as
// "waiting costs nothing if it clears".
Tokens with_states_told_first_moved_after(const Tokens& tokens);
// "where hours studied x1 is normal …, what fraction of the variance comes from hours studied on its own?": in the
// asked sentence, the words the story names a numbered variable by stand for its symbol.
Tokens with_variable_names_read(const Tokens& tokens);
// "RT = 450 ms with u(RT) = 20 ms; u(ln RT)?": the one quantity named by a word, given a value and an uncertainty
// written as a call, is the variable x.
Tokens with_the_measured_quantity_read_as_x(const Tokens& tokens);
// "growth factor 1.05 ± 0.01, … so 1.05^10": a measured value written again raised to a power is x raised to it.
Tokens with_powers_of_measured_values_read(const Tokens& tokens);
// "Control (A) … the tutorial variant (B) …; is the tutorial better than control?": in the asked sentence, a word
// the story says of one of two lettered groups only, around its letter, stands for that letter.
Tokens with_group_aliases_read(const Tokens& tokens);

// The reading of all the question's tokens against one procedure; its score is left for the caller.
Reading read_against_capability(const ModelPack& model, const CapabilityIndex& index, const Procedure& procedure,
                                const Tokens& tokens);

}  // namespace qv
