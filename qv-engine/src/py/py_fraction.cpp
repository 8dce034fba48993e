#include "qv/py_fraction.hpp"
#include "qv/try.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace qv {

std::optional<mpq_class> value_to_rational(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Bool: return mpq_class(v.as_bool() ? 1 : 0);
    case PyTag::Int: return mpq_class(mpz_class(v.as_int()));
    case PyTag::BigInt: return mpq_class(bigint_of(v));
    case PyTag::Fraction: return fraction_of(v);
    default: return std::nullopt;
  }
}

std::optional<mpq_class> float_to_rational(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  mpq_class q;
  mpq_set_d(q.get_mpq_t(), x);  // exact and canonical; -0.0 gives 0/1
  return q;
}

std::optional<mpq_class> fraction_from_decimal(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  // The shortest round-trip text in scientific form, e.g. "-2.5e+00" or "5e-324": its digits D and
  // exponent E give the value D × 10^(E - digits after the point).
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  if (ec != std::errc{}) return std::nullopt;
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e_pos = text.find('e');
  if (e_pos == std::string_view::npos) return std::nullopt;

  std::string digits;
  bool negative = false;
  long fraction_digits = 0;
  bool after_point = false;
  for (char c : text.substr(0, e_pos)) {
    if (c == '-') {
      negative = true;
    } else if (c == '.') {
      after_point = true;
    } else {
      digits += c;
      if (after_point) ++fraction_digits;
    }
  }
  long exponent = 0;
  std::string_view exp_text = text.substr(e_pos + 1);
  if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
  if (std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent).ec != std::errc{}) {
    return std::nullopt;
  }

  mpz_class num(digits, 10);
  if (negative) num = -num;
  const long power = exponent - fraction_digits;  // |power| stays below 400 for any double
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(power)));
  mpq_class q = power >= 0 ? mpq_class(num * scale) : mpq_class(num, scale);
  q.canonicalize();
  return q;
}

namespace {
// num**n (n >= 1) of a numerator or denominator, refused when its bit length passes the big-integer limit.
// |x| of b bits raised to n has between (b-1)·n + 1 and b·n bits: the lower bound refuses without computing;
// past it the result is at most n bits beyond the limit, small enough to compute and measure.
PyResult<mpz_class> bounded_pow(const mpz_class& x, std::uint64_t n) {
  const PyError too_big = PyError::unsupported("an integer beyond 64 bits");
  const std::uint64_t bits = mpz_sizeinbase(x.get_mpz_t(), 2);
  if (bits - 1 > (kBigIntBitLimit - 1) / n) return std::unexpected(too_big);
  mpz_class r;
  mpz_pow_ui(r.get_mpz_t(), x.get_mpz_t(), n);
  if (mpz_sizeinbase(r.get_mpz_t(), 2) > kBigIntBitLimit) return std::unexpected(too_big);
  return r;
}
}  // namespace

PyResult<mpq_class> fraction_pow(const mpq_class& q, std::int64_t n) {
  constexpr std::int64_t kMaxExactPower = 100000;
  if (n < -kMaxExactPower || n > kMaxExactPower) {
    return std::unexpected(PyError::unsupported("an exact power beyond 100000"));
  }
  mpq_class base = q;
  if (n < 0) {
    if (sgn(q) == 0) return std::unexpected(PyError::zero_division());
    mpq_inv(base.get_mpq_t(), q.get_mpq_t());
    n = -n;
  }
  if (n == 0) return mpq_class(1);
  // Powers of coprime numerator and denominator stay coprime, so the result is already in lowest terms.
  QV_TRY(auto num, bounded_pow(base.get_num(), static_cast<std::uint64_t>(n)));
  QV_TRY(auto den, bounded_pow(base.get_den(), static_cast<std::uint64_t>(n)));
  return mpq_class(num, den);
}

double rational_to_f64(const mpz_class& num, const mpz_class& den) {
  const int sign = sgn(num);
  if (sign == 0) return 0.0;
  const auto num_bits = static_cast<std::int64_t>(mpz_sizeinbase(num.get_mpz_t(), 2));
  const auto den_bits = static_cast<std::int64_t>(mpz_sizeinbase(den.get_mpz_t(), 2));

  // q = floor(|num| · 2^k / den) with k chosen so that q has 55 or 56 bits; `sticky` records whether
  // anything non-zero lies below q (the remainder, or numerator bits dropped before dividing, which
  // leaves the quotient unchanged).
  std::int64_t k = 55 - num_bits + den_bits;
  mpz_class a = abs(num);
  bool sticky = false;
  if (k >= 0) {
    mpz_mul_2exp(a.get_mpz_t(), a.get_mpz_t(), static_cast<mp_bitcnt_t>(k));
  } else {
    const auto dropped = static_cast<mp_bitcnt_t>(-k);
    sticky = mpz_scan1(a.get_mpz_t(), 0) < dropped;
    mpz_tdiv_q_2exp(a.get_mpz_t(), a.get_mpz_t(), dropped);
  }
  mpz_class quotient, remainder;
  mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), a.get_mpz_t(), den.get_mpz_t());
  sticky = sticky || sgn(remainder) != 0;
  std::uint64_t q = mpz_get_ui(quotient.get_mpz_t());
  if (q >> 55) {  // 56 bits: the lowest one joins the sticky part
    sticky = sticky || (q & 1) != 0;
    q >>= 1;
    --k;
  }

  // q·2^-k has its leading bit at 2^(54-k). Keep 53 bits, or fewer when the result is subnormal, whose
  // last bit is worth 2^-1074; round to nearest with ties to even.
  const std::int64_t shift = std::max<std::int64_t>(2, k - 1074);
  std::uint64_t mantissa = 0;
  if (shift < 64) {
    mantissa = q >> shift;
    const std::uint64_t rest = q & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (sticky || (mantissa & 1) != 0))) ++mantissa;
  }  // else below half the smallest subnormal: zero

  // mantissa ≤ 2^53 is exact as a double, and ldexp rounds only on overflow (to infinity).
  const std::int64_t scale = std::clamp<std::int64_t>(shift - k, -2200, 2200);
  const double magnitude = std::ldexp(static_cast<double>(mantissa), static_cast<int>(scale));
  return sign < 0 ? -magnitude : magnitude;
}

mpq_class poly_eval_exact(const std::vector<mpq_class>& coeffs, const mpq_class& x) {
  mpq_class acc(0);
  for (auto it = coeffs.rbegin(); it != coeffs.rend(); ++it) acc = acc * x + *it;
  return acc;
}

}  // namespace qv
