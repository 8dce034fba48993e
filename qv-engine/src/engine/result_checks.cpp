/*
 * Solves a relation for one target variable and, when no single value can be given, says why.
 * check_input_kind first refuses given values that break a declared sign, then runs each form of
 * the target through try_form, which picks an expression, refines a nonzero result by Newton steps
 * and substitutes it back into the relation. The forms share one FormFindings, so the verdict (one
 * value, several, or a diagnostic) is reached only after the last form. diagnostic_message turns
 * that diagnostic into a sentence for the user. The remaining functions look up and format
 * symbols, units and values for answers.
 */
#include "qv/result_checks.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qv/expr_checks.hpp"
#include "qv/f64_kernels.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"

namespace qv {

namespace {

// As an error bound, infinity means that the error is not known; check_input_kind returns a lone
// candidate with such a bound unchanged.
constexpr double kInf = std::numeric_limits<double>::infinity();
// A decade beyond this (either way) is outside the range of doubles.
constexpr double kRangeDecades = 307.0;

bool finite(Cx z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// Whether a value is allowed under a declared sign; a NaN is never refused.
bool sign_allows(std::string_view sign, double x) {
  // The negated comparisons are what let a NaN through, since each comparison with NaN is false; x
  // >= 0.0 would refuse it. Negative zero passes as nonnegative, and both zeros fail as positive.
  if (sign == "nonnegative") return !(x < 0.0);
  if (sign == "positive") return !(x <= 0.0);
  return true;
}

// The words complete "it must be ..." in the messages, so they have to read well after "be".
std::string_view sign_words(std::string_view sign) {
  if (sign == "nonnegative") return "zero or more";
  if (sign == "positive") return "greater than zero";
  return "valid";
}

// The exponent of "about 1e{}": the decade rounded down.
std::string decade_text(double decade) { return std::to_string(static_cast<long long>(std::floor(decade))); }

// What the forms of the target found, across all forms.
struct FormFindings {
  // Distinct values that also satisfied the relation when put back into it; try_form merges near
  // duplicates before adding.
  std::vector<BoundedValue> candidates;
  // Values refused for their sign alone; they are reported only when no other finding explains the
  // failure.
  std::vector<double> rejected;
  std::optional<double> out_of_range;  // the last decade estimate
  std::optional<std::pair<double, double>> impossible_magnitude;  // (sign, decade)
  bool cancellation = false;
};

// The tree points into the RelationForm it was chosen from, so a Chosen must not outlive the
// relation.
struct Chosen {
  const ExprTree* tree = nullptr;
  Cx value;
};

// Failed evaluation and an infinite or NaN result both give nullopt, so callers can simply go on
// to the next expression.
std::optional<Cx> finite_value(const ExprTree& tree, const ValueEnv& env) {
  auto z = eval_tree(tree, env);
  if (!z || !finite(*z)) return std::nullopt;
  return *z;
}

// A zero value has no relative error to speak of and counts as infinitely inaccurate, so a nonzero
// variant with a finite bound beats it. A value of 200 with bound 2 gives 0.01.
double relative_bound(const BoundedCx& z) {
  const double m = complex_magnitude(z.value);
  return m == 0.0 ? kInf : z.bound / m;
}

// A form without any finite expression: is the value too large (or of an impossible sign) to represent?
void out_of_range_test(const RelationForm& form, std::string_view sign, const ValueEnv& env, FormFindings& found) {
  // The form tree has precedence, then the variants in their order; the first stable tree is used
  // for both the magnitude and the sign estimate.
  const ExprTree* stable = tree_is_stable(form.form, env) ? &form.form : nullptr;
  for (const ExprTree& v : form.variants) {
    if (stable) break;
    if (tree_is_stable(v, env)) stable = &v;
  }
  // With no stable tree there is nothing to estimate from. Only a form containing log1p is then
  // recorded as cancellation; other forms leave no finding.
  if (!stable) {
    if (tree_has_log1p(form.form)) found.cancellation = true;
    return;
  }
  const SumAbsorbs estimate = tree_sum_absorbs(*stable, env);
  // Only overflow is of interest here, so a decade of 400 goes on while -400 or 300 ends the test
  // without a finding.
  if (!estimate.known || !std::isfinite(estimate.decade) || !(estimate.decade > kRangeDecades)) return;
  auto s = tree_sign(*stable, env);
  if (!s) {
    found.cancellation = true;
    return;
  }
  // The sign is tested before the size is recorded: a huge value of a forbidden sign is
  // impossible, not merely too large to represent.
  if ((sign == "nonnegative" && *s < 0.0) || (sign == "positive" && !(*s > 0.0))) {
    found.impossible_magnitude = std::pair{*s, estimate.decade};
    return;
  }
  found.out_of_range = estimate.decade;
}

// The expression of a form that gives the value: the form tree when finite, else the alternative or the
// first finite variant.
std::optional<Chosen> choose_expression(const RelationForm& form, const ValueEnv& env, Cx form_value) {
  // Returns nullopt only when the form tree, the alternative and the variants all lack a finite
  // value; try_form then tests for overflow.
  if (finite(form_value)) return Chosen{&form.form, form_value};
  std::optional<Chosen> variant;
  for (const ExprTree& v : form.variants) {
    if (auto z = finite_value(v, env)) {
      variant = Chosen{&v, *z};
      break;
    }
  }
  // The alternative is tried after the variants but wins over them: the variant found above is
  // only the fallback.
  if (form.alt) {
    if (auto z = finite_value(*form.alt, env)) return Chosen{&*form.alt, *z};
  }
  return variant;
}

// Prefers the variant with the smallest relative error bound, then a stable expression.
void most_accurate(const RelationForm& form, const ValueEnv& env, Chosen& c) {
  // The current choice is bounded again on each pass because an earlier variant may have replaced
  // it. Variants that evaluate to zero are skipped, as their relative error says nothing.
  for (const ExprTree& v : form.variants) {
    auto zv = eval_tree_bounded(v, env);
    auto zc = eval_tree_bounded(*c.tree, env);
    if (!zv || !zc || !finite(zv->value) || complex_magnitude(zv->value) == 0.0) continue;
    if (relative_bound(*zc) > relative_bound(*zv)) c = Chosen{&v, zv->value};
  }
  // Stability outranks the error bound: an unstable choice gives way to the first stable variant
  // with a finite value, even when that variant's computed bound is larger.
  if (tree_is_stable(*c.tree, env)) return;
  for (const ExprTree& v : form.variants) {
    if (!tree_is_stable(v, env)) continue;
    if (auto z = finite_value(v, env)) {
      c = Chosen{&v, *z};
      return;
    }
  }
}

// A value of exactly 0 may be a true zero, a value below the range of doubles, or lost to cancellation.
// True when the form ends here.
bool exact_zero_ends_form(const RelationForm& form, const Chosen& c, std::string_view sign, const ValueEnv& env,
                          FormFindings& found) {
  // An unstable log1p expression can return 0 just because its digits cancelled. If no expression
  // of the form is stable, nothing can confirm the zero and the form ends as cancellation.
  if (!tree_is_stable(*c.tree, env) && tree_has_log1p(*c.tree)) {
    bool any_stable = tree_is_stable(form.form, env);
    for (const ExprTree& v : form.variants) any_stable = any_stable || tree_is_stable(v, env);
    if (!any_stable) {
      found.cancellation = true;
      return true;
    }
    // A positive quantity cannot be 0, so the zero is either an underflow, when the estimated
    // decade lies below -307, or lost digits.
    if (sign == "positive") {
      const SumAbsorbs estimate = tree_sum_absorbs(form.form, env);
      if (estimate.known && estimate.decade < -kRangeDecades) found.out_of_range = estimate.decade;
      else found.cancellation = true;
      return true;
    }
  }
  // Here the chosen tree is stable or has no log1p, so its own estimate decides. Without a sign of
  // underflow the zero goes back to try_form, where sign_allows rejects it for a positive target.
  if (sign == "positive") {
    const SumAbsorbs estimate = tree_sum_absorbs(*c.tree, env);
    if (estimate.known && estimate.decade < -kRangeDecades) {
      found.out_of_range = estimate.decade;
      return true;
    }
  }
  return false;
}

// Newton steps on the relation's residual terms; the value and an error bound from the residual's noise.
BoundedValue polish(const Relation& relation, std::string_view target, const ValueEnv& env, double x0) {
  // Gives the residual at y paired with its noise level, which become r and s below; empty when it
  // cannot be evaluated.
  auto at = [&](double y) { return residual_sum_at(relation.residual_terms, env, target, y); };
  const BoundedValue unpolished{x0, kInf};
  auto r0 = at(x0);
  if (!r0) return unpolished;
  double x = x0, r = r0->first, s = r0->second, d = std::numeric_limits<double>::quiet_NaN();
  for (int step = 0; step < 6; ++step) {
    // The step scales with x, so x = 2 gives h = 2e-7; the floor of 1e-300 keeps the scale from
    // reaching zero.
    const double h = std::fmax(std::abs(x), 1e-300) * 1e-7;
    auto up = at(x + h);
    auto down = at(x - h);
    // A failed evaluation discards any steps already taken and hands back the starting value with
    // an unknown bound.
    if (!up || !down) return unpolished;
    d = (up->first - down->first) / (2.0 * h);
    // Once the residual is no more than twice its noise, a further step would only follow rounding
    // errors. A zero or non-finite slope gives no usable step.
    if (r == 0.0 || 2.0 * s >= std::abs(r) || d == 0.0 || !std::isfinite(d)) break;
    const double next = x - r / d;
    // Polishing may only refine a root, not wander to another: from x = 2 a step longer than 0.002
    // is refused.
    if (!std::isfinite(next) || std::abs(next - x) > 1e-3 * std::fmax(std::abs(x), 1e-300)) break;
    auto rn = at(next);
    if (!rn) return unpolished;
    // A step that does not shrink the residual is dropped, so x, r and s still belong together
    // when the loop ends.
    if (std::abs(rn->first) >= std::abs(r)) break;
    x = next;
    r = rn->first;
    s = rn->second;
  }
  // Dividing by the slope turns an error in the residual into an error in x: s = 1e-16, r = 1e-16
  // and d = 0.5 give a bound of 4e-16.
  const double bound = (std::isfinite(d) && d != 0.0) ? (s + std::abs(r)) / std::abs(d) : kInf;
  return {x, bound};
}

// Takes one form from evaluation to candidate. Each early return either leaves a finding in found
// or drops the form silently, and check_input_kind reports NoRealValue if nothing was recorded by
// any form.
void try_form(const Relation& relation, const RelationForm& form, std::string_view target, std::string_view sign,
              const ValueEnv& given, FormFindings& found) {
  auto form_value = eval_tree(form.form, given);
  if (!form_value) return;
  auto chosen = choose_expression(form, given, *form_value);
  if (!chosen) {
    out_of_range_test(form, sign, given, found);
    return;
  }
  Chosen c = *chosen;
  most_accurate(form, given, c);

  // A subnormal has already lost digits, so it is reported by magnitude instead of being returned:
  // 3e-310 has a decade of about -309.5, shown as 1e-310.
  if (c.value.im == 0.0 && c.value.re != 0.0 && std::fpclassify(c.value.re) == FP_SUBNORMAL) {
    found.out_of_range = f64_log10(std::abs(c.value.re));
    return;
  }
  if (c.value.re == 0.0 && c.value.im == 0.0 && exact_zero_ends_form(form, c, sign, given, found)) return;
  // An imaginary part up to 1e-9 of the real part, or 1e-9 outright for small values, is taken as
  // rounding noise; beyond that the form has no real value.
  if (std::abs(c.value.im) > 1e-9 * std::fmax(std::abs(c.value.re), 1.0)) return;

  double x = c.value.re;
  auto bounded = eval_tree_bounded(*c.tree, given);
  const double expression_bound = bounded ? bounded->bound : kInf;
  // A value no larger than its own error bound cannot be told from 0.
  if (x != 0.0 && bounded && bounded->bound >= std::abs(x)) x = 0.0;
  double polish_bound = kInf;
  // Zero is not polished, because the step limits in polish are relative to x; its bound then
  // comes from the expression alone.
  if (x != 0.0) {
    const BoundedValue polished = polish(relation, target, given, x);
    x = polished.value;
    polish_bound = polished.bound;
  }
  // The sign is tested after noise has been flattened to 0 and after polishing, so a noisy tiny
  // value of a positive target is rejected as 0.
  if (!sign_allows(sign, x)) {
    found.rejected.push_back(x);
    return;
  }
  ValueEnv with_target = given;
  insert_named_value(with_target, std::string(target), x);
  auto residual = relation_residual(relation, with_target);
  // A value that does not satisfy the relation itself is dropped. The mismatch must exceed both
  // 1e-9 and four times its noise: 1e-6 fails with noise 1e-7 but passes with noise 5e-7.
  if (!residual || (residual->first > 1e-9 && residual->first > 4.0 * residual->second)) return;
  // Forms often reach the same root with different rounding, and counting it twice would end in
  // SeveralValues. For a kept 1000, a new 1000.0005 is within 1e-3 and is dropped.
  for (const BoundedValue& kept : found.candidates)
    if (std::abs(x - kept.value) <= 1e-6 * std::fmax(std::abs(kept.value), 1.0)) return;
  // fmin keeps the expression's bound when the polishing bound is NaN.
  found.candidates.push_back({x, std::fmin(expression_bound, polish_bound)});
}

}  // namespace

// Returns the value with its error bound, or the one diagnostic that best explains why there is
// none. Given values are tested first, in the order of the relation's symbols, so a wrong input is
// named before any solving.
std::expected<BoundedValue, TargetDiagnostic> check_input_kind(const Relation& relation, std::string_view target,
                                                              const ValueEnv& given) {
  for (const RelationSymbol& s : relation.symbols) {
    auto value = given.find(s.name);
    if (value != given.end() && !sign_allows(s.sign, value->second))
      return std::unexpected(InputSign{s.name, value->second});
  }
  const RelationSymbol* target_symbol = find_symbol(relation.symbols, target);
  // A target that is not among the symbols gets "any", which sign_allows accepts for every value.
  const std::string_view sign = target_symbol ? std::string_view(target_symbol->sign) : "any";
  const std::string name(target);
  auto forms = relation.forms.find(name);
  if (forms == relation.forms.end()) return std::unexpected(NoRealValue{name});

  FormFindings found;
  for (const RelationForm& form : forms->second) try_form(relation, form, target, sign, given, found);

  // A candidate decides the outcome whatever the other forms recorded; the failure findings matter
  // only when no candidate was kept.
  if (found.candidates.size() == 1) {
    const BoundedValue only = found.candidates.front();
    // A finite bound at least as large as the value means it cannot be told from 0. A candidate 0
    // with bound 1e-10 fails 1e-10 < 0 and is returned as 0 with that bound.
    if (only.bound < std::abs(only.value) || !std::isfinite(only.bound)) return only;
    if (sign == "positive") return std::unexpected(SignImpossible{name, {0.0}});
    return BoundedValue{0.0, only.bound};
  }
  if (found.candidates.size() > 1) {
    std::vector<double> values;
    for (const BoundedValue& c : found.candidates) values.push_back(c.value);
    return std::unexpected(SeveralValues{name, std::move(values)});
  }
  // The order sets which finding is reported when forms disagree: range first, then impossible
  // magnitude, cancellation and rejected signs.
  if (found.out_of_range) return std::unexpected(OutOfRange{name, *found.out_of_range});
  if (found.impossible_magnitude) {
    const auto [s, decade] = *found.impossible_magnitude;
    return std::unexpected(SignImpossibleMagnitude{name, s, decade});
  }
  if (found.cancellation) return std::unexpected(Cancellation{name});
  if (!found.rejected.empty()) return std::unexpected(SignImpossible{name, std::move(found.rejected)});
  return std::unexpected(NoRealValue{name});
}

// Returns the relative mismatch and its relative noise, or nullopt when a term has no finite
// value. Terms 100 and -99.9 sum to 0.1 over moduli of 199.9, a mismatch of about 5e-4.
std::optional<std::pair<double, double>> relation_residual(const Relation& relation, const ValueEnv& values) {
  Cx sum{0.0, 0.0};
  double moduli = 0.0, bounds = 0.0, bounded_moduli = 0.0;
  for (const ExprTree& term : relation.residual_terms) {
    auto z = eval_tree_bounded(term, values);
    if (!z || !finite(z->value)) return std::nullopt;
    sum.re += z->value.re;
    sum.im += z->value.im;
    moduli += complex_magnitude(z->value);
    bounds += z->bound;
  }
  // These terms never enter the sum; they can only raise the scale that the mismatch is measured
  // against.
  for (const ExprTree& term : relation.residual_bounded) {
    auto z = eval_tree(term, values);
    if (!z || !finite(*z)) return std::nullopt;
    bounded_moduli += complex_magnitude(*z);
  }
  const double scale = std::isnan(bounded_moduli) ? moduli : std::fmax(moduli, bounded_moduli);
  // When all terms are zero the relation holds exactly, and the division below would be 0/0.
  if (!(scale > 0.0)) return std::pair{0.0, 0.0};
  return std::pair{complex_magnitude(sum) / scale, bounds / scale};
}

namespace {

constexpr const char* kCannotAllHold = "These inputs cannot all hold at once: check each value and its unit.";

// How diagnostic messages name a quantity, its sign and its unit.
struct QuantityWords {
  std::string label;  // "{name} ({description})"
  std::string unit;   // empty for a plain number
  std::string_view sign;
};

// An unknown name gives nullopt, which diagnostic_message turns into an empty text. Clearing a
// plain unit keeps it from being printed after the number.
std::optional<QuantityWords> quantity_words(const std::vector<RelationSymbol>& symbols, const ModelPack& pack,
                                            std::string_view name) {
  const RelationSymbol* s = find_symbol(symbols, name);
  if (!s) return std::nullopt;
  std::string unit = kind_unit(pack, s->kind);
  if (unit_is_plain(unit)) unit.clear();
  return QuantityWords{s->name + " (" + symbol_description(*s) + ")", std::move(unit), sign_words(s->sign)};
}

std::string unit_part(const std::string& unit) { return unit.empty() ? std::string() : " " + unit; }

// Visitor over TargetDiagnostic with one overload per kind of diagnostic. It holds references
// only, so it must be used while the words and texts are alive.
struct MessageWriter {
  const QuantityWords& q;
  const GivenTexts& given_texts;

  std::string operator()(const InputSign& d) const {
    // The text recorded for the input is quoted in preference to the converted number, so users
    // see what they typed.
    auto text = given_texts.find(d.name);
    const std::string given =
        text != given_texts.end() ? text->second : format_quantity_value(d.value, q.unit);
    return q.label + " must be " + std::string(q.sign) + ", but it was given as " + given + ". Check this input.";
  }
  std::string operator()(const SignImpossible& d) const {
    if (d.values.empty()) return {};
    return "with these inputs, " + q.label + " would come out as " + format_quantity_value(d.values.front(), q.unit) +
           ", which is impossible: it must be " + std::string(q.sign) + ". " + kCannotAllHold;
  }
  std::string operator()(const NoRealValue&) const {
    return "with these inputs, no real value of " + q.label +
           " satisfies the formula (it would need, for example, the square root or logarithm of a negative "
           "number, or a division by zero). " + kCannotAllHold;
  }
  std::string operator()(const SeveralValues& d) const {
    if (d.values.empty()) return {};
    std::vector<std::string> values;
    for (double v : d.values) values.push_back(format_quantity_value(v, q.unit));
    return "these inputs allow " + std::to_string(d.values.size()) + " values of " + q.label + ": " +
           join_texts(values, ", ") +
           ". The formula alone cannot choose between them; use a capability or a condition that tells them apart.";
  }
  // The sign of the decade tells underflow from overflow. Rounding goes down, so -320.4 prints as
  // 1e-321 and 412.7 as 1e412.
  std::string operator()(const OutOfRange& d) const {
    const std::string about = "with these inputs, " + q.label + " comes out at about 1e" + decade_text(d.decade) +
                              unit_part(q.unit) + ", ";
    if (d.decade < 0.0)
      return about + "smaller than the smallest number this program can represent (about 1e-308): it is "
                     "effectively zero.";
    return about + "larger than the largest number this program can represent (about 1e308).";
  }
  std::string operator()(const Cancellation&) const {
    return "with these inputs " + q.label +
           " cannot be computed reliably: nearly equal quantities cancel in the formula and no digit of the result "
           "survives in double precision. Check each value and its unit.";
  }
  std::string operator()(const SignImpossibleMagnitude& d) const {
    return "with these inputs, " + q.label + " would come out at about " + (d.sign < 0.0 ? "-" : "") + "1e" +
           decade_text(d.decade) + unit_part(q.unit) + ", which is impossible: it must be " + std::string(q.sign) +
           ". " + kCannotAllHold;
  }
};

}  // namespace

std::string diagnostic_message(const std::vector<RelationSymbol>& symbols, const ModelPack& pack,
                               const TargetDiagnostic& diagnostic, const GivenTexts& given_texts) {
  // The explicit reference return type matters: without it the lambda would return a copy.
  const std::string& name = std::visit([](const auto& d) -> const std::string& { return d.name; }, diagnostic);
  auto words = quantity_words(symbols, pack, name);
  if (!words) return {};
  return std::visit(MessageWriter{*words, given_texts}, diagnostic);
}

std::string format_quantity_value(double x, std::string_view unit) {
  std::string text = format_sig(x, 4);
  if (!unit.empty()) text.append(" ").append(unit);
  return text;
}

std::vector<std::string> format_number_list(const std::vector<double>& values) {
  std::vector<std::string> texts;
  for (double v : values) texts.push_back(format_sig(v, 6));
  return texts;
}

// A name without a symbol still gets an entry, with empty description and unit, so the result
// matches names one for one.
std::vector<std::string> describe_quantities(const std::vector<std::string>& names,
                                             const std::vector<RelationSymbol>& symbols, const ModelPack& pack) {
  std::vector<std::string> texts;
  for (const std::string& name : names) {
    const RelationSymbol* s = find_symbol(symbols, name);
    const std::string description = s ? symbol_description(*s) : std::string();
    const std::string unit = s ? kind_unit(pack, s->kind) : std::string();
    texts.push_back(name + " (" + description + ", " + unit + ")");
  }
  return texts;
}

// Builds placeholders such as m='... kg' for a usage example; leave_out is normally the quantity
// being solved for and is skipped.
std::vector<std::string> example_arguments(const std::vector<RelationSymbol>& symbols,
                                           const std::optional<std::string>& leave_out, const ModelPack& pack) {
  std::vector<std::string> texts;
  for (const RelationSymbol& s : symbols)
    if (!leave_out || s.name != *leave_out) texts.push_back(s.name + "='... " + kind_unit(pack, s.kind) + "'");
  return texts;
}

// Symbol and text lookups fall back to empty strings, but the value lookup has no fallback: each
// name must be present in values.
std::vector<InputItem> echo_relation_inputs(const std::vector<std::string>& names,
                                            const std::vector<RelationSymbol>& symbols, const ModelPack& pack,
                                            const ValueEnv& values, const GivenTexts& given_texts) {
  std::vector<InputItem> items;
  for (const std::string& name : names) {
    const RelationSymbol* s = find_symbol(symbols, name);
    auto text = given_texts.find(name);
    items.push_back({name, s ? kind_unit(pack, s->kind) : std::string(), values.at(name),
                     text == given_texts.end() ? std::string() : text->second});
  }
  return items;
}

std::string kind_unit(const ModelPack& pack, std::string_view kind) {
  auto it = pack.kinds.find(std::string(kind));
  return it == pack.kinds.end() ? std::string() : it->second.unit;
}

// Without a description the kind stands in, with its underscores turned to spaces: flow_rate reads
// "flow rate".
std::string symbol_description(const RelationSymbol& s) { return s.desc.empty() ? spaced_name(s.kind) : s.desc; }

// The pointer refers into the vector and is valid only while that is neither changed nor
// destroyed; null means no such symbol.
const RelationSymbol* find_symbol(const std::vector<RelationSymbol>& symbols, std::string_view name) {
  for (const RelationSymbol& s : symbols)
    if (s.name == name) return &s;
  return nullptr;
}

// Keeps the order of names; as in echo_relation_inputs, each one must have a value.
std::vector<SiEntry> named_values(const std::vector<std::string>& names, const ValueEnv& values) {
  std::vector<SiEntry> pairs;
  for (const std::string& name : names) pairs.push_back({name, values.at(name)});
  return pairs;
}

// Without leave_out this is a plain copy.
std::vector<std::string> names_except(const std::vector<std::string>& names,
                                      const std::optional<std::string>& leave_out) {
  std::vector<std::string> out;
  for (const std::string& name : names)
    if (!leave_out || name != *leave_out) out.push_back(name);
  return out;
}

// Takes its argument by value, so the caller's string is not altered.
std::string spaced_name(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

std::vector<std::string> spaced_names(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& name : names) out.push_back(spaced_name(name));
  return out;
}

}  // namespace qv
