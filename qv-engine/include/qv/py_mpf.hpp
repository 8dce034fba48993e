// Arbitrary-precision binary floats (the Mpf variant), held in MPFR.
#pragma once

#include <mpfr.h>

#include "qv/py_value.hpp"

namespace qv {

struct MpfBox final : Box {
  MpfBox() { mpfr_init2(v, 53); }
  explicit MpfBox(mpfr_prec_t prec) { mpfr_init2(v, prec); }
  ~MpfBox() override { mpfr_clear(v); }
  MpfBox(const MpfBox&) = delete;
  MpfBox& operator=(const MpfBox&) = delete;
  mpfr_t v;
};

inline mpfr_srcptr mpf_of(const PyValue& v) { return v.payload<MpfBox>().v; }

}  // namespace qv

#include <optional>
#include <string_view>

namespace qv {

// A number of MPFR at a given precision, owned.
class Mpf {
 public:
  explicit Mpf(mpfr_prec_t prec) { mpfr_init2(v_, prec); }
  ~Mpf() { mpfr_clear(v_); }
  Mpf(Mpf&& o) noexcept;
  Mpf& operator=(Mpf&& o) noexcept;
  Mpf(const Mpf&) = delete;
  Mpf& operator=(const Mpf&) = delete;
  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
};

// The working precision of this thread's big floats (53 bits; nothing changes it).
mpfr_prec_t mpf_working_precision();
// Bool, Int, BigInt, Float, Fraction and Mpf at max(working precision, 64) bits (an Mpf as it is); else none.
std::optional<Mpf> value_to_mpf(const PyValue& v);
Mpf mpf_from_decimal(std::string_view integer_text, mpfr_prec_t prec);
// Empty when neither operand is an Mpf (or the pair has no big-float rule): the operator goes on.
std::optional<PyResult<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view op);
// The one maker of big-float results: a Float below 54 bits of working precision, else a new Mpf.
PyValue mpf_result(Mpf x);
// x rounded to `bits` (ties to even); a number held at no more than `bits` comes back at its own precision.
Mpf mpf_round(const Mpf& x, mpfr_prec_t bits);

}  // namespace qv
