// Distributions written with their parameters ("Beta(2, 2)", "A ~ Gamma(shape 3, rate 2)", "N(0, 1)"), and the
// labels that name the parameters of several groups ("rate 2", "one has mean 4 ..., the other has mean 2 ...").
#include "ask/notation_steps.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "py/py_str_case.hpp"
#include "qv/ask_values.hpp"
#include "qv/utf8.hpp"

namespace qv::notation {

namespace {

// The families whose parameters the reader places, in the order distributions_taken gives them.
constexpr std::array<FamilyInfo, 5> kFamilies = {{
    {Family::Beta, "beta", 2, {"alpha", "beta"}, {}},
    {Family::Gamma, "gamma", 2, {"shape", "rate"}, {}},
    {Family::Normal, "normal", 2, {"mean", "sd"}, {"mu", "sigma"}},
    {Family::Dirichlet, "dirichlet", 0, {"alpha", ""}, {}},
    {Family::InverseGamma, "inverse-gamma", 2, {"alpha", "beta"}, {}},
}};

// The family a distribution's name stands for ("gaussian", "N", "dir").
std::optional<FamilyInfo> family_of(std::string_view word) {
  const std::optional<std::string_view> name = lex(Lex::distribution_names).value_of(word);
  if (!name) return std::nullopt;
  for (const FamilyInfo& f : kFamilies)
    if (f.name == *name) return f;
  return std::nullopt;
}

// The tokens of a label written in full for the parameter `base` at token k ("standard deviation" for sd); 0 when
// none is written there.
std::size_t label_in_full_at(const Tokens& t, std::size_t k, std::string_view base) {
  for (const auto& [in_full, short_form] : lex(Lex::labels_in_full).pairs())
    if (short_form == base)
      if (const std::size_t length = phrase_length_at(t, k, in_full)) return length;
  return 0;
}

// The position of a parameter written by name inside the call.
std::optional<std::size_t> parameter_named(const FamilyInfo& f, std::string_view name) {
  // A Dirichlet's parameters are one list, never named one by one.
  if (f.family == Family::Dirichlet) return std::nullopt;
  const std::string spelled = spell_symbol(name);
  for (std::size_t k = 0; k < f.input_bases.size(); ++k) {
    const std::vector<std::string>* names = lex(Lex::parameter_names).words_of(f.input_bases[k]);
    if (names && std::find(names->begin(), names->end(), spelled) != names->end()) return k;
  }
  return std::nullopt;
}

// "beta 4 11 95% credible interval", "dirichlet 2 2 2": a terse question writes a distribution's parameters after
// its name without brackets. The numbers standing right after the name are its parameters: a percentage after
// them is none, a comma closes the family's parameters, and a further number without one leaves the call
// unread. "beta prior 2, 5": the word that says whose distribution it is may stand between. A name that also
// labels one of the family's parameters ("prior alpha 2, prior beta 3, 7 successes") labels a value when another
// parameter is labelled too.
bool bare_parameters(const Tokens& t, std::size_t first, std::size_t wanted, Call& call) {
  const std::optional<std::size_t> labels = parameter_named(call.info, t[first - 1].text);
  const auto labels_another = [&](const Token& w) {
    const std::optional<std::size_t> slot = w.kind == TokenKind::Word && utf8_length(w.text) > 1
                                                ? parameter_named(call.info, w.text)
                                                : std::nullopt;
    return slot && slot != labels;
  };
  if (labels && std::any_of(t.begin(), t.end(), labels_another)) return false;
  const bool whose = first + 1 < t.size() && t[first].kind == TokenKind::Word &&
                     (lex(Lex::prior_words).contains(t[first].text) ||
                      lex(Lex::posterior_words).contains(t[first].text));
  const auto number = [&](std::size_t k) {
    return k < t.size() && t[k].kind == TokenKind::Number && !is_symbol(t, k + 1, "%");
  };
  std::size_t k = whose ? first + 1 : first;
  if (!number(k) || !t[k].space_before) return false;
  for (;;) {
    call.values.push_back(t[k].value);
    call.last = k;
    if (number(k + 1) && t[k + 1].space_before) {
      ++k;
    } else if (is_symbol(t, k + 1, ",") && number(k + 2) && call.values.size() != wanted) {
      k += 2;
    } else {
      break;
    }
  }
  return wanted == 0 || call.values.size() == wanted;
}

}  // namespace

std::optional<Call> call_at(const Tokens& t, std::size_t i) {
  if (t[i].kind != TokenKind::Word) return std::nullopt;
  std::optional<FamilyInfo> info = family_of(t[i].text);
  if (!info || i + 1 >= t.size()) return std::nullopt;
  // A one-letter name ("N") is a distribution only when the bracket follows it directly.
  if (utf8_length(t[i].text) == 1 && t[i + 1].space_before) return std::nullopt;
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
        named = parameter_named(*info, t[k].text);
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
  } else if (!bare_parameters(t, i + 1, wanted, call)) {
    return std::nullopt;
  }
  if (wanted == 0 ? call.values.size() < 2 : call.values.size() != wanted) return std::nullopt;
  return call;
}

// The families whose parameters are inputs of the procedure, by the word that names them.
std::vector<std::string_view> NotationSteps::families_taken() const {
  std::vector<std::string_view> out;
  for (const FamilyInfo& f : kFamilies)
    if (!groups_of(f).empty()) out.push_back(f.name);
  return out;
}

// The input holding parameter `k` of the family in `group`.
std::optional<std::size_t> NotationSteps::parameter_input(const FamilyInfo& f, std::size_t k,
                                                          const std::string& group) const {
  // An input named by the parameter's word comes before one named by its letter ("prior_sd" before "sigma").
  for (const std::string_view base : {f.input_bases[k], f.letter_bases[k]})
    for (std::size_t j = 0; j < roles_.size() && !base.empty(); ++j) {
      const InputRole& r = roles_[j];
      const ProcedureInput& in = p_.inputs[j];
      // A hyperparameter marked 0 belongs to the inverse gamma of a normal's unknown variance ("alpha0"), no
      // other family's.
      if (r.base != base || r.group != group || (r.group == "0") != (f.family == Family::InverseGamma)) continue;
      if (!r.qualifier.empty() && r.qualifier != "prior") continue;
      if (f.family == Family::Dirichlet ? in.type != "vector" : !numeric(in)) continue;
      return j;
    }
  return std::nullopt;
}

std::vector<std::string> NotationSteps::groups_of(const FamilyInfo& f) const {
  std::vector<std::string> groups;
  for (std::size_t j = 0; j < roles_.size(); ++j)
    if ((roles_[j].base == f.input_bases[0] || roles_[j].base == f.letter_bases[0]) &&
        std::find(groups.begin(), groups.end(), roles_[j].group) == groups.end())
      if (parameter_input(f, 0, roles_[j].group)) groups.push_back(roles_[j].group);
  return groups;
}

// The group the token names, when it is one of `groups`.
std::optional<std::string> NotationSteps::group_among(const Token& t, const std::vector<std::string>& groups) {
  std::optional<std::string> g = group_name(t);
  if (!g || std::find(groups.begin(), groups.end(), *g) == groups.end()) return std::nullopt;
  return g;
}

// The group named just before the call ("A ~ Beta(...)", "B's posterior is Beta(...)").
std::optional<std::string> NotationSteps::group_before(std::size_t i, const std::vector<std::string>& groups,
                                                       std::size_t reach) const {
  constexpr std::size_t kAside = 12;  // "Version A, the one with the big photo of lasagna, got 48 of 400"
  bool aside_passed = false;
  for (std::size_t k = i, seen = 0; k-- > 0 && seen < reach; ++seen) {
    const Token& tok = t_[k];
    if (ends_sentence(tok) || tok.kind == TokenKind::List) break;
    // "from N(0, sd 1) to N(1, sd 2)": the numbers of another distribution written out name no group.
    if (tok.raw == ")") {
      std::size_t open = k;
      while (open > 0 && t_[open].raw != "(") --open;
      if (open > 0 && t_[open - 1].kind == TokenKind::Word && family_of(t_[open - 1].text)) break;
    }
    // An aside set off by commas may stand between the group's name and its values, unless it names the group
    // itself ("The old one, call it A, got 37 of 410").
    if (tok.raw == "," && !aside_passed) {
      std::size_t open = k;
      bool named = false;
      while (open > 0 && k - open < kAside && t_[open - 1].raw != "," && t_[open - 1].kind == TokenKind::Word) {
        --open;
        named = named || group_among(t_[open], groups).has_value();
      }
      if (open > 0 && k - open < kAside && t_[open - 1].raw == "," && !named) {
        aside_passed = true;
        k = open - 1;
        continue;
      }
    }
    // "two detectors", "2 machines": a number before a plural noun counts the groups; it names none of them.
    const bool counts = tok.kind == TokenKind::Number &&
                        (tok.spelled || (k + 1 < t_.size() && t_[k + 1].kind == TokenKind::Word &&
                                         t_[k + 1].text.size() > 3 && t_[k + 1].text.ends_with('s')));
    if (counts) break;
    std::optional<std::string> g = group_among(tok, groups);
    // "prob A beats B, posteriors Beta(12, 40) …", "P(A>B) beta(45,55) vs …": the group a comparison ends with is
    // compared, not labelled.
    const bool compared = k > 0 && (states_comparison(t_[k - 1], true) || states_comparison(t_[k - 1], false));
    // "A/B posteriors Beta(45, 955) vs Beta(61, 940)": groups written around a slash name the pair, not one group.
    const bool paired = k > 0 && t_[k - 1].raw == "/" && !tok.space_before;
    if (paired) break;
    if (g && !compared) return g;
    if (compared) break;
    if (tok.kind == TokenKind::Number) break;
  }
  return std::nullopt;
}

// The group named just after the call: "beta(120, 880) for A and beta(98, 902) for B".
std::optional<std::string> NotationSteps::group_after(std::size_t last, const std::vector<std::string>& groups) const {
  std::size_t k = last + 1;
  if (!is_word_in(t_, k, Lex::group_links)) return std::nullopt;
  ++k;
  if (k < t_.size() && lex(Lex::articles).contains(t_[k].text)) ++k;
  if (k >= t_.size()) return std::nullopt;
  // "for junction 2", "for plant B": the group may follow the noun of what the groups are.
  const bool noun_first = t_[k].kind == TokenKind::Word && !group_among(t_[k], groups) && k + 1 < t_.size() &&
                          group_among(t_[k + 1], groups);
  if (noun_first) ++k;
  // "for A beats B": a group a comparison follows is compared, not labelled.
  const bool compared = k + 1 < t_.size() && lex(Lex::leading_comparisons).contains(t_[k + 1].text);
  return compared ? std::nullopt : group_among(t_[k], groups);
}

bool NotationSteps::takes_another_family(const FamilyInfo& f) const {
  return std::any_of(kFamilies.begin(), kFamilies.end(), [&](const FamilyInfo& other) {
    return other.family != f.family && !groups_of(other).empty();
  });
}

void NotationSteps::place_call(std::size_t i, const Call& call) {
  const FamilyInfo& f = call.info;
  const std::vector<std::string> groups = groups_of(f);
  if (groups.empty() && takes_another_family(f)) {
    // "Gamma(alpha = 3, beta = 2)" read against a beta capability: its parameters are no values of it.
    out_.foreign_values += call.values.size();
    return use(i + 1, call.last);
  }
  if (groups.empty() && restates_the_named_prior(call)) return use(i, call.last);
  if (groups.empty()) return place_centred_call(i, call);
  const std::size_t count = f.family == Family::Dirichlet ? 1 : f.parameters;
  auto group_free = [&](const std::string& g) {
    for (std::size_t k = 0; k < count; ++k) {
      std::optional<std::size_t> j = parameter_input(f, k, g);
      if (!j || !free(*j)) return false;
    }
    return true;
  };
  std::optional<std::string> group = groups.size() == 1 ? std::optional(groups.front()) : group_after(call.last, groups);
  if (!group && groups.size() > 1) group = group_before(i, groups);
  if (!group)
    for (const std::string& g : groups)
      if (group_free(g)) {
        group = g;
        break;
      }
  if (!group || !group_free(*group)) return;
  // "Beta(1, 1) priors on both" to a capability that takes posteriors, with data that update them: a prior's
  // parameters are no posterior's. Without data the prior is all that is believed ("with a Beta(2, 3) prior, how
  // likely are two successes in the next five trials?").
  // "… uniform Beta(1,1) priors on both. Line A got a 3.5% click rate …": data told before the question, other than
  // the prior, update it too, though they are not read as counts.
  const auto tells_data = [&] {
    const std::size_t asked_from = question_span(t_).first;
    for (std::size_t k = 0; k < asked_from; ++k) {
      if (const std::optional<Call> other = call_at(t_, k)) {
        k = other->last;
        continue;
      }
      // "12 shots next game": what is still to come may be said just after its count, in its clause.
      constexpr std::size_t kFutureReach = 4;
      std::size_t clause_end = k;
      while (clause_end + 1 < t_.size() && clause_end < k + kFutureReach && !ends_sentence(t_[clause_end + 1]) &&
             t_[clause_end + 1].raw != ",")
        ++clause_end;
      if (t_[k].kind == TokenKind::Number && !speaks_of_future(k, clause_end)) return true;
    }
    return tells_counts_seen();
  };
  if (called_a_prior(i, call.last) && takes_posterior(*parameter_input(f, 0, *group)) && tells_data()) {
    out_.foreign_values += call.values.size();
    return use(i + 1, call.last);
  }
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

// "a Gamma(1, 1) prior with shape 1 and rate 1", "Beta(2, 3), i.e. alpha 2 and beta 3": every parameter of a call
// spelled out again by its name just after it restates the call; those numbers are no further values.
void NotationSteps::parameters_spelled_out_again() {
  constexpr std::size_t kReach = 10;
  for (std::size_t i = 0; i < t_.size(); ++i) {
    const std::optional<Call> call = call_at(t_, i);
    if (!call) continue;
    std::vector<std::size_t> restated;
    for (std::size_t k = call->last + 1; k + 1 < t_.size() && k <= call->last + kReach && !ends_sentence(t_[k]); ++k) {
      const std::optional<std::size_t> slot =
          t_[k].kind == TokenKind::Word ? parameter_named(call->info, t_[k].text) : std::nullopt;
      if (!slot) continue;
      const std::size_t value = t_[k + 1].raw == "=" || t_[k + 1].text == "of" ? k + 2 : k + 1;
      if (value < t_.size() && t_[value].kind == TokenKind::Number && t_[value].value == call->values[*slot])
        restated.push_back(value);
    }
    if (restated.size() == call->values.size())
      for (std::size_t value : restated) use(value, value);
    i = call->last;
  }
}

// "k = 0, n = 25, Jeffreys Beta(½, ½) prior": the Beta(a, a) prior a capability is named after, written out.
bool NotationSteps::restates_the_named_prior(const Call& call) const {
  if (call.info.family != Family::Beta || call.values[0] != call.values[1]) return false;
  for (const std::string& w : split_words(tokenize_question(p_.name)))
    if (lex(Lex::named_beta_priors).number_of(w) == call.values[0]) return true;
  return false;
}

// "H0: mu = 0 against mu ~ N(0, 0.5²)": a normal prior whose centre no input holds is centred where the
// capability fixes it (the null value). Its spread is read when its centre is written elsewhere in the question
// too, so that no stated value is dropped; a centre written only here stays a value this reading cannot place.
void NotationSteps::place_centred_call(std::size_t i, const Call& call) {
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
void NotationSteps::sampling_spreads() {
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

// "μ | σ² ~ N(5, σ²/κ₀)": a normal centred on a number, whose variance is the unknown one over the prior's
// pseudo-observations, is the prior of the mean; its centre is the prior location (mu0 beside kappa0), and a number
// it is divided by ("N(25, σ²/1)") the pseudo-observations.
void NotationSteps::prior_location_over_pseudo_observations() {
  constexpr std::size_t kLongestSpread = 8;  // "σ ^ 2 / κ0"
  std::optional<std::size_t> location, pseudo_observations;
  for (std::size_t j = 0; j < roles_.size(); ++j) {
    if (roles_[j].group != "0" || !roles_[j].qualifier.empty()) continue;
    if (roles_[j].base == "mu" && numeric(p_.inputs[j]) && free(j)) location = j;
    if (roles_[j].base == "kappa") pseudo_observations = j;
  }
  if (!location || !pseudo_observations) return;
  for (std::size_t i = 0; i + 4 < t_.size(); ++i) {
    const std::optional<FamilyInfo> f = t_[i].kind == TokenKind::Word ? family_of(t_[i].text) : std::nullopt;
    if (!f || f->family != Family::Normal || used_[i] || t_[i + 1].space_before || !is_symbol(t_, i + 1, "(") ||
        t_[i + 2].kind != TokenKind::Number || !is_symbol(t_, i + 3, ",") || t_[i + 4].kind != TokenKind::Word)
      continue;
    bool divided = false;
    std::size_t k = i + 4;
    for (; k < t_.size() && k <= i + 4 + kLongestSpread && !is_symbol(t_, k, ")"); ++k)
      divided = divided || is_symbol(t_, k, "/");
    if (!divided || !is_symbol(t_, k, ")")) continue;
    give(*location, number_for(p_.inputs[*location], t_[i + 2].value));
    const bool divisor = is_symbol(t_, k - 2, "/") && t_[k - 1].kind == TokenKind::Number;
    if (divisor && free(*pseudo_observations))
      give(*pseudo_observations, number_for(p_.inputs[*pseudo_observations], t_[k - 1].value));
    return use(i, k);
  }
}

// "rate 2", "group 1": a digit after a word names one of the groups the inputs come in, not a value. A digit
// after an input's own word that is followed by another input's word and value ("x2 normal (mean 1, sd 0.5)")
// is one of a run of values, each after its word.
void NotationSteps::group_labels() {
  std::vector<std::string> groups;
  WordSet bases;
  for (const InputRole& r : roles_) {
    if (r.group.empty() || r.group.find_first_not_of("0123456789") != std::string::npos) continue;
    if (std::find(groups.begin(), groups.end(), r.group) == groups.end()) groups.push_back(r.group);
    bases.insert(r.base);
  }
  if (groups.size() < 2) return;
  const LexTable& group_nouns = lex(Lex::group_nouns);
  for (std::size_t k = 1; k < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number || t_[k - 1].kind != TokenKind::Word) continue;
    if (std::find(groups.begin(), groups.end(), t_[k].raw) == groups.end()) continue;
    const std::string word = spell_symbol(t_[k - 1].text);
    const std::string next = k + 2 < t_.size() ? spell_symbol(t_[k + 2].text) : std::string();
    const bool in_run_of_values = (is_symbol(t_, k + 1, ",") || is_word(t_, k + 1, "and")) && k + 3 < t_.size() &&
                                  t_[k + 2].kind == TokenKind::Word && t_[k + 3].kind == TokenKind::Number &&
                                  next != word && bases.contains(next);
    if ((bases.contains(word) && !in_run_of_values) || group_nouns.contains(word)) use(k, k);
  }
}

// ---- one label for the same parameter of several groups ----

// The value labelled by the word at `k` ("mean 4", "sd of 0.5", "standard deviation 2", "rate = 3"), if `base`.
std::optional<std::size_t> NotationSteps::labelled_value(std::size_t k, std::string_view base) const {
  std::size_t at = k + 1;
  if (const std::size_t in_full = label_in_full_at(t_, k, base)) {
    at = k + in_full;
  } else if (t_[k].kind != TokenKind::Word || spell_symbol(t_[k].text) != base) {
    return std::nullopt;
  }
  if (is_word_in(t_, at, Lex::repeated_label_links) || is_symbol(t_, at, "=") || is_symbol(t_, at, ":")) ++at;
  if (at >= t_.size() || used_[at] || t_[at].kind != TokenKind::Number || is_symbol(t_, at + 1, "%")) return std::nullopt;
  // "rate 2 ~ Gamma(8, 4)" names a group.
  if (is_symbol(t_, at + 1, "~")) return std::nullopt;
  return at;
}

// The group a stretch of words before token `k` names ("plant B's", "x2", "the second"), as an order.
std::optional<int> NotationSteps::group_order_before(std::size_t k) const {
  const LexTable& ordinals = lex(Lex::ordinal_words);
  for (std::size_t i = k, seen = 0; i-- > 0 && seen < 8; ++seen) {
    const Token& tok = t_[i];
    if (ends_sentence(tok)) break;
    if (tok.kind != TokenKind::Word) continue;
    if (const std::optional<double> place = ordinals.number_of(tok.text)) return static_cast<int>(*place) - 1;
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
void NotationSteps::repeated_labels() {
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

// Whether a word that speaks of every group ("both normal with mean 1") comes earlier in the value's sentence.
bool NotationSteps::said_of_all(std::size_t k) const {
  for (std::size_t i = k; i-- > 0;) {
    if (ends_sentence(t_[i])) return false;
    if (is_word_in(t_, i, Lex::every_group_words)) return true;
  }
  return false;
}

bool NotationSteps::named_in_order(const std::vector<std::size_t>& values) const {
  std::optional<int> previous;
  for (std::size_t v : values) {
    std::optional<int> order = group_order_before(v);
    if (!order) continue;
    if (previous && *order < *previous) return false;
    previous = order;
  }
  return true;
}

}  // namespace qv::notation
