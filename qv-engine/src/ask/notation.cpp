// Standard notation read against one procedure. Each reading is exact about its shape (a distribution call
// with the right number of parameters, a probability term that maps onto the procedure's own events, a count
// with its connector), so that what it places is what the question states; anything else is left to the
// placing by words.
#include "qv/ask_notation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "py/py_str_case.hpp"
#include "qv/ask_values.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

bool is_symbol(const Tokens& t, std::size_t i, std::string_view raw) {
  return i < t.size() && t[i].kind == TokenKind::Symbol && t[i].raw == raw;
}
bool is_word(const Tokens& t, std::size_t i, std::string_view text) {
  return i < t.size() && t[i].kind == TokenKind::Word && t[i].text == text;
}
bool is_whole(double x) { return std::isfinite(x) && std::floor(x) == x && std::fabs(x) < 9.2e18; }

bool ends_sentence(const Token& t) {
  return t.kind == TokenKind::Symbol && (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";");
}

std::vector<std::string> split_at(std::string_view text, char sep) {
  std::vector<std::string> parts;
  for (;;) {
    std::size_t at = text.find(sep);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// An input symbol read as (qualifier, base, group): "alpha_a" is (-, alpha, a), "shape1" is (-, shape, 1),
// "prior_sd" is (prior, sd, -), "future_trials" is (future, trials, -).
struct InputRole {
  std::string qualifier, base, group;
};

InputRole role_of(std::string_view symbol) {
  std::vector<std::string> parts = split_at(python_lower(symbol), '_');
  InputRole role;
  const std::string& last = parts.back();
  const bool digits = !last.empty() && std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (parts.size() >= 2 && (last.size() == 1 || digits)) {
    role.group = last;
    parts.pop_back();
  } else if (parts.size() == 1) {
    std::size_t cut = last.find_last_not_of("0123456789");
    if (cut != std::string::npos && cut + 1 < last.size()) {
      role.group = last.substr(cut + 1);
      parts.back() = last.substr(0, cut + 1);
    }
  }
  role.base = parts.back();
  parts.pop_back();
  for (const std::string& p : parts) role.qualifier += (role.qualifier.empty() ? "" : "_") + p;
  return role;
}

// The name of a group as written: "B", "B's", "p_B", "2".
std::optional<std::string> group_name(const Token& t) {
  if (t.kind == TokenKind::Number)
    return is_whole(t.value) && t.value >= 0 && t.value <= 9 ? std::optional(t.text) : std::nullopt;
  if (t.kind != TokenKind::Word) return std::nullopt;
  std::string raw = t.raw;
  const bool possessive = raw.ends_with("'s");
  if (possessive) raw.resize(raw.size() - 2);
  const std::size_t at = raw.rfind('_');
  const bool subscript = at != std::string::npos;
  if (subscript) raw = raw.substr(at + 1);
  if (raw.size() != 1) return std::nullopt;
  const char c = raw[0];
  // A lone lower-case "a" is the article.
  if (c == 'a' && !possessive && !subscript) return std::nullopt;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
    return std::string(1, static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  return std::nullopt;
}

// ---- distributions written with their parameters ----

enum class Family { Beta, Gamma, Normal, Dirichlet };

struct FamilyInfo {
  Family family;
  std::size_t parameters;  // 0: any number of them, read as one list
  std::array<std::string_view, 2> input_bases;
};

std::optional<FamilyInfo> family_of(std::string_view word) {
  if (word == "beta") return FamilyInfo{Family::Beta, 2, {"alpha", "beta"}};
  if (word == "gamma") return FamilyInfo{Family::Gamma, 2, {"shape", "rate"}};
  if (word == "n" || word == "normal" || word == "gaussian") return FamilyInfo{Family::Normal, 2, {"mean", "sd"}};
  if (word == "dirichlet" || word == "dir") return FamilyInfo{Family::Dirichlet, 0, {"alpha", ""}};
  return std::nullopt;
}

constexpr std::array<std::string_view, 4> kFamilyNames = {"beta", "gamma", "normal", "dirichlet"};

// The position of a parameter written by name inside the call.
std::optional<std::size_t> parameter_named(Family f, std::string_view name) {
  static constexpr std::array<std::string_view, 2> kBeta0 = {"alpha", "a"}, kBeta1 = {"beta", "b"};
  static constexpr std::array<std::string_view, 3> kShape = {"shape", "alpha", "k"}, kRate = {"rate", "beta", "b"};
  static constexpr std::array<std::string_view, 3> kMean = {"mean", "mu", "m"}, kSd = {"sd", "sigma", "s"};
  const std::string spelled = spell_symbol(name);
  switch (f) {
    case Family::Beta: return in(kBeta0, spelled) ? 0 : in(kBeta1, spelled) ? std::optional<std::size_t>(1) : std::nullopt;
    case Family::Gamma: return in(kShape, spelled) ? 0 : in(kRate, spelled) ? std::optional<std::size_t>(1) : std::nullopt;
    case Family::Normal: return in(kMean, spelled) ? 0 : in(kSd, spelled) ? std::optional<std::size_t>(1) : std::nullopt;
    case Family::Dirichlet: return std::nullopt;
  }
  return std::nullopt;
}

struct Call {
  FamilyInfo info;
  std::vector<double> values;  // in parameter order
  std::size_t last;  // the token that closes it
};

// "Beta(2, 2)", "Beta(alpha = 2, beta = 3)", "Gamma(shape 3, rate 2)", "N(500, 3²)", "Dirichlet(1, 1, 1)".
std::optional<Call> call_at(const Tokens& t, std::size_t i) {
  if (t[i].kind != TokenKind::Word) return std::nullopt;
  std::optional<FamilyInfo> info = family_of(t[i].text);
  if (!info || i + 1 >= t.size()) return std::nullopt;
  // A lone "n" is a distribution only when the bracket follows it directly.
  if (t[i].text == "n" && t[i + 1].space_before) return std::nullopt;
  Call call{*info, {}, i + 1};
  const std::size_t wanted = info->parameters;
  if (t[i + 1].kind == TokenKind::List && t[i + 1].raw.starts_with('(')) {
    std::optional<json::Value> list = parse_list_value(t[i + 1].raw);
    if (!list) return std::nullopt;
    for (const json::Value& v : list->items()) {
      if (!v.is_number()) return std::nullopt;
      call.values.push_back(*json_finite_number(v));
    }
  } else if (is_symbol(t, i + 1, "(")) {
    std::vector<std::optional<double>> slots(std::max<std::size_t>(wanted, 1));
    std::size_t position = 0;
    std::size_t k = i + 2;
    for (;;) {
      std::optional<std::size_t> named;
      if (k < t.size() && t[k].kind == TokenKind::Word) {
        named = parameter_named(info->family, t[k].text);
        if (!named) return std::nullopt;
        ++k;
        if (is_symbol(t, k, "=") || is_symbol(t, k, ":")) ++k;
      }
      if (k >= t.size() || t[k].kind != TokenKind::Number) return std::nullopt;
      const std::size_t slot = named.value_or(position);
      const double x = t[k++].value;
      // A normal's spread written as a variance, "3²", states its standard deviation 3.
      const bool squared = is_symbol(t, k, "²") || (is_symbol(t, k, "^") && k + 1 < t.size() && t[k + 1].text == "2");
      if (squared && !(info->family == Family::Normal && slot == 1)) return std::nullopt;
      k += squared ? (t[k].raw == "^" ? 2 : 1) : 0;
      if (info->family == Family::Dirichlet) {
        call.values.push_back(x);
      } else {
        if (slot >= slots.size() || slots[slot]) return std::nullopt;
        slots[slot] = x;
      }
      ++position;
      if (is_symbol(t, k, ",")) {
        ++k;
        continue;
      }
      if (!is_symbol(t, k, ")")) return std::nullopt;
      call.last = k;
      break;
    }
    if (info->family != Family::Dirichlet) {
      for (const std::optional<double>& s : slots) {
        if (!s) return std::nullopt;
        call.values.push_back(*s);
      }
    }
  } else {
    return std::nullopt;
  }
  if (wanted == 0 ? call.values.size() < 2 : call.values.size() != wanted) return std::nullopt;
  return call;
}

class NotationSteps {
 public:
  NotationSteps(const Procedure& p, const Tokens& t, const std::vector<bool>& consumed,
                const std::vector<std::string>& taken)
      : p_(p), t_(t), used_(consumed), taken_(taken) {
    for (const ProcedureInput& in : p.inputs) roles_.push_back(role_of(in.symbol));
  }

  // The families whose parameters are inputs of the procedure, by the word that names them.
  std::vector<std::string_view> families_taken() const {
    std::vector<std::string_view> out;
    for (std::string_view name : kFamilyNames)
      if (!groups_of(*family_of(name)).empty()) out.push_back(name);
    return out;
  }

  NotationReading run() {
    for (std::size_t i = 0; i < t_.size(); ++i)
      if (!used_[i])
        if (std::optional<Call> call = call_at(t_, i)) place_call(i, *call);
    sampling_spreads();
    repeated_labels();
    group_labels();
    probability_terms();
    indexed_probabilities();
    count_aliases();
    counts();
    odds_ratios();
    ranges();
    sample_means();
    hypotheses();
    uncertainty_pairs();
    named_uncertainties();
    half_widths();
    powers();
    outcome_chances();
    return std::move(out_);
  }

 private:
  bool free(std::size_t input) const {
    const std::string& s = p_.inputs[input].symbol;
    return std::find(taken_.begin(), taken_.end(), s) == taken_.end();
  }
  void give(std::size_t input, InputValue v) {
    out_.values.emplace_back(p_.inputs[input].symbol, std::move(v));
    taken_.push_back(p_.inputs[input].symbol);
  }
  void use(std::size_t from, std::size_t to) {
    for (std::size_t k = from; k <= to; ++k) {
      used_[k] = true;
      out_.read_tokens.push_back(k);
    }
  }
  // Cheap tests of the question first: the steps below read the inputs' meanings only when it may matter.
  bool writes(std::string_view raw) const {
    return std::any_of(t_.begin(), t_.end(), [&](const Token& t) { return t.raw == raw || t.text == raw; });
  }
  bool numeric(const ProcedureInput& in) const {
    return in.type.empty() || in.type == "number" || in.type == "integer";
  }
  InputValue number_for(const ProcedureInput& in, double x) const {
    if (in.type == "integer" && is_whole(x)) return InputValue{static_cast<std::int64_t>(x)};
    return InputValue{x};
  }

  // The input holding parameter `k` of the family in `group`.
  std::optional<std::size_t> parameter_input(const FamilyInfo& f, std::size_t k, const std::string& group) const {
    for (std::size_t j = 0; j < roles_.size(); ++j) {
      const InputRole& r = roles_[j];
      const ProcedureInput& in = p_.inputs[j];
      // A hyperparameter marked 0 belongs to another family's prior ("alpha0" of an inverse gamma).
      if (r.base != f.input_bases[k] || r.group != group || r.group == "0") continue;
      if (!r.qualifier.empty() && r.qualifier != "prior") continue;
      if (f.family == Family::Dirichlet ? in.type != "vector" : !numeric(in)) continue;
      return j;
    }
    return std::nullopt;
  }

  std::vector<std::string> groups_of(const FamilyInfo& f) const {
    std::vector<std::string> groups;
    for (std::size_t j = 0; j < roles_.size(); ++j)
      if (roles_[j].base == f.input_bases[0] && std::find(groups.begin(), groups.end(), roles_[j].group) == groups.end())
        if (parameter_input(f, 0, roles_[j].group)) groups.push_back(roles_[j].group);
    return groups;
  }

  // The group named just before the call ("A ~ Beta(...)", "B's posterior is Beta(...)").
  std::optional<std::string> group_before(std::size_t i, const std::vector<std::string>& groups) const {
    for (std::size_t k = i, seen = 0; k-- > 0 && seen < 6; ++seen) {
      const Token& tok = t_[k];
      if (ends_sentence(tok) || tok.kind == TokenKind::List) break;
      std::optional<std::string> g = group_name(tok);
      if (g && std::find(groups.begin(), groups.end(), *g) != groups.end()) return g;
      if (tok.kind == TokenKind::Number) break;
    }
    return std::nullopt;
  }

  bool takes_another_family(const FamilyInfo& f) const {
    return std::any_of(kFamilyNames.begin(), kFamilyNames.end(), [&](std::string_view name) {
      const std::optional<FamilyInfo> other = family_of(name);
      return other->family != f.family && !groups_of(*other).empty();
    });
  }

  void place_call(std::size_t i, const Call& call) {
    const FamilyInfo& f = call.info;
    const std::vector<std::string> groups = groups_of(f);
    if (groups.empty() && takes_another_family(f)) {
      // "Gamma(alpha = 3, beta = 2)" read against a beta capability: its parameters are no values of it.
      out_.foreign_values += call.values.size();
      return use(i + 1, call.last);
    }
    if (groups.empty()) return place_centred_call(i, call);
    const std::size_t count = f.family == Family::Dirichlet ? 1 : f.parameters;
    auto group_free = [&](const std::string& g) {
      for (std::size_t k = 0; k < count; ++k) {
        std::optional<std::size_t> j = parameter_input(f, k, g);
        if (!j || !free(*j)) return false;
      }
      return true;
    };
    std::optional<std::string> group = groups.size() == 1 ? std::optional(groups.front()) : group_before(i, groups);
    if (!group)
      for (const std::string& g : groups)
        if (group_free(g)) {
          group = g;
          break;
        }
    if (!group || !group_free(*group)) return;
    if (f.family == Family::Dirichlet) {
      json::Value list = json::Value::array();
      for (double x : call.values) list.push_back(json::Value::number(x));
      give(*parameter_input(f, 0, *group), InputValue{std::move(list)});
    } else {
      for (std::size_t k = 0; k < count; ++k) {
        const std::size_t j = *parameter_input(f, k, *group);
        give(j, number_for(p_.inputs[j], call.values[k]));
      }
    }
    use(i + 1, call.last);
  }

  // "H0: mu = 0 against mu ~ N(0, 0.5²)": a normal prior whose centre no input holds is centred where the
  // capability fixes it (the null value). Its spread is read when its centre is written elsewhere in the question
  // too, so that no stated value is dropped; a centre written only here stays a value this reading cannot place.
  void place_centred_call(std::size_t i, const Call& call) {
    if (call.info.family != Family::Normal) return;
    const std::optional<std::size_t> sd = parameter_input(call.info, 1, "");
    if (!sd || !free(*sd)) return;
    const bool restated = std::any_of(t_.begin(), t_.end(), [&](const Token& tok) {
      const std::size_t k = static_cast<std::size_t>(&tok - t_.data());
      return (k < i || k > call.last) && tok.kind == TokenKind::Number && tok.value == call.values[0];
    });
    if (!restated) return;
    give(*sd, number_for(p_.inputs[*sd], call.values[1]));
    use(i + 1, call.last);
  }

  // "y_i | μ ~ N(μ, 1²)": a normal centred on the unknown mean, written as its letter, is how each observation
  // spreads around it; its spread is the known sigma of the observations.
  void sampling_spreads() {
    std::optional<std::size_t> sigma;
    for (std::size_t j = 0; j < roles_.size(); ++j)
      if (roles_[j].base == "sigma" && roles_[j].qualifier.empty() && roles_[j].group.empty() &&
          numeric(p_.inputs[j]) && free(j))
        sigma = j;
    if (!sigma) return;
    for (std::size_t i = 0; i + 5 < t_.size(); ++i) {
      const std::optional<FamilyInfo> f = t_[i].kind == TokenKind::Word ? family_of(t_[i].text) : std::nullopt;
      if (!f || f->family != Family::Normal || used_[i] || t_[i + 1].space_before || !is_symbol(t_, i + 1, "("))
        continue;
      if (t_[i + 2].kind != TokenKind::Word || !is_symbol(t_, i + 3, ",") || t_[i + 4].kind != TokenKind::Number)
        continue;
      std::size_t k = i + 5;
      if (is_symbol(t_, k, "²")) ++k;
      else if (is_symbol(t_, k, "^") && k + 1 < t_.size() && t_[k + 1].text == "2") k += 2;
      if (!is_symbol(t_, k, ")")) continue;
      give(*sigma, number_for(p_.inputs[*sigma], t_[i + 4].value));
      return use(i, k);
    }
  }

  // "rate 2", "group 1": a digit after a word names one of the groups the inputs come in, not a value. A digit
  // after an input's own word that is followed by another input's word and value ("x2 normal (mean 1, sd 0.5)")
  // is one of a run of values, each after its word.
  void group_labels() {
    std::vector<std::string> groups;
    WordSet bases;
    for (const InputRole& r : roles_) {
      if (r.group.empty() || r.group.find_first_not_of("0123456789") != std::string::npos) continue;
      if (std::find(groups.begin(), groups.end(), r.group) == groups.end()) groups.push_back(r.group);
      bases.insert(r.base);
    }
    if (groups.size() < 2) return;
    static constexpr std::array<std::string_view, 6> kGroupWords = {"group", "variant", "arm", "version", "model", "sample"};
    for (std::size_t k = 1; k < t_.size(); ++k) {
      if (used_[k] || t_[k].kind != TokenKind::Number || t_[k - 1].kind != TokenKind::Word) continue;
      if (std::find(groups.begin(), groups.end(), t_[k].raw) == groups.end()) continue;
      const std::string word = spell_symbol(t_[k - 1].text);
      const std::string next = k + 2 < t_.size() ? spell_symbol(t_[k + 2].text) : std::string();
      const bool in_run_of_values = (is_symbol(t_, k + 1, ",") || is_word(t_, k + 1, "and")) && k + 3 < t_.size() &&
                                    t_[k + 2].kind == TokenKind::Word && t_[k + 3].kind == TokenKind::Number &&
                                    next != word && bases.contains(next);
      if ((bases.contains(word) && !in_run_of_values) || in(kGroupWords, word)) use(k, k);
    }
  }

  // ---- probability notation ----

  struct Event {
    std::string event, given;
    bool negated = false;  // the condition is the complement
    bool complement = false;  // the event is the complement: P(not A|B)
    bool operator==(const Event&) const = default;
  };

  static std::optional<Event> event_of_symbol(std::string_view symbol) {
    std::vector<std::string> parts = split_at(python_lower(symbol), '_');
    const bool complement = parts.size() > 2 && parts[0] == "p" && parts[1] == "not";
    if (complement) parts.erase(parts.begin() + 1);
    if (parts.size() < 2 || parts[0] != "p" || parts[1] == "not") return std::nullopt;
    Event e{parts[1], "", false, complement};
    std::size_t k = 2;
    if (k < parts.size()) {
      if (parts[k++] != "given" || k >= parts.size()) return std::nullopt;
      if (parts[k] == "not") {
        e.negated = true;
        ++k;
      }
      if (k + 1 != parts.size()) return std::nullopt;
      e.given = parts[k];
    }
    return e;
  }

  struct Term {
    Event e;
    std::optional<double> value;
    std::size_t first, last;
  };

  static bool is_negation(const Tokens& t, std::size_t k) {
    return is_word(t, k, "not") || is_symbol(t, k, "~") || is_symbol(t, k, "¬");
  }

  // "complement of P(A|B)", "the complement of the posterior P(A|B)": "complement of" with at most a few words
  // naming the quantity between it and the term.
  static bool complement_said_before(const Tokens& t, std::size_t i) {
    constexpr std::size_t kNamingWords = 3;
    std::size_t k = i;
    for (std::size_t seen = 0; k > 0 && seen < kNamingWords && t[k - 1].kind == TokenKind::Word && t[k - 1].text != "of";
         ++seen)
      --k;
    return k >= 2 && is_word(t, k - 1, "of") && is_word(t, k - 2, "complement");
  }

  // "P(A) = 0.3", "P(B | not A) = 5%", "P(B|~A)", "P(B|A')", and an asked "P(A|B)", "P(not A|B)" or
  // "1 - P(A|B)".
  std::optional<Term> term_at(std::size_t i) const {
    if (!(is_word(t_, i, "p") || is_word(t_, i, "pr")) || !is_symbol(t_, i + 1, "(") || t_[i + 1].space_before)
      return std::nullopt;
    std::size_t k = i + 2;
    const bool complement = is_negation(t_, k);
    if (complement) ++k;
    if (k >= t_.size() || t_[k].kind != TokenKind::Word) return std::nullopt;
    Term term{{t_[k++].text, "", false, complement}, std::nullopt, i, 0};
    if (is_symbol(t_, k, "'")) {
      term.e.complement = !term.e.complement;
      ++k;
    }
    // "P(B given A)" is how many write the bar.
    if (is_symbol(t_, k, "|") || is_word(t_, k, "given")) {
      ++k;
      if (is_negation(t_, k)) {
        term.e.negated = true;
        ++k;
      }
      if (k >= t_.size() || t_[k].kind != TokenKind::Word) return std::nullopt;
      term.e.given = t_[k++].text;
      if (is_symbol(t_, k, "'")) {
        term.e.negated = !term.e.negated;
        ++k;
      }
    }
    if (!is_symbol(t_, k, ")")) return std::nullopt;
    term.last = k++;
    // "1 - P(A|B)" asks for the complement's probability.
    if (i >= 2 && is_symbol(t_, i - 1, "-") && t_[i - 2].kind == TokenKind::Number && t_[i - 2].value == 1.0) {
      term.e.complement = !term.e.complement;
      term.first = i - 2;
    }
    // So does "the complement of (the posterior) P(A|B)".
    if (complement_said_before(t_, i)) term.e.complement = !term.e.complement;
    if (is_symbol(t_, k, "=") || is_word(t_, k, "is")) {
      ++k;
      if (k < t_.size() && t_[k].kind == TokenKind::Number && !used_[k]) {
        const bool pct = is_symbol(t_, k + 1, "%");
        term.value = t_[k].value / (pct ? 100.0 : 1.0);
        term.last = k + (pct ? 1 : 0);
      }
    }
    return term;
  }

  // An event named by a capital letter, as probability notation names it: "A", not the article "a".
  bool is_event_letter(std::size_t k) const {
    return k < t_.size() && t_[k].kind == TokenKind::Word && t_[k].raw.size() == 1 && t_[k].raw[0] >= 'A' &&
           t_[k].raw[0] <= 'Z';
  }

  // "the probability that A is false once B is observed", "how likely is A given B", "the chance of not A if B
  // occurs": a conditional probability said in words, which asks for the term "P(not A|B)" or "P(A|B)". The
  // event follows "that" or "of" (or "is" after "likely" or "probable"), and the condition is a letter after
  // "given", "once", "if", "when" or "after".
  std::optional<Term> spoken_term_at(std::size_t i) const {
    constexpr std::array<std::string_view, 4> kChanceWords = {"probability", "chance", "likely", "probable"};
    constexpr std::array<std::string_view, 5> kGivenWords = {"given", "once", "if", "when", "after"};
    constexpr std::size_t kReach = 4;
    if (!(is_word(t_, i, "that") || is_word(t_, i, "of") || is_word(t_, i, "is"))) return std::nullopt;
    bool chance_said = false;
    for (std::size_t back = 1; back <= kReach && back <= i && !chance_said; ++back)
      chance_said = t_[i - back].kind == TokenKind::Word && in(kChanceWords, t_[i - back].text);
    if (!chance_said) return std::nullopt;
    std::size_t k = i + 1;
    const bool negated_before = is_word(t_, k, "not");
    if (negated_before) ++k;
    if (!is_event_letter(k)) return std::nullopt;
    Term term{{t_[k++].text, "", false, negated_before}, std::nullopt, i, 0};
    // "A is true", "A holds", "A is false", "A is not true", "A does not hold".
    if (is_word(t_, k, "is") || is_word(t_, k, "does") || is_word(t_, k, "did")) {
      const bool verb_negated = is_word(t_, k + 1, "not");
      const std::size_t said = k + 1 + (verb_negated ? 1 : 0);
      const bool truth = is_word(t_, said, "true") || is_word(t_, said, "hold") || is_word(t_, said, "occur") ||
                         is_word(t_, said, "happen");
      const bool falsity = !verb_negated && is_word(t_, said, "false");
      if (!truth && !falsity) return std::nullopt;
      term.e.complement = term.e.complement != (verb_negated || falsity);
      k = said + 1;
    } else if (is_word(t_, k, "holds") || is_word(t_, k, "occurs") || is_word(t_, k, "happens")) {
      ++k;
    }
    if (k >= t_.size() || t_[k].kind != TokenKind::Word || !in(kGivenWords, t_[k].text) || !is_event_letter(k + 1))
      return std::nullopt;
    term.e.given = t_[k + 1].text;
    if (term.e.given == term.e.event) return std::nullopt;
    // "if B does not occur", "when B fails to occur", "given B is absent": the condition is B's complement,
    // which the capability's results are not given.
    const std::size_t after = k + 2;
    const bool denied = is_word(t_, after, "fails") || is_word(t_, after, "doesn't") || is_word(t_, after, "isn't") ||
                        ((is_word(t_, after, "does") || is_word(t_, after, "did") || is_word(t_, after, "is")) &&
                         (is_word(t_, after + 1, "not") || is_word(t_, after + 1, "absent") ||
                          is_word(t_, after + 1, "false")));
    if (denied) return std::nullopt;
    // "given B and C", "given B or C": a condition of two events is none of the capability's.
    const std::size_t joined = k + 2;
    const bool joins = is_word(t_, joined, "and") || is_word(t_, joined, "or") || is_symbol(t_, joined, ",");
    if (joins && (is_event_letter(joined + 1) || is_word(t_, joined + 1, "not"))) return std::nullopt;
    term.last = k + 1;
    return term;
  }

  void probability_terms() {
    std::vector<std::pair<Event, std::size_t>> inputs;  // (event, input position)
    std::vector<std::pair<Event, std::string>> outputs;
    std::vector<std::string> letters;
    auto note_letter = [&](const std::string& l) {
      if (!l.empty() && std::find(letters.begin(), letters.end(), l) == letters.end()) letters.push_back(l);
    };
    for (std::size_t j = 0; j < p_.inputs.size(); ++j)
      if (std::optional<Event> e = event_of_symbol(p_.inputs[j].symbol)) {
        inputs.emplace_back(*e, j);
        note_letter(e->event);
        note_letter(e->given);
      }
    if (inputs.empty()) return;
    for (const ProcedureOutput& out : p_.outputs)
      if (std::optional<Event> e = event_of_symbol(out.symbol)) outputs.emplace_back(*e, out.symbol);
    std::vector<Term> terms;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < t_.size(); ++i) {
      if (used_[i]) continue;
      std::optional<Term> term = term_at(i);
      if (!term) term = spoken_term_at(i);
      if (!term) continue;
      for (const std::string& n : {term->e.event, term->e.given})
        if (!n.empty() && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
      terms.push_back(std::move(*term));
      i = terms.back().last;
    }
    if (terms.empty() || names.size() > letters.size() || letters.size() > 4) return;
    // The question may call the events anything (H and E): try each way of naming the procedure's events
    // by the question's and keep the one that reads the most terms.
    std::vector<std::string> best_map;
    std::size_t best = 0;
    std::vector<std::string> order = letters;
    std::sort(order.begin(), order.end());
    do {
      std::vector<std::string> map(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(names.size()));
      std::size_t score = 0;
      for (const Term& term : terms)
        if (named_by(term, names, map, inputs) || (!term.value && named_by(term, names, map, outputs))) ++score;
      const bool same_names = map == names;
      if (score > best || (score == best && score > 0 && same_names)) {
        best = score;
        best_map = map;
      }
    } while (std::next_permutation(order.begin(), order.end()));
    if (best == 0) return;
    for (const Term& term : terms) {
      if (term.value) {
        std::optional<std::size_t> j = named_by(term, names, best_map, inputs);
        // "P(A) = 0.5" where the events' naming makes P(A) a result: a stated value this capability cannot
        // take, which no other input may take in its place.
        if (!j && named_by(term, names, best_map, outputs)) {
          ++out_.foreign_values;
          use(term.first, term.last);
        }
        if (!j || !free(*j)) continue;
        give(*j, InputValue{*term.value});
        use(term.first, term.last);
      } else if (std::optional<std::string> o = named_by(term, names, best_map, outputs)) {
        out_.asked = *o;
        use(term.first, term.last);
      }
    }
  }

  static std::optional<Event> renamed(const Term& term, const std::vector<std::string>& names,
                                      const std::vector<std::string>& map) {
    auto rename = [&](const std::string& n) -> std::string {
      if (n.empty()) return n;
      return map[static_cast<std::size_t>(std::find(names.begin(), names.end(), n) - names.begin())];
    };
    return Event{rename(term.e.event), rename(term.e.given), term.e.negated, term.e.complement};
  }
  // What the term names among `named` (events with what each stands for) once its events are renamed.
  template <class Named>
  static std::optional<Named> named_by(const Term& term, const std::vector<std::string>& names,
                                       const std::vector<std::string>& map,
                                       const std::vector<std::pair<Event, Named>>& named) {
    std::optional<Event> e = renamed(term, names, map);
    for (const auto& [ev, what] : named)
      if (ev == *e) return what;
    return std::nullopt;
  }

  // ---- odds written as "4 to 1" ----

  void odds_ratios() {
    std::optional<std::size_t> odds;
    for (std::size_t j = 0; j < roles_.size(); ++j)
      if (roles_[j].base == "odds" && roles_[j].qualifier.empty() && numeric(p_.inputs[j]) && free(j)) odds = j;
    if (!odds) return;
    for (std::size_t k = 0; k + 2 < t_.size(); ++k) {
      if (used_[k] || t_[k].kind != TokenKind::Number || !is_word(t_, k + 1, "to")) continue;
      if (t_[k + 2].kind != TokenKind::Number || used_[k + 2] || !(t_[k + 2].value > 0)) continue;
      // "4 to 1 against" and "the odds against the horse are 9 to 1" state the odds of the other outcome;
      // "the odds of A winning against B" are A's.
      bool against = is_word(t_, k + 3, "against");
      constexpr std::size_t kClauseWords = 12;
      for (std::size_t back = 2; back <= kClauseWords && back <= k && t_[k - back + 1].kind == TokenKind::Word;
           ++back)
        against = against || (t_[k - back + 1].text == "against" && t_[k - back].text == "odds");
      const double ratio = against ? t_[k + 2].value / t_[k].value : t_[k].value / t_[k + 2].value;
      if (!std::isfinite(ratio)) continue;
      give(*odds, InputValue{ratio});
      use(k, k + 2);
      return;
    }
  }

  // ---- "x̄ = 14": the sample mean ----

  void sample_means() {
    std::optional<std::size_t> mean;
    for (std::size_t j = 0; j < p_.inputs.size(); ++j)
      if (python_lower(p_.inputs[j].symbol) == "sample_mean" && free(j)) mean = j;
    if (!mean) return;
    for (std::size_t k = 0; k + 2 < t_.size(); ++k) {
      if (used_[k] || t_[k].kind != TokenKind::Word) continue;
      const bool macron = t_[k].text == "x" && is_symbol(t_, k + 1, "\u0304") && !t_[k + 1].space_before;
      const bool written = t_[k].text == "x\u0304" || t_[k].text == "xbar" || t_[k].text == "x_bar";
      const std::size_t eq = k + (macron ? 2 : 1);
      if (!(macron || written) || !is_symbol(t_, eq, "=") || eq + 1 >= t_.size()) continue;
      if (t_[eq + 1].kind != TokenKind::Number || used_[eq + 1]) continue;
      give(*mean, number_for(p_.inputs[*mean], t_[eq + 1].value));
      use(k, eq + 1);
      return;
    }
    counted_average(*mean);
  }

  // "the last 20 days averaged 210", "8 measurements averaging 54": a count of things that average a value is the
  // sample size, whatever the things are called, and the value is their mean.
  void counted_average(std::size_t mean) {
    std::optional<std::size_t> size;
    for (std::size_t j = 0; j < p_.inputs.size(); ++j)
      if (python_lower(p_.inputs[j].symbol) == "n" && free(j)) size = j;
    if (!size) return;
    for (std::size_t k = 0; k + 3 < t_.size(); ++k) {
      const Token& count = t_[k];
      if (used_[k] || count.kind != TokenKind::Number || !is_whole(count.value) || count.value < 1) continue;
      if (is_symbol(t_, k + 1, "%") || t_[k + 1].kind != TokenKind::Word || is_stop_word(t_[k + 1].text)) continue;
      if (t_[k + 2].text != "averaged" && t_[k + 2].text != "averaging") continue;
      if (t_[k + 3].kind != TokenKind::Number || used_[k + 3] || !ends_its_phrase(t_, k + 3)) continue;
      give(*size, number_for(p_.inputs[*size], count.value));
      give(mean, number_for(p_.inputs[mean], t_[k + 3].value));
      use(k, k);
      use(k + 3, k + 3);
      return;
    }
  }

  // ---- "H0: p = 0.5", "H1: θ = 0.7": the values of the hypotheses ----

  void hypotheses() {
    for (std::size_t k = 0; k + 4 < t_.size(); ++k) {
      if (used_[k] || t_[k].kind != TokenKind::Word || (t_[k].text != "h0" && t_[k].text != "h1")) continue;
      if (!is_symbol(t_, k + 1, ":") || t_[k + 2].kind != TokenKind::Word || !is_symbol(t_, k + 3, "=")) continue;
      if (t_[k + 4].kind != TokenKind::Number || used_[k + 4]) continue;
      const std::string group = t_[k].text.substr(1);
      const std::string named = spell_symbol(t_[k + 2].text);
      // The input of that hypothesis: the one named as written ("mu" of mu0), else the only one it has.
      std::vector<std::size_t> candidates;
      std::optional<std::size_t> by_name;
      for (std::size_t j = 0; j < roles_.size(); ++j) {
        if (roles_[j].group != group || !roles_[j].qualifier.empty() || !numeric(p_.inputs[j])) continue;
        candidates.push_back(j);
        if (roles_[j].base == named) by_name = j;
      }
      std::optional<std::size_t> input = by_name;
      if (!input && candidates.size() == 1) input = candidates.front();
      if (!input || !free(*input)) continue;
      give(*input, number_for(p_.inputs[*input], t_[k + 4].value));
      use(k + 2, k + 4);
    }
  }

  // ---- a range written "between 2 and 5", "from 0 to 3" or "over [0, 3]" ----

  struct StatedRange {
    double lower, upper;
    std::size_t first, last;  // the tokens that state it
  };

  // The range that starts at token `k`: "between 2 and 5", "from 0 to 3", or two numbers in brackets after
  // "in", "on", "over", "within" or "between" ("points in [0, 3]").
  std::optional<StatedRange> range_at(std::size_t k) const {
    const bool between = is_word(t_, k, "between") && is_word(t_, k + 2, "and");
    const bool from_to = is_word(t_, k, "from") && is_word(t_, k + 2, "to");
    if (between || from_to) {
      if (k + 3 >= t_.size() || used_[k + 1] || used_[k + 3]) return std::nullopt;
      if (t_[k + 1].kind != TokenKind::Number || t_[k + 3].kind != TokenKind::Number) return std::nullopt;
      return StatedRange{t_[k + 1].value, t_[k + 3].value, k + 1, k + 3};
    }
    constexpr std::array<std::string_view, 5> kRangeWords = {"in", "on", "over", "within", "between"};
    const std::size_t b = k + 1;
    if (t_[k].kind != TokenKind::Word || !in(kRangeWords, t_[k].text) || b >= t_.size() || used_[b] ||
        t_[b].kind != TokenKind::List)
      return std::nullopt;
    std::optional<json::Value> ends = parse_list_value(t_[b].raw);
    if (!ends || list_depth(*ends) != 1 || ends->items().size() != 2) return std::nullopt;
    auto lower = json_finite_number(ends->items()[0]);
    auto upper = json_finite_number(ends->items()[1]);
    if (!lower || !upper) return std::nullopt;
    return StatedRange{*lower, *upper, b, b};
  }

  void ranges() {
    std::optional<std::size_t> lower, upper;
    for (std::size_t j = 0; j < roles_.size(); ++j) {
      if (!roles_[j].qualifier.empty() || !roles_[j].group.empty() || !numeric(p_.inputs[j]) || !free(j)) continue;
      if (roles_[j].base == "lower") lower = j;
      if (roles_[j].base == "upper") upper = j;
    }
    if (!lower || !upper) return;
    std::optional<StatedRange> placed;
    for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
      std::optional<StatedRange> range = range_at(k);
      if (!range || !(range->lower < range->upper)) continue;
      // "points in [0, 3] ... the integral from 0 to 3": the same range said again is read with the first; a
      // different one stays unread, and doubts the reading.
      if (placed && (range->lower != placed->lower || range->upper != placed->upper)) continue;
      if (!placed) {
        give(*lower, number_for(p_.inputs[*lower], range->lower));
        give(*upper, number_for(p_.inputs[*upper], range->upper));
        placed = range;
      }
      use(range->first, range->first);
      if (range->last != range->first) use(range->last, range->last);
    }
  }

  // ---- outcomes with their chances ----

  struct Chance {
    std::size_t first, last;
    double outcome, probability;
  };

  // The probability stated at `k` ("0.4", "30%"), with the token that ends it.
  std::optional<std::pair<double, std::size_t>> probability_at(std::size_t k) const {
    if (k >= t_.size() || used_[k] || t_[k].kind != TokenKind::Number) return std::nullopt;
    const bool pct = is_symbol(t_, k + 1, "%");
    const double p = t_[k].value / (pct ? 100.0 : 1.0);
    if (!(p >= 0 && p <= 1)) return std::nullopt;
    return std::pair{p, k + (pct ? 1 : 0)};
  }

  // "2500 with probability 0.4", "10000 with a 30% chance", "loses 500 with probability 0.6", "1000 w.p. 0.5".
  std::optional<Chance> chance_at(std::size_t i) const {
    const bool abbreviated = is_word(t_, i + 1, "w") && is_symbol(t_, i + 2, ".") && is_word(t_, i + 3, "p") &&
                             is_symbol(t_, i + 4, ".");
    if (used_[i] || t_[i].kind != TokenKind::Number || !(is_word(t_, i + 1, "with") || abbreviated))
      return std::nullopt;
    static constexpr std::array<std::string_view, 3> kLoss = {"lose", "loses", "losing"};
    const bool loss = i > 0 && t_[i - 1].kind == TokenKind::Word && in(kLoss, t_[i - 1].text);
    Chance c{i, i, loss ? -t_[i].value : t_[i].value, 0.0};
    std::size_t k = abbreviated ? i + 5 : i + 2;
    if (is_word(t_, k, "a") || is_word(t_, k, "an")) ++k;
    const bool named_first = abbreviated || is_word(t_, k, "probability") || is_word(t_, k, "chance");
    if (named_first && !abbreviated) ++k;
    std::optional<std::pair<double, std::size_t>> p = probability_at(k);
    if (!p) return std::nullopt;
    c.probability = p->first;
    c.last = p->second;
    if (!named_first) {
      if (!is_word(t_, c.last + 1, "chance") && !is_word(t_, c.last + 1, "probability")) return std::nullopt;
      ++c.last;
    }
    return c;
  }

  // "pays 10000 with a 30% chance, 2000 with a 50% chance and -4000 with a 20% chance" fill the outcomes and
  // their probabilities, as does "20000 or 80000 with equal probability"; chances that do not add up to one
  // are not a full lottery and stay unread here.
  void outcome_chances() {
    if (!writes("with") && !writes("w")) return;
    std::optional<std::size_t> outcomes, probabilities;
    for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
      if (p_.inputs[j].type != "vector") continue;
      const std::vector<std::string> words = text_words(p_.inputs[j].meaning);
      const bool chances = std::find(words.begin(), words.end(), "probability") != words.end();
      std::optional<std::size_t>& slot = chances ? probabilities : outcomes;
      if (slot) return;
      slot = j;
    }
    if (!outcomes || !probabilities || !free(*outcomes) || !free(*probabilities)) return;
    std::vector<Chance> run;
    for (std::size_t i = 0; i < t_.size() && run.empty(); ++i) {
      for (std::size_t k = i; k < t_.size();) {
        // "pays 2500 with probability 0.4 and loses 500 with probability 0.6": a verb may lead each outcome.
        if (!run.empty() && t_[k].kind == TokenKind::Word) ++k;
        std::optional<Chance> c = chance_at(k);
        if (!c) break;
        run.push_back(*c);
        k = c->last + 1;
        if (is_symbol(t_, k, ",")) ++k;
        if (is_word(t_, k, "and")) ++k;
      }
      if (run.size() < 2) run.clear();
    }
    if (run.empty()) run = equal_chances();
    double total = 0;
    for (const Chance& c : run) total += c.probability;
    if (run.size() < 2 || std::fabs(total - 1.0) > 1e-9) return;
    json::Value values = json::Value::array(), chances = json::Value::array();
    for (const Chance& c : run) {
      values.push_back(json::Value::number(c.outcome));
      chances.push_back(json::Value::number(c.probability));
      use(c.first, c.last);
    }
    give(*outcomes, InputValue{std::move(values)});
    give(*probabilities, InputValue{std::move(chances)});
  }

  // "20000 or 80000 with equal probability", "400 or 100 with probability 0.5 each".
  std::vector<Chance> equal_chances() const {
    for (std::size_t i = 0; i < t_.size(); ++i) {
      std::vector<std::size_t> values;
      std::size_t k = i;
      while (k < t_.size() && !used_[k] && t_[k].kind == TokenKind::Number) {
        values.push_back(k++);
        if (is_symbol(t_, k, ",")) ++k;
        if (is_word(t_, k, "or")) ++k;
      }
      if (values.size() < 2 || !is_word(t_, values.back() + 1, "with")) continue;
      const double share = 1.0 / static_cast<double>(values.size());
      std::size_t last = values.back() + 2;
      bool equal = false;
      if (is_word(t_, last, "equal") && (is_word(t_, last + 1, "probability") || is_word(t_, last + 1, "chance"))) {
        equal = true;
        ++last;
      } else if (is_word(t_, last, "probability") && is_word(t_, last + 2, "each")) {
        std::optional<std::pair<double, std::size_t>> p = probability_at(last + 1);
        equal = p && p->second + 1 == last + 2 && std::fabs(p->first - share) < 1e-9;
        last += 2;
      }
      if (!equal) continue;
      // "(0.5 each)" says the same again.
      if (is_symbol(t_, last + 1, "(") && is_word(t_, last + 3, "each") && is_symbol(t_, last + 4, ")"))
        if (std::optional<std::pair<double, std::size_t>> p = probability_at(last + 2);
            p && p->second == last + 2 && std::fabs(p->first - share) < 1e-9)
          last += 4;
      std::vector<Chance> run;
      for (std::size_t v : values) run.push_back({v, v, t_[v].value, share});
      run.back().last = last;
      return run;
    }
    return {};
  }

  // ---- one label for the same parameter of several groups ----

  // The value labelled by the word at `k` ("mean 4", "sd of 0.5", "standard deviation 2", "rate = 3"), if `base`.
  std::optional<std::size_t> labelled_value(std::size_t k, std::string_view base) const {
    std::size_t at = k + 1;
    if (base == "sd" && is_word(t_, k, "standard") && is_word(t_, k + 1, "deviation")) {
      ++at;
    } else if (t_[k].kind != TokenKind::Word || spell_symbol(t_[k].text) != base) {
      return std::nullopt;
    }
    if (is_word(t_, at, "of") || is_word(t_, at, "is") || is_symbol(t_, at, "=") || is_symbol(t_, at, ":")) ++at;
    if (at >= t_.size() || used_[at] || t_[at].kind != TokenKind::Number || is_symbol(t_, at + 1, "%")) return std::nullopt;
    // "rate 2 ~ Gamma(8, 4)" names a group.
    if (is_symbol(t_, at + 1, "~")) return std::nullopt;
    return at;
  }

  // The group a stretch of words before token `k` names ("plant B's", "x2", "the second"), as an order.
  std::optional<int> group_order_before(std::size_t k) const {
    static constexpr std::array<std::string_view, 4> kOrdinals = {"first", "second", "third", "fourth"};
    for (std::size_t i = k, seen = 0; i-- > 0 && seen < 8; ++seen) {
      const Token& tok = t_[i];
      if (ends_sentence(tok)) break;
      if (tok.kind != TokenKind::Word) continue;
      for (std::size_t o = 0; o < kOrdinals.size(); ++o)
        if (tok.text == kOrdinals[o]) return static_cast<int>(o);
      if (tok.text == "other") return 1;
      const char last = tok.text.back();
      if (tok.text.size() == 2 && last >= '1' && last <= '9') return last - '1';  // "x1", "N2"
      if (std::optional<std::string> g = group_name(tok); g && g->size() == 1 && (*g)[0] >= 'a' && (*g)[0] <= 'z')
        return (*g)[0] - 'a';
    }
    return std::nullopt;
  }

  // "one has mean 4 and sd 0.5, the other has mean 2 and sd 0.3": when a parameter's label is written once
  // per group, the values go to the groups in the order written, unless the groups named say otherwise.
  void repeated_labels() {
    std::vector<std::string> bases;
    for (std::size_t j = 0; j < roles_.size(); ++j)
      if (!roles_[j].group.empty() && roles_[j].qualifier.empty() &&
          std::find(bases.begin(), bases.end(), roles_[j].base) == bases.end())
        bases.push_back(roles_[j].base);
    for (const std::string& base : bases) {
      std::vector<std::size_t> inputs;
      for (std::size_t j = 0; j < roles_.size(); ++j)
        if (roles_[j].base == base && !roles_[j].group.empty() && roles_[j].qualifier.empty() && numeric(p_.inputs[j]))
          inputs.push_back(j);
      if (inputs.size() < 2 || !std::all_of(inputs.begin(), inputs.end(), [&](std::size_t j) { return free(j); }))
        continue;
      // A group 0 is the null or the prior ("p0" against "p1"): the order written does not say which value is it
      // ("the Bayes factor for p = 0.7 against p = 0.5" writes the alternative first).
      if (std::any_of(inputs.begin(), inputs.end(), [&](std::size_t j) { return roles_[j].group == "0"; })) continue;
      std::vector<std::size_t> values;
      for (std::size_t k = 0; k < t_.size(); ++k)
        if (std::optional<std::size_t> v = labelled_value(k, base)) values.push_back(*v);
      // "X and Y, both normal with mean 1 and sd 1": one value said of every group.
      if (values.size() == 1 && said_of_all(values.front())) values.assign(inputs.size(), values.front());
      if (values.size() != inputs.size() || !named_in_order(values)) continue;
      for (std::size_t g = 0; g < inputs.size(); ++g) {
        give(inputs[g], number_for(p_.inputs[inputs[g]], t_[values[g]].value));
        use(values[g], values[g]);
      }
    }
  }

  // "both", "each" or "all" earlier in the value's sentence.
  bool said_of_all(std::size_t k) const {
    for (std::size_t i = k; i-- > 0;) {
      if (ends_sentence(t_[i])) return false;
      if (is_word(t_, i, "both") || is_word(t_, i, "each") || is_word(t_, i, "all")) return true;
    }
    return false;
  }

  bool named_in_order(const std::vector<std::size_t>& values) const {
    std::optional<int> previous;
    for (std::size_t v : values) {
      std::optional<int> order = group_order_before(v);
      if (!order) continue;
      if (previous && *order < *previous) return false;
      previous = order;
    }
    return true;
  }

  // ---- probabilities of a partition written term by term ----

  // "a2" of "P(A2)" as ("a", 2).
  static std::optional<std::pair<std::string, int>> indexed_event(const std::string& name) {
    const std::size_t digits = name.find_first_of("0123456789");
    if (digits == 0 || digits == std::string::npos || name.size() - digits > 2) return std::nullopt;
    if (name.find_first_not_of("0123456789", digits) != std::string::npos) return std::nullopt;
    return std::pair{name.substr(0, digits), std::stoi(name.substr(digits))};
  }

  // "P(A1) = 0.2, P(A2) = 0.5, P(A3) = 0.3 and P(B|A1) = 0.9, P(B|A2) = 0.4, P(B|A3) = 0.1": the priors of the
  // parts and the probability of the evidence given each, as lists in the order of the parts.
  void indexed_probabilities() {
    if (!writes("p")) return;
    std::optional<std::size_t> priors, conditionals;
    for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
      if (p_.inputs[j].type != "vector" || !free(j)) continue;
      const std::vector<std::string> words = text_words(p_.inputs[j].meaning);
      auto says = [&](std::string_view w) { return std::find(words.begin(), words.end(), w) != words.end(); };
      if (says("prior") || python_lower(p_.inputs[j].symbol) == "priors") priors = j;
      else if (says("likelihood") || says("conditional")) conditionals = j;
    }
    if (!priors || !conditionals) return;
    std::vector<Term> parts, given;
    std::optional<std::string> letter, evidence;
    for (std::size_t i = 0; i < t_.size(); ++i) {
      if (used_[i]) continue;
      std::optional<Term> term = term_at(i);
      if (!term) continue;
      i = term->last;
      if (!term->value) continue;  // the asked term, "P(B)?"
      if (term->e.negated) return;
      std::optional<std::pair<std::string, int>> part = indexed_event(term->e.given.empty() ? term->e.event : term->e.given);
      if (!part || (letter && *letter != part->first)) return;
      letter = part->first;
      if (!term->e.given.empty()) {
        if (evidence && *evidence != term->e.event) return;
        evidence = term->e.event;
      }
      (term->e.given.empty() ? parts : given).push_back(*term);
    }
    if (parts.size() < 2 || parts.size() != given.size()) return;
    json::Value prior_list = json::Value::array(), conditional_list = json::Value::array();
    for (std::size_t k = 0; k < parts.size(); ++k) {
      // The parts must come numbered 1, 2, 3, ... in both lists.
      if (indexed_event(parts[k].e.event)->second != static_cast<int>(k + 1) ||
          indexed_event(given[k].e.given)->second != static_cast<int>(k + 1))
        return;
      prior_list.push_back(json::Value::number(*parts[k].value));
      conditional_list.push_back(json::Value::number(*given[k].value));
    }
    for (const std::vector<Term>* terms : {&parts, &given})
      for (const Term& term : *terms) use(term.first, term.last);
    give(*priors, InputValue{std::move(prior_list)});
    give(*conditionals, InputValue{std::move(conditional_list)});
  }

  // ---- values with their uncertainties ----

  struct StatedPair {
    std::optional<std::string> name;  // "a" of "a = 15 ± 0.3"
    std::size_t first, value, uncertainty, last;
    double to_value_unit = 1.0;  // the uncertainty's unit in the value's ("2 mm" beside "2.5 m")
  };

  double uncertainty_of_pair(const StatedPair& pair) const { return t_[pair.uncertainty].value * pair.to_value_unit; }

  // "15 ± 0.3", "a = 15 ± 0.3" or "3.2 (u = 0.05)" at token `i`.
  std::optional<StatedPair> pair_at(std::size_t i) const {
    StatedPair pair{std::nullopt, i, i, 0, 0};
    if (i + 1 < t_.size() && t_[i].kind == TokenKind::Word && (is_symbol(t_, i + 1, "=") || is_symbol(t_, i + 1, ":"))) {
      pair.name = t_[i].text;
      pair.value = i + 2;
    }
    const std::size_t v = pair.value;
    if (is_symbol(t_, v + 1, "±")) {
      pair.uncertainty = pair.last = v + 2;
    } else if (is_symbol(t_, v + 1, "(") && is_word(t_, v + 2, "u")) {
      pair.uncertainty = v + (is_symbol(t_, v + 3, "=") ? 4 : 3);
      pair.last = pair.uncertainty + 1;
      if (!is_symbol(t_, pair.last, ")")) return std::nullopt;
    } else if (std::optional<StatedPair> worded = uncertainty_in_words(v)) {
      pair.uncertainty = worded->uncertainty;
      pair.last = worded->last;
      pair.to_value_unit = worded->to_value_unit;
    } else {
      return std::nullopt;
    }
    if (pair.last >= t_.size()) return std::nullopt;
    for (std::size_t k = pair.first; k <= pair.last; ++k)
      if (used_[k]) return std::nullopt;
    if (t_[v].kind != TokenKind::Number || t_[pair.uncertainty].kind != TokenKind::Number) return std::nullopt;
    return pair;
  }

  // "2.50 cm with a standard uncertainty of 0.02 cm", "2.5 m with a standard uncertainty of 2 mm", "0.25 A
  // (standard uncertainty 0.005 A)", "1.000 m (u = 0.002)", "2.50 cm, standard uncertainty 0.02 cm", "2.50 cm ±
  // 0.02 cm": the uncertainty
  // of the value at `v` said after the value's unit or in words, in a unit of the value's kind when the value has
  // one. An uncertainty not said to be the standard one may be an expanded one.
  std::optional<StatedPair> uncertainty_in_words(std::size_t v) const {
    const std::optional<UnitReading> unit = read_unit_after(t_, v);
    std::size_t k = v + 1 + (unit ? unit->token_count : 0);
    const bool bracketed = is_symbol(t_, k, "(");
    if (is_symbol(t_, k, "±") && unit) {
      ++k;
    } else {
      const bool with = is_word(t_, k, "with");
      if (!with && !bracketed && !is_symbol(t_, k, ",")) return std::nullopt;
      ++k;
      if (with && (is_word(t_, k, "a") || is_word(t_, k, "an"))) ++k;
      // "1.000 m (u = 0.002)": in brackets, "u" names the standard uncertainty as in "3.2 (u = 0.05)".
      if (bracketed && is_word(t_, k, "u")) {
        ++k;
      } else if (is_word(t_, k, "standard") && is_word(t_, k + 1, "uncertainty")) {
        k += 2;
      } else {
        return std::nullopt;
      }
      if (is_word(t_, k, "of") || is_symbol(t_, k, "=") || is_symbol(t_, k, ":")) ++k;
    }
    if (k >= t_.size() || t_[k].kind != TokenKind::Number) return std::nullopt;
    const std::optional<UnitReading> its_unit = read_unit_after(t_, k);
    StatedPair pair{std::nullopt, v, v, k, k + (its_unit ? its_unit->token_count : 0)};
    if (its_unit) {
      if (!unit || unit->unit.dim != its_unit->unit.dim) return std::nullopt;
      pair.to_value_unit = its_unit->unit.factor / unit->unit.factor;
    }
    if (bracketed && !is_symbol(t_, ++pair.last, ")")) return std::nullopt;
    return pair;
  }

  // The pairs written one after another, joined by commas or "and".
  std::vector<StatedPair> pair_run(std::size_t i) const {
    std::vector<StatedPair> run;
    for (;;) {
      std::optional<StatedPair> pair = pair_at(i);
      // "length 3.2 (u = 0.05) and a width of 1.8 (u = 0.04)", "and, independently, a resistance of 120 ohm with
      // standard uncertainty 1.5 ohm": words, and commas between them, may name each later value too.
      for (std::size_t skip = 1; !pair && !run.empty() && skip <= 6 && i + skip < t_.size(); ++skip) {
        if (t_[i + skip - 1].kind != TokenKind::Word && !is_symbol(t_, i + skip - 1, ",")) break;
        pair = pair_at(i + skip);
      }
      if (!pair) return run;
      run.push_back(*pair);
      i = pair->last + 1;
      if (is_symbol(t_, i, ",")) ++i;
      if (is_word(t_, i, "and")) ++i;
    }
  }

  // The input holding the uncertainty of input `value`: "ux" beside "x", the uncertainties beside the values.
  std::optional<std::size_t> uncertainty_of(std::size_t value) const {
    const ProcedureInput& v = p_.inputs[value];
    for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
      const ProcedureInput& u = p_.inputs[j];
      if (j == value || u.type != v.type) continue;
      const std::vector<std::string> words = text_words(u.meaning);
      const auto uncertain = [](const std::string& w) { return w.starts_with("uncertaint"); };
      if (std::none_of(words.begin(), words.end(), uncertain)) continue;
      if (v.type == "vector" ? v.symbol == "values" : numeric(v) && u.symbol == "u" + v.symbol) return j;
    }
    return std::nullopt;
  }

  bool takes_exponents() const {
    return std::any_of(p_.inputs.begin(), p_.inputs.end(), [](const ProcedureInput& in) {
      return in.type == "vector" && python_lower(in.meaning).find("exponent") != std::string::npos;
    });
  }

  // The one free number input whose meaning says `word` ("half-width", "exponent").
  std::optional<std::size_t> only_input_meaning(std::string_view word) const {
    std::optional<std::size_t> found;
    for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
      const std::vector<std::string> words = text_words(p_.inputs[j].meaning);
      if (!numeric(p_.inputs[j]) || std::find(words.begin(), words.end(), word) == words.end()) continue;
      if (found) return std::nullopt;
      found = j;
    }
    if (!found || !free(*found)) return std::nullopt;
    return found;
  }

  // "100 ohm ± 0.5 ohm", "±0.02": the half-width of the stated interval; the nominal value before it is read
  // with it, since no input of such a capability holds it.
  void half_widths() {
    if (!writes("±")) return;
    std::optional<std::size_t> half_width = only_input_meaning("half-width");
    if (!half_width) return;
    for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
      if (!is_symbol(t_, k, "±") || used_[k + 1] || t_[k + 1].kind != TokenKind::Number) continue;
      std::size_t first = k, last = k + 1;
      const bool same_unit = k >= 2 && k + 2 < t_.size() && t_[k - 1].kind == TokenKind::Word &&
                             t_[k + 2].kind == TokenKind::Word && t_[k - 1].text == t_[k + 2].text;
      if (k >= 1 && !used_[k - 1] && t_[k - 1].kind == TokenKind::Number) {
        first = k - 1;
      } else if (same_unit && !used_[k - 2] && t_[k - 2].kind == TokenKind::Number) {
        first = k - 2;
        last = k + 2;
      }
      give(*half_width, number_for(p_.inputs[*half_width], t_[k + 1].value));
      use(first, last);
      return;
    }
  }

  // "x^1.5", "x to the power -2", "x to the power of 3", "the side cubed": the exponent of a capability with one.
  void powers() {
    if (!writes("^") && !writes("power") && !writes("squared") && !writes("cubed")) return;
    std::optional<std::size_t> exponent = only_input_meaning("exponent");
    if (!exponent) return;
    // In "e to the x squared" or "exp(x)^2" the power is the exponential's or its argument's, not x's.
    if (exponential_stands_alone(t_)) return;
    for (std::size_t k = 1; k < t_.size(); ++k) {
      const bool squared = is_word(t_, k, "squared");
      if ((!squared && !is_word(t_, k, "cubed")) || used_[k] || t_[k - 1].kind != TokenKind::Word) continue;
      give(*exponent, number_for(p_.inputs[*exponent], squared ? 2.0 : 3.0));
      use(k, k);
      return;
    }
    for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
      std::size_t v = k + 1;
      if (is_word(t_, k, "to") && is_word(t_, k + 1, "the") && is_word(t_, k + 2, "power"))
        v = k + (is_word(t_, k + 3, "of") ? 4 : 3);
      else if (!is_symbol(t_, k, "^") || t_[k].space_before || k == 0 || t_[k - 1].kind != TokenKind::Word)
        continue;
      if (v >= t_.size() || used_[v] || t_[v].kind != TokenKind::Number) continue;
      give(*exponent, number_for(p_.inputs[*exponent], t_[v].value));
      use(k, v);
      return;
    }
  }

  // "u(x) = 0.3", "u(a) 0.2": the standard uncertainty of the input named in the brackets.
  void named_uncertainties() {
    if (!writes("u")) return;
    for (std::size_t i = 0; i + 4 < t_.size(); ++i) {
      if (!is_word(t_, i, "u") || !is_symbol(t_, i + 1, "(") || t_[i + 1].space_before || !is_symbol(t_, i + 3, ")"))
        continue;
      const std::size_t v = i + (is_symbol(t_, i + 4, "=") || is_symbol(t_, i + 4, ":") ? 5 : 4);
      if (v >= t_.size() || used_[v] || t_[v].kind != TokenKind::Number || t_[i + 2].kind != TokenKind::Word) continue;
      for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
        const ProcedureInput& in = p_.inputs[j];
        if (python_lower(in.symbol) != "u" + t_[i + 2].text || !numeric(in) || !free(j)) continue;
        give(j, number_for(in, t_[v].value));
        use(i, v);
        break;
      }
    }
  }

  // "6.674 ± 0.002, 6.671 ± 0.001 and 6.678 ± 0.004" fill the lists of values and of their uncertainties;
  // "a = 15 ± 0.3 and b = 5 ± 0.1" each value and its own uncertainty, by name or else in input order.
  void uncertainty_pairs() {
    if (!writes("±") && !writes("u") && !writes("uncertainty")) return;
    std::vector<std::pair<std::size_t, std::size_t>> lists, numbers;
    for (std::size_t j = 0; j < p_.inputs.size(); ++j)
      if (std::optional<std::size_t> u = uncertainty_of(j); u && free(j) && free(*u))
        (p_.inputs[j].type == "vector" ? lists : numbers).emplace_back(j, *u);
    if (lists.size() + numbers.size() == 0) return;
    for (std::size_t i = 0; i < t_.size(); ++i) {
      const std::vector<StatedPair> run = pair_run(i);
      if (run.empty()) continue;
      if (lists.size() == 1 && numbers.empty() && run.size() >= 2) {
        // "3.5 cm ... and 1.5 mm ...": values in different units are no list to add up as written; a product of
        // powers multiplies quantities of any units.
        const auto unit_of = [&](const StatedPair& pair) {
          const std::optional<UnitReading> unit = read_unit_after(t_, pair.value);
          return unit ? unit->unit_text : std::string();
        };
        const std::string first_unit = unit_of(run.front());
        const bool mixed = std::any_of(run.begin(), run.end(),
                                       [&](const StatedPair& pair) { return unit_of(pair) != first_unit; });
        if (mixed && !takes_exponents()) return;
        json::Value values = json::Value::array(), uncertainties = json::Value::array();
        for (const StatedPair& pair : run) {
          values.push_back(json::Value::number(t_[pair.value].value));
          uncertainties.push_back(json::Value::number(uncertainty_of_pair(pair)));
        }
        give(lists.front().first, InputValue{std::move(values)});
        give(lists.front().second, InputValue{std::move(uncertainties)});
      } else if (!place_named_pairs(run, numbers)) {
        return;
      }
      use(run.front().first, run.back().last);
      return;
    }
  }

  bool place_named_pairs(const std::vector<StatedPair>& run, const std::vector<std::pair<std::size_t, std::size_t>>& numbers) {
    if (run.size() > numbers.size()) return false;
    std::vector<std::optional<std::size_t>> chosen(run.size());
    std::vector<bool> taken(numbers.size(), false);
    for (std::size_t k = 0; k < run.size(); ++k) {
      if (!run[k].name) continue;
      for (std::size_t n = 0; n < numbers.size(); ++n)
        if (!taken[n] && python_lower(p_.inputs[numbers[n].first].symbol) == *run[k].name) {
          chosen[k] = n;
          taken[n] = true;
        }
      if (!chosen[k]) return false;
    }
    // One pair of two written without a name could be either value: only a full run gives them in input order.
    const bool all_named =
        std::all_of(run.begin(), run.end(), [](const StatedPair& pair) { return pair.name.has_value(); });
    if (!all_named && run.size() < numbers.size()) return false;
    for (std::size_t k = 0, n = 0; k < run.size(); ++k) {
      if (chosen[k]) continue;
      while (n < numbers.size() && taken[n]) ++n;
      if (n == numbers.size()) return false;
      chosen[k] = n;
      taken[n] = true;
    }
    for (std::size_t k = 0; k < run.size(); ++k) {
      const auto [value, uncertainty] = numbers[*chosen[k]];
      give(value, number_for(p_.inputs[value], t_[run[k].value].value));
      give(uncertainty, number_for(p_.inputs[uncertainty], uncertainty_of_pair(run[k])));
    }
    return true;
  }

  // ---- counts ----

  struct CountPair {
    std::optional<std::size_t> successes, trials;
    bool complete() const { return successes && trials; }
  };

  CountPair count_pair(std::string_view qualifier) const {
    CountPair pair;
    for (std::size_t j = 0; j < roles_.size(); ++j) {
      const InputRole& r = roles_[j];
      if (r.qualifier != qualifier || !r.group.empty() || p_.inputs[j].type != "integer") continue;
      if (r.base == "successes") pair.successes = j;
      if (r.base == "trials") pair.trials = j;
    }
    return pair;
  }

  bool has_symbol(std::string_view s) const {
    return std::any_of(p_.inputs.begin(), p_.inputs.end(),
                       [&](const ProcedureInput& in) { return python_lower(in.symbol) == s; });
  }

  bool assigned_by_name(std::size_t input) const {
    const std::string symbol = python_lower(p_.inputs[input].symbol);
    for (std::size_t i = 0; i + 1 < t_.size(); ++i)
      if (t_[i].text == symbol && (is_symbol(t_, i + 1, "=") || is_symbol(t_, i + 1, ":"))) return true;
    return false;
  }

  // "k = 18 and n = 50": the binomial's usual letters for successes and trials, unless the question also
  // names the inputs themselves.
  void count_aliases() {
    CountPair pair = count_pair("");
    if (!pair.complete() || has_symbol("k") || has_symbol("n") || has_symbol("x")) return;
    if (assigned_by_name(*pair.successes) || assigned_by_name(*pair.trials)) return;
    for (std::size_t i = 0; i + 2 < t_.size(); ++i) {
      if (used_[i] || used_[i + 2] || t_[i].kind != TokenKind::Word || !is_symbol(t_, i + 1, "=")) continue;
      if (t_[i + 2].kind != TokenKind::Number || !is_whole(t_[i + 2].value) || t_[i + 2].value < 0) continue;
      std::optional<std::size_t> j;
      if (t_[i].text == "k" || t_[i].text == "x") j = pair.successes;
      if (t_[i].text == "n") j = pair.trials;
      if (!j || !free(*j)) continue;
      give(*j, InputValue{static_cast<std::int64_t>(t_[i + 2].value)});
      use(i, i + 2);
    }
  }

  // The end of "k <words> in|of|among|out of <n>" or "k/n" starting at the number k; the position of n.
  std::optional<std::size_t> count_total(std::size_t k) const {
    if (is_symbol(t_, k + 1, "/") && !t_[k + 1].space_before && k + 2 < t_.size() &&
        t_[k + 2].kind == TokenKind::Number && !t_[k + 2].space_before)
      return k + 2;
    static constexpr std::array<std::string_view, 4> kConnectors = {"in", "of", "among", "from"};
    static constexpr std::array<std::string_view, 16> kFillers = {
        "the", "a", "next", "future", "further", "more", "another", "new", "total",
        "his", "her", "their", "its", "our", "my", "your"};
    std::size_t j = k + 1;
    for (std::size_t words = 0; words < 3 && j < t_.size() && t_[j].kind == TokenKind::Word &&
                                !in(kConnectors, t_[j].text) && t_[j].text != "out" && t_[j].text != "and" &&
                                t_[j].text != "or";
         ++words)
      ++j;
    if (is_word(t_, j, "out") && is_word(t_, j + 1, "of")) ++j;
    // "5 successes / 25 trials" writes the connector as a slash.
    const bool slash = j > k + 1 && is_symbol(t_, j, "/");
    if (!slash && (j >= t_.size() || t_[j].kind != TokenKind::Word || !in(kConnectors, t_[j].text)))
      return std::nullopt;
    ++j;
    for (std::size_t words = 0; words < 2 && j < t_.size() && t_[j].kind == TokenKind::Word && in(kFillers, t_[j].text);
         ++words)
      ++j;
    if (j < t_.size() && t_[j].kind == TokenKind::Number) return j;
    return std::nullopt;
  }

  // "7 failures in 10 trials", "missed 6 of 40" in a question about the success probability count the other
  // outcome: their number is no count of successes. A question about the failure rate counts failures as its
  // successes, but only when it names the failures again outside the count ("the failure rate: 4 failures in
  // 60 tests"); "a proportion with 17 failures out of 20" does not say the proportion is one of failures.
  bool counts_the_other_outcome(std::size_t k, std::size_t n) const {
    static constexpr std::array<std::string_view, 9> kOther = {"failure", "failures", "miss",   "misses", "missed",
                                                               "fail",    "fails",    "failed", "lost"};
    const std::size_t from = k >= 2 ? k - 2 : 0;
    const auto is_other = [](const Token& tok) { return in(kOther, tok.text); };
    const auto count_begin = t_.begin() + static_cast<std::ptrdiff_t>(from);
    const auto count_end = t_.begin() + static_cast<std::ptrdiff_t>(n);
    if (std::none_of(count_begin, count_end, is_other)) return false;
    if (std::any_of(t_.begin(), t_.end(), [](const Token& tok) { return tok.text.starts_with("success"); }))
      return true;
    const bool named_elsewhere =
        std::any_of(t_.begin(), count_begin, is_other) || std::any_of(count_end, t_.end(), is_other);
    return !named_elsewhere;
  }

  bool speaks_of_future(std::size_t from, std::size_t to) const {
    static constexpr std::array<std::string_view, 6> kFuture = {"next", "future", "further", "another", "new", "upcoming"};
    for (std::size_t k = from >= 2 ? from - 2 : 0; k <= to && k < t_.size(); ++k)
      if (t_[k].kind == TokenKind::Word && in(kFuture, t_[k].text)) return true;
    return false;
  }

  void counts() {
    CountPair observed = count_pair(""), future = count_pair("future");
    if (!observed.complete() && !future.complete()) return;
    for (std::size_t k = 0; k < t_.size(); ++k) {
      if (used_[k] || t_[k].kind != TokenKind::Number || !is_whole(t_[k].value) || t_[k].value < 0) continue;
      if (is_symbol(t_, k + 1, "%")) continue;
      std::optional<std::size_t> n = count_total(k);
      if (!n || used_[*n] || !is_whole(t_[*n].value) || t_[*n].value < t_[k].value || t_[*n].value < 1 ||
          is_symbol(t_, *n + 1, "%"))
        continue;
      if (counts_the_other_outcome(k, *n)) continue;
      // Counts still to come are read only when the question says so ("in the next 20 trials").
      const CountPair* pair = speaks_of_future(k, *n) ? &future : &observed;
      if (!pair->complete() || !free(*pair->successes) || !free(*pair->trials)) continue;
      give(*pair->successes, InputValue{static_cast<std::int64_t>(t_[k].value)});
      give(*pair->trials, InputValue{static_cast<std::int64_t>(t_[*n].value)});
      used_[k] = used_[*n] = true;
      out_.read_tokens.push_back(k);
      out_.read_tokens.push_back(*n);
      for (std::size_t m = k + 1; m < *n; ++m)
        if (is_symbol(t_, m, "/")) use(m, m);
      k = *n;
    }
  }

  const Procedure& p_;
  const Tokens& t_;
  std::vector<bool> used_;
  std::vector<std::string> taken_;
  std::vector<InputRole> roles_;
  NotationReading out_;
};

constexpr std::array<std::string_view, 22> kLeadingComparisons = {
    "beats",    "beat",      "better",      "greater",    "higher",   "larger", "bigger",
    "exceeds",  "exceed",    "exceeding",   "outperforms", "outperform", "superior", "wins",
    "surpasses", "surpass",  "stronger",    ">",          "above",    "ahead",  "leads",
    "top"};
constexpr std::array<std::string_view, 17> kTrailingComparisons = {
    "worse", "lower",        "smaller",      "less",   "loses", "below", "<",     "inferior",
    "fewer", "underperforms", "underperform", "trails", "trail", "lags",  "weaker", "behind",
    "lose"};

// Words between a group and its comparison that say nothing of the order ("B is to come out on top",
// "A loses to B", "rate 2 is the smaller one").
constexpr std::array<std::string_view, 13> kLinkingWords = {"is",  "are", "be", "will", "to", "come", "comes",
                                                            "out", "on",  "end", "ends", "up", "one"};

// A group written as one letter and its number ("λ1", "x2"), as well as the names group_name reads.
std::optional<std::string> compared_group(const Token& tok) {
  if (std::optional<std::string> g = group_name(tok)) return g;
  if (tok.kind != TokenKind::Word || tok.text.size() < 2) return std::nullopt;
  const char last = tok.text.back();
  if (last < '1' || last > '9' || utf8_length(std::string_view(tok.text).substr(0, tok.text.size() - 1)) != 1)
    return std::nullopt;
  return std::string(1, last);
}

std::optional<std::string> group_near(const Tokens& t, std::size_t at, std::size_t begin, std::size_t end,
                                      bool before) {
  for (std::size_t step = 1, counted = 1; counted <= 4; ++step) {
    if (before ? at < begin + step : at + step >= end) break;
    const Token& tok = t[before ? at - step : at + step];
    if (ends_sentence(tok)) break;
    if (tok.kind == TokenKind::Word && in(kLinkingWords, tok.text)) continue;
    ++counted;
    if (std::optional<std::string> g = compared_group(tok)) return g;
    // "the second rate exceeds the first": ordinals name groups numbered 1 and 2.
    if (tok.kind == TokenKind::Word && (tok.text == "first" || tok.text == "second"))
      return std::string(tok.text == "first" ? "1" : "2");
  }
  return std::nullopt;
}

// The letters a text names its groups by, in the order it first writes them ("plant A ... plant B").
std::vector<std::string> group_letters(const Tokens& tokens) {
  std::vector<std::string> letters;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // "A Poisson rate ...": a capital A opening a sentence is the article.
    const bool opens_sentence = i == 0 || ends_sentence(tokens[i - 1]);
    if (opens_sentence && tokens[i].raw == "A") continue;
    const std::optional<std::string> g = group_name(tokens[i]);
    if (!g || g->front() < 'a' || g->front() > 'z') continue;
    if (std::find(letters.begin(), letters.end(), *g) == letters.end()) letters.push_back(*g);
  }
  return letters;
}

// The group compared with `group`: the other of the two letters a text names, or of 1 and 2, or of A and B
// ("A has ...": a capital A opening a sentence is not counted as a letter).
std::optional<std::string> other_group(const Tokens& tokens, const std::string& group) {
  if (group == "1" || group == "2") return std::string(group == "1" ? "2" : "1");
  const std::vector<std::string> letters = group_letters(tokens);
  if (letters.size() == 2 && letters[0] == group) return letters[1];
  if (letters.size() == 2 && letters[1] == group) return letters[0];
  if (letters.size() < 2 && (group == "a" || group == "b")) return std::string(group == "a" ? "b" : "a");
  return std::nullopt;
}

}  // namespace

NotationReading read_notation(const Procedure& procedure, const Tokens& tokens, const std::vector<bool>& consumed,
                              const std::vector<std::string>& taken) {
  return NotationSteps(procedure, tokens, consumed, taken).run();
}

std::vector<std::string_view> distributions_taken(const Procedure& procedure) {
  static const Tokens kNoTokens;
  static const std::vector<bool> kNothingRead;
  return NotationSteps(procedure, kNoTokens, kNothingRead, {}).families_taken();
}

std::optional<std::string> comparison_leader(const Tokens& tokens, std::size_t begin, std::size_t end) {
  end = std::min(end, tokens.size());
  for (std::size_t i = begin; i < end; ++i) {
    const std::string& w = tokens[i].kind == TokenKind::Symbol ? tokens[i].raw : tokens[i].text;
    const bool leading = in(kLeadingComparisons, w);
    if (!leading && !in(kTrailingComparisons, w)) continue;
    // "B beats A" and "A is worse than B" both put B first.
    if (std::optional<std::string> g = group_near(tokens, i, begin, end, leading)) return g;
    // "Is rate 1 smaller?": a group falling behind with nothing after it puts the other group first.
    std::size_t next = i + 1;
    while (next < end && tokens[next].kind == TokenKind::Word && in(kLinkingWords, tokens[next].text)) ++next;
    const bool clause_ends = next >= end || ends_sentence(tokens[next]);
    if (leading || !clause_ends) continue;
    if (std::optional<std::string> g = group_near(tokens, i, begin, end, true)) return other_group(tokens, *g);
  }
  return std::nullopt;
}

bool states_comparison(const Tokens& tokens) {
  return std::any_of(tokens.begin(), tokens.end(), [](const Token& t) {
    const std::string& w = t.kind == TokenKind::Symbol ? t.raw : t.text;
    return in(kLeadingComparisons, w) || in(kTrailingComparisons, w);
  });
}

std::optional<std::string> numbered_group(const Tokens& tokens, std::string_view letter) {
  const std::vector<std::string> letters = group_letters(tokens);
  if (letters.size() != 2) return std::nullopt;
  if (letters[0] == letter) return "1";
  if (letters[1] == letter) return "2";
  return std::nullopt;
}

bool ends_its_phrase(const Tokens& tokens, std::size_t value) {
  constexpr std::array<std::string_view, 8> kJoins = {"and", "with", "but", "while", "so", "then", "over", "across"};
  constexpr std::array<std::string_view, 5> kOther = {"apart", "each", "between", "per", "away"};
  const auto ends_at = [&](std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return true;
    return in(kJoins, tokens[k].text);
  };
  std::size_t next = value + 1;
  if (const std::optional<UnitReading> unit = read_unit_after(tokens, value)) next += unit->token_count;
  if (ends_at(next)) return true;
  // "averaging 497 ml." with a unit the reader does not know: one word that ends the phrase after it.
  const bool other = in(kOther, tokens[next].text);
  return !other && next == value + 1 && ends_at(next + 1);
}

}  // namespace qv
