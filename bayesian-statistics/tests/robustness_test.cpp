// Every capability under inputs a hostile but realistic user types: each input swept over its realistic range
// and its extremes, and random plausible requests over all capabilities. Whatever the inputs, no answer is an
// engine defect, and a solved answer shows only finite values inside their domain.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qv/decimal.hpp"
#include "qv/pack.hpp"
#include "solve_support.hpp"

namespace {

using bayes::testing_support::recording_model;
using bayes::testing_support::TextInputs;
using qv::json::Value;

// Values tried per input in the sweep; fewer under the sanitizers, which run the engine many times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSweepRounds = 6;
#else
constexpr int kSweepRounds = 24;
#endif

// The requests of the random run; a longer local run sets ROBUSTNESS_REQUESTS, and ROBUSTNESS_SLOWEST prints
// the slowest solved request of each capability.
std::size_t random_request_count() {
  // Text without leading digits reads as 0. The random test then makes no requests and fails its
  // final check, since 0 is not greater than 0.
  if (const char* env = std::getenv("ROBUSTNESS_REQUESTS")) return std::strtoull(env, nullptr, 10);
#if defined(__SANITIZE_ADDRESS__)
  return 600;
#else
  return 4000;
#endif
}

std::string number_text(double x) {
  char buf[64];
  // Seventeen significant digits let any double be read back unchanged, so the engine sees the
  // very value that was drawn.
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

// The numbers of a list or matrix text, in order.
std::vector<double> numbers_in(const std::string& text) {
  std::vector<double> xs;
  std::string token;
  // The added comma flushes the last token. Brackets also end a token, so a matrix comes out
  // flattened row by row: "[[1, 2], [3, 4]]" gives 1, 2, 3, 4.
  for (char c : text + ",") {
    if (c == ',' || c == '[' || c == ']') {
      // Tokens that do not read as a finite number are dropped without notice, so the result can
      // be shorter than the text suggests, or empty.
      if (auto x = qv::read_finite_double(token)) xs.push_back(*x);
      token.clear();
    } else if (c != ' ') {
      token += c;
    }
  }
  return xs;
}

// Plausible values around an example value, with the extremes a user may type.
class InputSource {
 public:
  // All draws come from this one generator, so a fixed seed repeats a run with the same standard
  // library. Adding, removing or reordering a draw changes every later value.
  explicit InputSource(std::uint64_t seed) : rng_(seed) {}

  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  // Needs n >= 1, because n - 1 would wrap around to the largest size_t for 0.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  bool chance(double p) { return uniform(0, 1) < p; }

  double extreme() {
    static constexpr double kExtremes[] = {0.0, 1.0, -1.0, 0.5, 2.0, 1e-12, 1e-6, 0.999999, 0.9999999999999999,
                                           1e6, 1e8, 1e9, 1e12, 1e15, 2e12, 9007199254740993.0, 1e17, 1e18,
                                           1e300, 1e-300, -1e6, 100000, 60000, 800, 708, 710};
    // Returned as it stands, with no regard to the example value. The literal 9007199254740993.0
    // is already rounded to 9007199254740992 as a double.
    return kExtremes[pick(std::size(kExtremes))];
  }

  // A number near `base`: scaled by up to a thousandfold either way, sometimes negated, sometimes extreme.
  double around(double base, bool whole) {
    double x;
    // One draw in five ignores the base and takes an extreme.
    if (chance(0.2)) {
      x = extreme();
    } else {
      // A zero base would stay zero under any scaling, so a draw between -3 and 3 stands in for
      // it.
      const double scale = base == 0.0 ? uniform(-3, 3) : base;
      // The exponent is uniform, not the factor, so small and large scales are equally likely: a
      // base of 20 with exponent -2 gives 0.2, and with exponent 2 gives 2000.
      x = scale * std::pow(10.0, uniform(-3, 3));
      if (chance(0.1)) x = -x;
    }
    // Whole values stop at 1e18, which still fits a signed 64-bit integer; 1e300 becomes 1e18.
    // Anything at or beyond -1e18 also becomes positive 1e18, while smaller negatives keep their
    // sign.
    return whole ? std::round(std::fabs(x) < 1e18 ? x : 1e18) : x;
  }

  std::string list_text(const std::vector<double>& bases, std::size_t length, bool whole, bool simplex) {
    std::vector<double> xs;
    for (std::size_t i = 0; i < length; ++i) {
      // Bases repeat when the list is longer than the example: bases 2 and 5 with length 3 give
      // values around 2, 5 and 2.
      const double base = bases.empty() ? 1.0 : bases[i % bases.size()];
      xs.push_back(simplex ? uniform(0, 1) : around(base, whole));
    }
    // Dividing by the total makes the entries sum to 1 up to rounding. The bases and the whole
    // flag play no part in this mode, and length 0 yields an empty text without any division.
    if (simplex) {
      double total = 0;
      for (double x : xs) total += x;
      for (double& x : xs) x /= total;
    }
    std::string text;
    for (std::size_t i = 0; i < xs.size(); ++i) text += (i ? ", " : "") + number_text(xs[i]);
    return text;
  }

  std::size_t length() {
    // About 5% of lengths are 0 and a further 4.75% lie between 40 and 99; the rest are 1 to 6.
    if (chance(0.05)) return 0;
    if (chance(0.05)) return 40 + pick(60);
    return 1 + pick(6);
  }

 private:
  std::mt19937_64 rng_;
};

bool example_is_simplex(const std::vector<double>& xs) {
  double total = 0;
  for (double x : xs) total += x;
  // A single entry of 1 does not count as a simplex, so such an example is varied like an ordinary
  // list.
  return xs.size() > 1 && std::fabs(total - 1.0) < 1e-9;
}

// A new value for one input of the procedure, from its example value.
std::string varied_input(InputSource& src, const qv::ProcedureInput& in, const std::string& example) {
  // A choice is only ever replaced by another declared one, and the declaration must list at least
  // one for pick to work.
  if (in.type == "choice") return in.choices[src.pick(in.choices.size())];
  const std::vector<double> bases = numbers_in(example);
  const bool whole = in.kind == "integer";
  if (in.type == "vector") {
    // Three times in ten a simplex example is varied as a plain list, whose sum will usually not
    // be 1, so the refusal path is exercised too.
    const bool simplex = example_is_simplex(bases) && src.chance(0.7);
    return src.list_text(bases, src.length(), whole, simplex);
  }
  if (in.type == "matrix") {
    // One matrix in five is square by design; otherwise the two sizes are drawn independently.
    const std::size_t rows = src.length(), cols = src.chance(0.8) ? src.length() : rows;
    std::string text = "[";
    // Rows share one column count, so the matrix is never ragged. Zero rows are raised to one, and
    // zero columns give "[[]]". Each row starts again at the first base, so a two-column matrix
    // from the bases 1, 2, 3, 4 has every row around 1 and 2.
    for (std::size_t r = 0; r < std::max<std::size_t>(rows, 1); ++r)
      text += (r ? ", [" : "[") + src.list_text(bases, cols, whole, false) + "]";
    return text + "]";
  }
  // Scaling alone would push a level of 0.95 above 1 about half the time, so half of the draws
  // come from a table of values strictly between 0 and 1.
  if (in.symbol == "level" && src.chance(0.5)) {
    static constexpr double kLevels[] = {0.5, 0.8, 0.9, 0.95, 0.99, 0.999, 1e-6, 0.9999999999999999, 1e-15};
    return number_text(kLevels[src.pick(std::size(kLevels))]);
  }
  // An example without a readable number falls back to a base of 1.
  const double base = bases.empty() ? 1.0 : bases.front();
  return number_text(src.around(base, whole));
}

// Counts that belong together: no more successes than trials, mostly.
void pair_counts(InputSource& src, TextInputs& inputs) {
  // Returns a pointer into the request itself, so writing through it changes the input in place.
  // It is null when the request has no such input.
  auto find = [&](const char* name) -> std::string* {
    for (auto& [n, t] : inputs)
      if (n == name) return &t;
    return nullptr;
  };
  static constexpr std::pair<const char*, const char*> kPairs[] = {{"successes", "trials"},
                                                                   {"future_successes", "future_trials"}};
  for (const auto& [part, whole] : kPairs) {
    std::string* k = find(part);
    std::string* n = find(whole);
    // One request in five keeps its independent counts, which leaves cases with more successes
    // than trials.
    if (!k || !n || !src.chance(0.8)) continue;
    auto nk = qv::read_finite_double(*n);
    // A trial count that cannot be read or is negative leaves the pair alone. Otherwise the floor
    // below spreads successes evenly from 0 to the count: with 10 trials, a draw of 0.95 gives
    // floor(10.45) = 10.
    if (!nk || *nk < 0) continue;
    *k = number_text(std::floor(src.uniform(0, 1) * (*nk + 1)));
  }
}

// Output names whose values are probabilities, and those that cannot be negative.
bool is_probability_output(const std::string& key, const std::string& name) {
  // Matching goes by output name across all capabilities. A new output that is a probability must
  // be added here to get its range check, and a name with another meaning in one capability needs
  // an entry in kOthers.
  static const std::set<std::string> kNames = {
      "prob_a_greater", "prob_b_greater", "posterior_h1", "posterior_h0", "p_a_given_b", "p_b", "p_not_a_given_b",
      "marginal_likelihood", "probability", "prob_at_most", "prob_more", "prob_above", "prob_below", "ppv", "npv",
      "p_positive", "false_discovery_rate", "false_omission_rate", "posterior", "map_probability", "evidence",
      "best_probability", "prob_1_greater", "prob_2_greater", "complement", "p_next", "mle", "break_even",
      "S1", "S2", "S3", "S12", "ST1", "ST2", "ST3", "first_order", "total_order", "joint", "posterior_means",
      "signal_probabilities", "point", "shrinkage", "threshold"};
  // Names that are probabilities elsewhere but not here: a rate's estimates, a density's evidence.
  static const std::set<std::pair<std::string, std::string>> kOthers = {
      {"map_gamma_poisson", "mle"}, {"discrete_bayes_posterior", "evidence"}};
  return kNames.contains(name) && !kOthers.contains({key, name});
}

bool is_nonnegative_output(const std::string& name) {
  // A name missing from this set can go negative unnoticed, unless it is listed as a probability.
  static const std::set<std::string> kNames = {
      "kl", "kl_1_to_2", "kl_2_to_1", "posterior_variance", "posterior_sd", "predictive_variance", "predictive_sd",
      "width", "evpi", "evsi", "draws", "standard_error", "effective_sample_size", "odds", "odds_against",
      "lr_positive", "lr_negative", "diagnostic_odds_ratio", "uncertainty", "uncertainties", "u_product",
      "u_quotient", "laplace_sd", "exact_sd", "first_order_sd", "sd", "variance", "combined_uncertainty",
      "expanded_uncertainty", "standard_uncertainty", "sigma2_mean", "posterior_variances", "mu_star",
      "chi_square", "birge_ratio", "posterior_odds", "prior_odds", "bayes_factor", "bf10", "bf01",
      "post_alpha", "post_beta", "post_shape", "post_rate", "alpha", "beta", "prior_sample_size", "weights",
      "standard_error_target", "relative_uncertainty", "rate_ratio_mean"};
  return kNames.contains(name);
}

// Outputs that are legitimately undefined for some inputs, said so in their meaning.
bool may_be_null(const std::string& key, const std::string& name) {
  // Keyed by capability and output together, so the same name stays a fault when it is null
  // elsewhere: bf01 may be null for bayes_factor_normal_mean but not for
  // bayes_factor_binomial_simple.
  static const std::set<std::pair<std::string, std::string>> kNullable = {
      {"sequential_test_posterior", "posterior_odds"},
      {"bayes_factor_binomial_simple", "bf10"},
      {"bayes_factor_normal_mean", "bf10"},
      {"bayes_factor_normal_mean", "bf01"},
      {"bayes_factor_point_null_binomial", "bf10"},
      {"bayes_factor_point_null_binomial", "bf01"},
      {"certainty_equivalent_exponential_utility", "expected_utility"},
      {"normal_inverse_gamma_posterior", "sigma2_mean"},
      {"rule_of_succession", "mle"},
      {"uncertainty_power", "relative_uncertainty"},
      {"map_beta_binomial", "mle"},
      {"treatment_threshold", "decision"},
  };
  return kNullable.contains({key, name});
}

// Every number of a value (entries of lists and matrices too).
void collect_numbers(const Value& v, std::vector<double>& out, bool& has_null, bool& has_bad) {
  // The flags are only ever set, so the caller must start them at false, and one null deep inside
  // a matrix marks the whole value. Strings, booleans and objects add nothing.
  if (v.is_null()) {
    has_null = true;
  } else if (v.is_number()) {
    auto x = qv::read_finite_double(v.number_text());
    if (x) out.push_back(*x);
    else has_bad = true;
  } else if (v.is_array()) {
    for (const Value& e : v.items()) collect_numbers(e, out, has_null, has_bad);
  }
}

// The pointer refers into the answer and must not outlive it.
const Value* output_value(const qv::Answer& answer, const char* name) {
  for (const auto& item : answer.values)
    if (item.name == name) return &item.value;
  return nullptr;
}

// What is wrong with the answer; empty when nothing is.
std::string fault_of(const std::string& key, const qv::Answer& answer) {
  if (answer.outcome == "INTERNAL_ERROR") return "internal error: " + answer.message;
  // A refusal is an acceptable answer as long as its message stays within 400 bytes, so long input
  // echoed back in full shows up as a fault.
  if (answer.outcome != "SOLVED") {
    if (answer.message.size() > 400) return "a message of " + std::to_string(answer.message.size()) + " bytes";
    return "";
  }
  for (const auto& item : answer.values) {
    std::vector<double> xs;
    bool has_null = false, has_bad = false;
    collect_numbers(item.value, xs, has_null, has_bad);
    // The first fault found ends the check, so an answer with several problems reports one.
    if (has_bad) return item.name + " is not a finite number";
    if (has_null && !may_be_null(key, item.name)) return item.name + " is null";
    for (double x : xs) {
      // The bounds have no tolerance: a result of 1.0000000000000002 from rounding is a fault.
      if (is_probability_output(key, item.name) && !(x >= 0.0 && x <= 1.0))
        return item.name + " = " + number_text(x) + " is not a probability";
      if (is_nonnegative_output(item.name) && !(x >= 0.0)) return item.name + " = " + number_text(x) + " < 0";
    }
  }
  const Value* lower = output_value(answer, "lower");
  const Value* upper = output_value(answer, "upper");
  // Bounds that are lists or null are skipped. The dereferences below rely on the loop above
  // having returned already for any number that is not finite.
  if (lower && upper && lower->is_number() && upper->is_number()) {
    const double lo = *qv::read_finite_double(lower->number_text());
    const double hi = *qv::read_finite_double(upper->number_text());
    // Equal bounds pass, so an interval may shrink to a point.
    if (lo > hi) return "lower " + number_text(lo) + " > upper " + number_text(hi);
    if (const Value* median = output_value(answer, "median"); median && median->is_number()) {
      const double m = *qv::read_finite_double(median->number_text());
      if (m < lo || m > hi) return "median " + number_text(m) + " outside its interval";
    }
  }
  return "";
}

std::string describe(const std::string& key, const TextInputs& inputs) {
  std::string text = key + "(";
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // Long inputs are cut to 200 bytes, so a reported request with a long list cannot be pasted
    // back as it stands.
    std::string shown = inputs[i].second.size() > 200 ? inputs[i].second.substr(0, 200) + "…" : inputs[i].second;
    text += (i ? ", " : "") + inputs[i].first + "=" + shown;
  }
  return text + ")";
}

// Tallies of one test: every request goes through run_request, and report reads the result once at
// the end.
struct SweepRun {
  std::size_t requests = 0;
  std::size_t solved = 0;
  std::vector<std::string> faults;
  std::map<std::string, std::pair<double, std::string>> slowest;  // per capability: seconds and request
};

void run_request(SweepRun& run, const std::string& key, const TextInputs& inputs) {
  // The time covers the solve alone, not the checks or the building of the description.
  const auto start = std::chrono::steady_clock::now();
  auto solved = bayes::testing_support::solve_texts(key, inputs);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ++run.requests;
  if (solved.answer.outcome == "SOLVED") {
    ++run.solved;
    // The first solved request of a capability creates an entry at 0 seconds, which any measurable
    // time replaces. Refused requests never enter this table.
    auto& slow = run.slowest[key];
    if (seconds > slow.first) slow = {seconds, describe(key, inputs)};
  }
  const std::string fault = fault_of(key, solved.answer);
  // Faults past the sixtieth are dropped, so 60 reported failures may stand for more.
  if (!fault.empty() && run.faults.size() < 60) run.faults.push_back(describe(key, inputs) + ": " + fault);
}

void report(const SweepRun& run) {
  // Each fault becomes its own failure, and raising them only here lets every request run first.
  for (const std::string& f : run.faults) ADD_FAILURE() << f;
  if (std::getenv("ROBUSTNESS_SLOWEST")) {
    for (const auto& [key, slow] : run.slowest) std::printf("%.4f s  %s\n", slow.first, slow.second.c_str());
  }
}

// One input at a time over its range, the others at the worked example.
TEST(Robustness, EachInputSweptOverItsRange) {
  InputSource src(17);
  SweepRun run;
  for (const qv::Procedure& p : recording_model().procedures) {
    const TextInputs example = qv::read_example_call(p.structured_example).inputs;
    for (std::size_t i = 0; i < example.size(); ++i) {
      const qv::ProcedureInput* in = nullptr;
      for (const auto& decl : p.inputs)
        if (decl.symbol == example[i].first) in = &decl;
      // varied_input needs the declaration, so an example naming an undeclared input stops the
      // test. The faults gathered so far are then not reported.
      ASSERT_NE(in, nullptr) << p.structured_example;
      for (int round = 0; round < kSweepRounds; ++round) {
        // Each round starts from a fresh copy of the example, so exactly one input differs and a
        // fault points at it.
        TextInputs inputs = example;
        inputs[i].second = varied_input(src, *in, example[i].second);
        run_request(run, p.key, inputs);
      }
    }
  }
  report(run);
  // Refusals count as no fault, so an engine that refused everything would otherwise pass. Out of
  // 1000 requests, at least 251 must be solved.
  EXPECT_GT(run.solved, run.requests / 4);
}

// Random plausible requests over all capabilities, every input varied at once.
TEST(Robustness, RandomRequestsOverAllCapabilities) {
  InputSource src(20261212);
  SweepRun run;
  const auto& procedures = recording_model().procedures;
  const std::size_t count = random_request_count();
  for (std::size_t r = 0; r < count; ++r) {
    // Taking the procedures in turn gives each the same number of requests, to within one.
    const qv::Procedure& p = procedures[r % procedures.size()];
    TextInputs inputs = qv::read_example_call(p.structured_example).inputs;
    for (auto& [name, text] : inputs) {
      // Each input changes with probability 0.7, so a request usually mixes new values with those
      // of the example.
      for (const auto& decl : p.inputs)
        if (decl.symbol == name && src.chance(0.7)) text = varied_input(src, decl, text);
    }
    // The optional inputs the example leaves out, now and then.
    for (const auto& decl : p.inputs) {
      const bool given =
          std::any_of(inputs.begin(), inputs.end(), [&](const auto& in) { return in.first == decl.symbol; });
      // With no example to vary, 0.5 serves as the base for numbers, lists and matrices alike.
      // Being a single value, it never counts as a simplex.
      if (!given && src.chance(0.3)) inputs.emplace_back(decl.symbol, varied_input(src, decl, "0.5"));
    }
    // Has to follow all the variation above, since it derives the successes from the final trial
    // count.
    pair_counts(src, inputs);
    run_request(run, p.key, inputs);
  }
  report(run);
  // The bar is lower than in the sweep because several inputs change together and any one of them
  // can make the engine refuse.
  EXPECT_GT(run.solved, run.requests / 10);
}

}  // namespace
