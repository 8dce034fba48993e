// One checked step per line: call an operation that returns a std::expected, keep its value, or return its
// error from the enclosing function unchanged.
//
//   QV_TRY(auto total, qv::py_add(a, b));   // declares `total` holding the value
//   QV_TRY(total, qv::py_mul(total, c));     // or assigns to an existing variable
//   QV_CHECK(qv::require_finite(x, "x"));    // a result without a value (std::expected<void, E>)
//   QV_TRY(auto&& term, qv::py_mul(x, y));   // or binds the value where it lies in the result
//
// The expression is evaluated exactly once; the value is moved out of the result (with `auto&&` it is bound in
// place, which saves a move and a destructor per step in hot loops) and the error is moved into
// std::unexpected, so the enclosing function may return any std::expected whose error type it converts to.
// Plain standard C++ (no statement expressions), so it compiles alike under GCC, Clang and -Wpedantic.
#pragma once

#include <expected>
#include <utility>

#define QV_TRY_CONCAT_INNER_(a, b) a##b
#define QV_TRY_CONCAT_(a, b) QV_TRY_CONCAT_INNER_(a, b)

#define QV_TRY_WITH_(result, lhs, ...)                         \
  auto result = (__VA_ARGS__);                                 \
  if (!result) return std::unexpected(std::move(result).error()); \
  lhs = std::move(*result)

// QV_TRY(declaration-or-variable, expression): the expression may contain commas.
#define QV_TRY(lhs, ...) QV_TRY_WITH_(QV_TRY_CONCAT_(qv_try_result_, __LINE__), lhs, __VA_ARGS__)

// QV_CHECK(expression): passes on the error of a result whose value is not needed.
#define QV_CHECK(...)                                                    \
  do {                                                                   \
    auto qv_check_result_ = (__VA_ARGS__);                               \
    if (!qv_check_result_) return std::unexpected(std::move(qv_check_result_).error()); \
  } while (false)
