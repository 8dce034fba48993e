// The special functions compute with counted doubles when every argument is a Float and with the runtime's
// values otherwise. A whole number given as an Int takes the value path and the same number given as a Float
// the double path, and the two must end alike: the same bits, the same error, the same steps, the same step
// at which a work limit stops them.
#include "bayes/special.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "qv/py_error.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_repr.hpp"

namespace bayes {
namespace {

PyValue F(double x) { return PyValue::from_float(x); }
PyValue I(std::int64_t i) { return PyValue::from_int(i); }

PyResult<PyValue> call_at(const PyValue& callable, double x) {
  const PyValue arg = F(x);
  return qv::py_call(callable, std::span(&arg, 1));
}

// One call with its whole numbers given as Ints (the value path) and as Floats (the double path).
struct Pair {
  std::string what;
  std::function<PyResult<PyValue>()> as_values;
  std::function<PyResult<PyValue>()> as_floats;
};

struct Outcome {
  std::string text;  // the result's repr (every bit of a Float shows in it) or the error
  std::uint64_t steps;
  bool limit_hit;
};

Outcome run(const std::function<PyResult<PyValue>()>& call, std::uint64_t limit) {
  qv::clear_work_limit_hit();
  const std::uint64_t before = qv::read_work_counter();
  if (limit != qv::kNoWorkLimit) qv::set_work_limit(before + limit);
  const PyResult<PyValue> r = call();
  qv::reset_work_limit();
  const std::uint64_t steps = qv::read_work_counter() - before;
  const std::string text = r ? *qv::value_repr(*r) : qv::debug_py_error(r.error());
  return {text, steps, qv::take_work_limit_hit()};
}

void expect_same_ending(const Pair& c, std::uint64_t limit = qv::kNoWorkLimit) {
  SCOPED_TRACE(c.what);
  const Outcome values = run(c.as_values, limit);
  const Outcome floats = run(c.as_floats, limit);
  EXPECT_EQ(floats.text, values.text);
  EXPECT_EQ(floats.steps, values.steps);
  EXPECT_EQ(floats.limit_hit, values.limit_hit);
}

// Random probabilities and whole-number parameters, with every function of the module.
std::vector<Pair> random_pairs() {
  std::mt19937_64 rng(20261213);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<std::int64_t> shape(1, 400);
  std::vector<Pair> pairs;
  for (int i = 0; i < 60; ++i) {
    const double p = unit(rng);
    const double x = unit(rng);
    const std::int64_t a = shape(rng);
    const std::int64_t b = shape(rng);
    const double at = 3.0 * static_cast<double>(a) * unit(rng);
    const std::string args = std::to_string(p) + ", " + std::to_string(a) + ", " + std::to_string(b);
    pairs.push_back({"beta_quantile(" + args + ")", [=] { return beta_quantile(F(p), I(a), I(b)); },
                     [=] { return beta_quantile(F(p), F(a), F(b)); }});
    pairs.push_back({"incomplete_beta(" + args + ", x " + std::to_string(x) + ")",
                     [=] { return incomplete_beta(I(a), I(b), F(x), PyValue::none()); },
                     [=] { return incomplete_beta(F(a), F(b), F(x), PyValue::none()); }});
    pairs.push_back({"gamma_quantile(" + args + ")", [=] { return gamma_quantile(F(p), I(a)); },
                     [=] { return gamma_quantile(F(p), F(a)); }});
    pairs.push_back({"incomplete_gamma(" + args + ", x " + std::to_string(at) + ")",
                     [=] { return incomplete_gamma(I(a), F(at)); }, [=] { return incomplete_gamma(F(a), F(at)); }});
    pairs.push_back({"student_t_quantile(" + args + ")", [=] { return student_t_quantile(F(p), I(b)); },
                     [=] { return student_t_quantile(F(p), F(b)); }});
    pairs.push_back({"digamma(" + args + ")", [=] { return digamma(I(a)); }, [=] { return digamma(F(a)); }});
    pairs.push_back({"beta density(" + args + ", x " + std::to_string(x) + ")",
                     [=] { return call_at(beta_density(I(a), I(b)), x); },
                     [=] { return call_at(beta_density(F(a), F(b)), x); }});
    pairs.push_back({"student t density(" + args + ")", [=] { return call_at(student_t_density(I(b)), at - 50); },
                     [=] { return call_at(student_t_density(F(b)), at - 50); }});
    pairs.push_back({"log_beta(" + args + ")", [=] { return log_beta(I(a), I(b)); },
                     [=] { return log_beta(F(a), F(b)); }});
    pairs.push_back({"log_gamma_difference(" + args + ")", [=] { return log_gamma_difference(I(a), I(b)); },
                     [=] { return log_gamma_difference(F(a), F(b)); }});
  }
  return pairs;
}

TEST(NumberKits, WholeNumbersAsIntsOrFloatsGiveTheSameBitsAndSteps) {
  for (const Pair& c : random_pairs()) expect_same_ending(c);
}

TEST(NumberKits, TheSameErrors) {
  const Pair cases[] = {
      {"lgamma at a zero shape", [] { return incomplete_gamma(I(0), F(1.5)); },
       [] { return incomplete_gamma(F(0), F(1.5)); }},
      {"log of a negative x", [] { return incomplete_gamma(I(2), F(-0.0)); },
       [] { return incomplete_gamma(F(2), F(-0.0)); }},
      {"a negative beta shape", [] { return log_beta(I(-3), F(2)); }, [] { return log_beta(F(-3), F(2)); }},
      {"digamma at a pole", [] { return digamma(I(-2)); }, [] { return digamma(F(-2)); }},
      {"a probability of one", [] { return student_t_quantile(F(1.0), I(3)); },
       [] { return student_t_quantile(F(1.0), F(3)); }},
      {"a beta fraction that cannot converge", [] { return beta_continued_fraction(I(2), I(3), F(1e300)); },
       [] { return beta_continued_fraction(F(2), F(3), F(1e300)); }},
  };
  for (const Pair& c : cases) expect_same_ending(c);
}

TEST(NumberKits, AWorkLimitStopsBothAtTheSameStep) {
  const std::vector<Pair> pairs = random_pairs();
  for (std::size_t i = 0; i < pairs.size(); i += 5) {
    for (const std::uint64_t limit : {0, 1, 7, 40, 333, 2000}) expect_same_ending(pairs[i], limit);
  }
}

}  // namespace
}  // namespace bayes
