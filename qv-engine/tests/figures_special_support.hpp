// Small capabilities of other kinds of model, for the figures that only such models reach: a verdict over two
// numbers, the roots of a quadratic, a weighted network, a logic rule and a list of votes, a genetic cross,
// a letter cipher and two scores of words. Each computes its answer for real, so every sampled figure shows
// what the capability does.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "figures_test_support.hpp"
#include "qv/figures.hpp"
#include "qv/figures_logic.hpp"
#include "qv/figures_text.hpp"
#include "qv/utf8.hpp"

namespace qv::figures_test {

using json::Value;

// The root figure accepts only objects whose re and im are both numbers, which is the form made
// here.
inline Value complex_value(double re, double im) {
  return Value::object({{"re", Value::number(re)}, {"im", Value::number(im)}});
}

// A rule of "and", "or", "not", brackets, 1/0/true/false and variable names, under one assignment.
class RuleReader {
 public:
  // Splits the text into words and brackets; any other character just ends a word. So "a&b" gives
  // the tokens a and b, and value() then refuses it because b is left over. The map is held by
  // reference and must outlive the reader.
  RuleReader(std::string_view text, const std::map<std::string, bool>& values) : values_(values) {
    std::string word;
    for (char c : text) {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
        word += c;
        continue;
      }
      if (!word.empty()) tokens_.push_back(std::exchange(word, {}));
      if (c == '(' || c == ')') tokens_.emplace_back(1, c);
    }
    if (!word.empty()) tokens_.push_back(word);
  }
  // Gives a value only if the whole text was read. at_ is not rewound, so a reader is good for one
  // call.
  std::optional<bool> value() {
    const auto v = either();
    if (!v || at_ != tokens_.size()) return std::nullopt;
    return v;
  }

 private:
  std::string next_lower() const {
    if (at_ >= tokens_.size()) return {};
    std::string t = tokens_[at_];
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  }
  // The loosest level: either() joins both() by "or", and both() joins single() by "and", so "a or
  // b and c" reads as a or (b and c).
  std::optional<bool> either() {
    auto v = both();
    while (v && next_lower() == "or") {
      ++at_;
      // Read even when v already settles the result; otherwise its tokens would be left over and
      // value() would refuse the rule.
      const auto w = both();
      if (!w) return std::nullopt;
      v = *v || *w;
    }
    return v;
  }
  std::optional<bool> both() {
    auto v = single();
    while (v && next_lower() == "and") {
      ++at_;
      const auto w = single();
      if (!w) return std::nullopt;
      v = *v && *w;
    }
    return v;
  }
  std::optional<bool> single() {
    const std::string t = next_lower();
    if (t.empty()) return std::nullopt;
    // Steps past the token before its kind is known, which is why the lookup at the end reads at_
    // - 1.
    ++at_;
    if (t == "not") {
      // Takes just the next single(), so "not a and b" is (not a) and b.
      const auto v = single();
      return v ? std::optional(!*v) : std::nullopt;
    }
    if (t == "(") {
      const auto v = either();
      if (next_lower() != ")") return std::nullopt;
      ++at_;
      return v;
    }
    if (t == "1" || t == "true") return true;
    if (t == "0" || t == "false") return false;
    // Looks up the spelling as written, not the lower-case copy: A and a are two variables.
    const auto found = values_.find(tokens_[at_ - 1]);
    return found == values_.end() ? std::nullopt : std::optional(found->second);
  }

  std::vector<std::string> tokens_;
  const std::map<std::string, bool>& values_;
  std::size_t at_ = 0;
};

// The set gives sorted names without repeats, and this order fixes which bit of a row each
// variable gets. A rule that does not parse adds none.
inline std::vector<std::string> rule_variables(const std::vector<std::string>& rules) {
  std::set<std::string> names;
  for (const std::string& r : rules)
    if (const auto f = parse_logic_formula(r))
      for (const std::string& v : f->variables) names.insert(v);
  return {names.begin(), names.end()};
}

// The first variable takes the highest bit: over a, b, row 2 (binary 10) is a = 1, b = 0.
inline std::map<std::string, bool> row_values(const std::vector<std::string>& variables, std::uint64_t row) {
  std::map<std::string, bool> values;
  for (std::size_t k = 0; k < variables.size(); ++k) values[variables[k]] = (row >> (variables.size() - 1 - k)) & 1;
  return values;
}

// The first assignment of the rules' variables that makes them all true, when one exists.
inline std::optional<std::map<std::string, bool>> satisfying(const std::vector<std::string>& rules) {
  const std::vector<std::string> variables = rule_variables(rules);
  // With no variables there is still one row, so a rule made of constants is tried too. The rows
  // double with each variable, and the shift needs fewer than 64 of them.
  for (std::uint64_t row = 0; row < (std::uint64_t{1} << variables.size()); ++row) {
    const auto values = row_values(variables, row);
    if (std::all_of(rules.begin(), rules.end(), [&](const std::string& r) { return RuleReader(r, values).value().value_or(false); }))
      return values;
  }
  return std::nullopt;
}

// Characters other than letters are skipped, and a word without letters gives NaN, which the
// dispatcher turns into an invalid input. The word statistics has 3 vowels in 10 letters: 0.3.
inline double share_of_vowels(std::string_view word) {
  std::size_t letters = 0, vowels = 0;
  for (char c : word) {
    if (!std::isalpha(static_cast<unsigned char>(c))) continue;
    ++letters;
    if (std::string_view("aeiouAEIOU").find(c) != std::string_view::npos) ++vowels;
  }
  return letters ? static_cast<double>(vowels) / static_cast<double>(letters) : std::nan("");
}

// Computes the answer for one key. An unknown key leaves outcome as it came; a missing argument,
// or one of another type, throws from args.at or std::get.
inline void special_dispatcher(ProcedureOutcome& outcome, std::string_view key, const ArgMap& args) {
  if (!spend_steps(kStepsPerSolve)) return;  // the work limit: no outcome
  const auto text = [&](const char* name) { return std::string(trim_unicode_space(std::get<std::string>(args.at(name)))); };
  if (key == "decide") {
    const double q = std::get<double>(args.at("quality")), c = std::get<double>(args.at("cost"));
    // Both comparisons are strict, so a quality exactly on a border gives "review", as 3 does
    // against 1.5 x 2.
    const char* verdict = q > 1.5 * c ? "accept" : q < 0.8 * c ? "reject" : "review";
    outcome = ProcedureSolved{{{"margin", Value::number(q - c)}, {"verdict", Value::string(verdict)}}, 0.0};
  } else if (key == "grade") {
    const double points = std::get<double>(args.at("score")) + std::get<double>(args.at("bonus"));
    // One grade for each ten points: 27 gives index 2, a C. The clamp keeps sums below 0 at E and
    // sums from 50 up at A.
    const char* grade[] = {"E", "D", "C", "B", "A"};
    outcome = ProcedureSolved{{{"points", Value::number(points)},
                               {"grade", Value::string(grade[std::clamp(static_cast<int>(points / 10.0), 0, 4)])}},
                              0.0};
  } else if (key == "quadratic") {
    const double b = std::get<double>(args.at("b")), c = std::get<double>(args.at("c"));
    // The roots of x^2 + bx + c. For b = 1, c = 1 disc is -3, so half is 0.866 and the roots are
    // -0.5 + 0.866i and -0.5 - 0.866i.
    const double disc = b * b - 4.0 * c;
    const double half = std::sqrt(std::fabs(disc)) / 2.0;
    const Value r1 = disc >= 0 ? complex_value(-b / 2.0 + half, 0.0) : complex_value(-b / 2.0, half);
    const Value r2 = disc >= 0 ? complex_value(-b / 2.0 - half, 0.0) : complex_value(-b / 2.0, -half);
    // A conjugate pair multiplies to c, so the modulus of each is the square root of c.
    const double modulus = disc >= 0 ? std::max(std::fabs(-b / 2.0 + half), std::fabs(-b / 2.0 - half)) : std::sqrt(std::fabs(c));
    outcome = ProcedureSolved{{{"r1", r1}, {"r2", r2}, {"modulus", Value::number(modulus)}}, 0.0};
  } else if (key == "route") {
    // Keeps the nodes in order of first appearance, which the sorted map would lose.
    std::vector<std::string> nodes;
    std::map<std::string, double> sums;
    for (const GraphEdge& e : std::get<std::vector<GraphEdge>>(args.at("graph")))
      for (const std::string* n : {&e.from, &e.to}) {
        // Must be asked before the next line, which creates the entry.
        if (!sums.count(*n)) nodes.push_back(*n);
        sums[*n] += e.weight.value_or(1.0);
      }
    json::Array per_node;
    std::string best = nodes.front();
    for (const std::string& n : nodes) {
      per_node.push_back(Value::number(sums[n] + 0.5));
      // Strictly greater, so a tie stays with the earlier node: A-B, B-C, C-D gives B, not C.
      if (sums[n] > sums[best]) best = n;
    }
    outcome = ProcedureSolved{{{"best_node", Value::string(best)}, {"weight_sum", Value::array(per_node)}}, 0.0};
  } else if (key == "logic") {
    std::vector<std::string> rules{text("rule")};
    if (args.count("extra")) rules.push_back(text("extra"));
    // One assignment is enough to test that a rule can be read, since the reader goes through all
    // its tokens whatever the values are.
    const auto all_false = row_values(rule_variables(rules), 0);
    for (const std::string& r : rules)
      if (!RuleReader(r, all_false).value()) {
        outcome = ProcedureInvalid{"cannot read the rule " + r};
        return;
      }
    const auto found = satisfying(rules);
    json::Object example;
    if (found)
      for (const auto& [name, v] : *found) example.emplace_back(name, Value::boolean(v));
    outcome = ProcedureSolved{{{"holds", Value::boolean(found.has_value())}, {"example", Value::object(example)}}, 0.0};
  } else if (key == "vote") {
    const std::string ballot = text("ballot");
    const auto votes = parse_truth_assignments(ballot);
    if (!votes) {
      outcome = ProcedureInvalid{"ballot: write the votes as a=1, b=0"};
      return;
    }
    std::size_t yes = 0;
    for (const TruthAssignment& v : *votes) {
      // The offsets index the trimmed ballot, so the string that is cut has to be the one that was
      // parsed.
      std::string value = ballot.substr(v.value_start, v.value_end - v.value_start);
      for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (value == "1" || value == "t" || value == "true") ++yes;
    }
    // A tie does not pass: with 1 yes of 2 votes, 2 > 2 is false.
    outcome = ProcedureSolved{{{"passes", Value::boolean(2 * yes > votes->size())}}, 0.0};
  } else if (key == "cross") {
    const std::string m = text("mother"), f = text("father");
    if (m.size() != f.size() || m.size() % 2) {
      outcome = ProcedureInvalid{"the parents need the same genes"};
      return;
    }
    // Each parent passes a small letter with the share of small letters in its pair.
    double p = 1.0;
    for (std::size_t i = 0; i < m.size(); i += 2) {
      // Gives 0 for AA, 0.5 for Aa and 1 for aa. AaBb with aabb makes (0.5 x 1) x (0.5 x 1) =
      // 0.25.
      const auto small = [](const std::string& g, std::size_t at) {
        return (std::islower(static_cast<unsigned char>(g[at])) ? 0.5 : 0.0) +
               (std::islower(static_cast<unsigned char>(g[at + 1])) ? 0.5 : 0.0);
      };
      p *= small(m, i) * small(f, i);
    }
    outcome = ProcedureSolved{{{"p_recessive", Value::number(p)}}, 0.0};
  } else if (key == "cipher") {
    const std::string plain = text("plain"), k = text("key");
    // Only the first letter of the key counts: c shifts by 2. An empty key leaves the text as it
    // is.
    const int shift = k.empty() ? 0 : std::tolower(static_cast<unsigned char>(k[0])) - 'a';
    std::string coded;
    for (char c : plain) {
      // Wraps at the end of the alphabet: a shift of 2 turns y into a. Other characters are kept,
      // so positions in plain and coded match.
      if (c >= 'a' && c <= 'z') c = static_cast<char>('a' + (c - 'a' + shift + 26) % 26);
      else if (c >= 'A' && c <= 'Z') c = static_cast<char>('A' + (c - 'A' + shift + 26) % 26);
      coded += c;
    }
    outcome = ProcedureSolved{{{"coded", Value::string(coded)}}, 0.0};
  } else if (key == "vowels") {
    const double share = share_of_vowels(text("word"));
    if (std::isnan(share)) {
      outcome = ProcedureInvalid{"word: no letters"};
      return;
    }
    outcome = ProcedureSolved{{{"share", Value::number(share)}}, 0.0};
  } else if (key == "overlap") {
    const std::string a = text("first"), b = text("second");
    const std::set<char> sa(a.begin(), a.end()), sb(b.begin(), b.end());
    // The score is shared characters over all distinct ones: prior has 4, posterior has 7, and
    // those 4 are among them, so 4/7.
    std::set<char> both, either = sa;
    either.insert(sb.begin(), sb.end());
    for (char c : sa)
      if (sb.count(c)) both.insert(c);
    outcome = ProcedureSolved{{{"common", Value::number(static_cast<double>(both.size()) / static_cast<double>(either.size()))}}, 0.0};
  }
}

inline const ModelPack& special_model() {
  // Loaded once, on the first call; the reference stays valid for the rest of the program.
  static const ModelPack model =
      test_fixtures::load_fixture_model("figures/special_kinds_model.json", special_dispatcher);
  return model;
}

}  // namespace qv::figures_test
