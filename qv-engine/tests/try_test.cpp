// The checked-step macros: the value is moved out, the error passes on unchanged, the expression runs once.
#include "qv/try.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "qv/py_error.hpp"

namespace {

using qv::PyError;
using qv::PyResult;

// The counter goes up before the parity check, so a refused call is counted too.
PyResult<int> half_of_even(int n, int* calls) {
  ++*calls;
  if (n % 2 != 0) return std::unexpected(PyError::value("odd: " + std::to_string(n)));
  return n / 2;
}

// The first step declares half and the second assigns to it, so both forms of the macro's target
// are used. Input 12 gives 6, then 3, in two calls; 6 gives 3 and fails in the second call; 7
// fails in the first, and the second never runs.
PyResult<int> quarter(int n, int* calls) {
  QV_TRY(auto half, half_of_even(n, calls));
  QV_TRY(half, half_of_even(half, calls));
  return half;
}

PyResult<void> require_positive(int n) {
  if (n <= 0) return std::unexpected(PyError::value("not positive"));
  return {};
}

// The checked step has no value to bind, and its error crosses from PyResult<void> into
// PyResult<int>.
PyResult<int> checked_square(int n) {
  QV_CHECK(require_positive(n));
  return n * n;
}

TEST(TryMacro, ValueFlowsThroughAndErrorPassesUnchanged) {
  struct Case {
    int input;
    PyResult<int> expected;
    int calls;
  };
  const Case cases[] = {
      {12, 3, 2},
      {6, std::unexpected(PyError::value("odd: 3")), 2},
      {7, std::unexpected(PyError::value("odd: 7")), 1},
  };
  for (const Case& c : cases) {
    int calls = 0;
    EXPECT_EQ(quarter(c.input, &calls), c.expected) << "input " << c.input;
    EXPECT_EQ(calls, c.calls) << "each step runs exactly once; input " << c.input;
  }
}

TEST(TryMacro, CheckPassesErrorOfValuelessResult) {
  EXPECT_EQ(checked_square(3), 9);
  EXPECT_EQ(checked_square(0), PyResult<int>(std::unexpected(PyError::value("not positive"))));
}

TEST(TryMacro, MovesTheValueAndConvertsTheErrorType) {
  auto make = [](bool ok) -> std::expected<std::unique_ptr<std::string>, const char*> {
    if (!ok) return std::unexpected("refused");
    return std::make_unique<std::string>("moved");
  };
  // The step fails with a const char* while this lambda returns std::string as its error, so the
  // macro must let the error convert on the way out.
  auto take = [&](bool ok) -> std::expected<std::string, std::string> {
    QV_TRY(std::unique_ptr<std::string> owned, make(ok));  // a move-only value
    return *owned;
  };
  EXPECT_EQ(take(true), "moved");
  EXPECT_EQ(take(false).error(), "refused");
}

TEST(TryMacro, ReferenceDeclarationBindsTheValueInPlace) {
  // Counts the moves a step makes of its value.
  struct Tracked {
    // Only move construction raises the count. Declaring the move constructor also removes the
    // implicit copy, so a transfer cannot go unnoticed as a copy.
    int moves = 0;
    Tracked() = default;
    Tracked(Tracked&& o) noexcept : moves(o.moves + 1) {}
  };
  auto make = [](bool ok) -> PyResult<Tracked> {
    if (!ok) return std::unexpected(PyError::value("refused"));
    // Building the value in place keeps the count at 0 until the macro handles it.
    return PyResult<Tracked>(std::in_place);
  };
  auto moves_when_bound = [&](bool ok) -> PyResult<int> {
    QV_TRY(auto&& bound, make(ok));
    return bound.moves;
  };
  auto moves_when_declared = [&](bool ok) -> PyResult<int> {
    QV_TRY(auto held, make(ok));
    return held.moves;
  };
  EXPECT_EQ(moves_when_bound(true), 0);
  EXPECT_EQ(moves_when_declared(true), 1);
  EXPECT_EQ(moves_when_bound(false), PyResult<int>(std::unexpected(PyError::value("refused"))));
}

}  // namespace
