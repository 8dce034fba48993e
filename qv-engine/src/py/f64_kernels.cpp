// The engine's own exp, expm1, log, log1p, log10, log2, pow, sinh, cosh and tanh.
//
// Every operation below is one IEEE double operation rounded to nearest, and every fused multiply-add is
// an explicit std::fma (the build never contracts on its own), so the results are the same bits on every
// platform with a correctly rounded fma. Thresholds written as decimals are the shortest decimals of the
// doubles meant.

#include "qv/f64_kernels.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "py/f64_kernel_tables.hpp"

// Where the processor may lack a fused multiply-add instruction, each kernel that fuses is built twice,
// with and without it, and the loader picks the one the processor runs: std::fma is correctly rounded
// either way, so the results are the same bits, but the instruction is several times faster than the
// library call. The helpers that fuse are forced inline so that they take on their caller's instructions.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && !defined(__FMA__)
#define QV_KERNEL __attribute__((target_clones("fma", "default")))
#else
#define QV_KERNEL
#endif
#define QV_INLINE [[gnu::always_inline]] inline

namespace qv {

namespace {

using std::fma;
using std::uint32_t;
using std::uint64_t;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

uint64_t bits_of(double x) { return std::bit_cast<uint64_t>(x); }
double from_bits(uint64_t b) { return std::bit_cast<double>(b); }

// Bits 52..62.
uint32_t exponent_field(double x) { return static_cast<uint32_t>(bits_of(x) >> 52) & 0x7ff; }

// Bits 32..63 as fdlibm reads them: a signed high word (negative for a set sign bit).
std::int32_t high_word(double x) { return static_cast<std::int32_t>(bits_of(x) >> 32); }

// Replaces bits 32..63 of x.
double with_high_word(double x, uint32_t hi) {
  return from_bits((static_cast<uint64_t>(hi) << 32) | (bits_of(x) & 0xffffffffu));
}

// 2^n for a normal result.
double pow2(int n) { return from_bits(static_cast<uint64_t>(1023 + n) << 52); }

// Adds k to the exponent field of a normal double whose result stays normal.
double add_to_exponent(double y, int k) {
  return from_bits(bits_of(y) + (static_cast<uint64_t>(static_cast<std::int64_t>(k)) << 52));
}

// ---------------------------------------------------------------------------------------------------
// Table-driven exponential, shared by f64_exp and f64_pow.

namespace exp_consts {
constexpr double InvLn2N = 184.6649652337873;  // 128 / ln 2
constexpr double Shift = 6755399441055744.0;   // 1.5 · 2^52: adding it rounds to an integer
constexpr double NegLn2hiN = -0.005415212348111709;
constexpr double NegLn2loN = -1.2864023111638346e-14;
constexpr double C2 = 0.49999999999996786;
constexpr double C3 = 0.16666666666665886;
constexpr double C4 = 0.0416666808410674;
constexpr double C5 = 0.008333335853059549;
constexpr uint32_t TinyTop = 969;   // exponent field of 2^-54
constexpr uint32_t LargeTop = 1032; // exponent field of 512
constexpr uint32_t HugeTop = 1033;  // exponent field of 1024
}  // namespace exp_consts

// exp(x + xtail) = 2^(ki/128) · (1 + tmp): the reduction and polynomial of the exponential.
// sign_bias (0 or 2^18) flips the sign bit of the scale, for pow of a negative base.
struct ExpReduced {
  double tmp;
  uint64_t sbits;  // bits of 2^(ki/128), possibly with its exponent out of range
  uint64_t ki;
};

QV_INLINE ExpReduced exp_reduce(double x, double xtail, uint64_t sign_bias) {
  using namespace exp_consts;
  double kd = fma(x, InvLn2N, Shift);
  const uint64_t ki = bits_of(kd);
  kd -= Shift;
  double r = fma(kd, NegLn2loN, fma(kd, NegLn2hiN, x));
  r = xtail + r;
  const auto& entry = f64_tables::exp_table[ki % 128];
  const uint64_t sbits = entry.scale_bits + ((ki + sign_bias) << 45);
  const double r2 = r * r;
  const double tmp = fma(r2 * r2, fma(r, C5, C4), fma(r2, fma(r, C3, C2), r + entry.tail));
  return {tmp, sbits, ki};
}

constexpr double kTwoPow1009 = 0x1p1009;
constexpr double kTwoPowMinus1022 = 0x1p-1022;

// |x| in [512, 1024) with a positive k: the scale's exponent may have overflowed, so build the result
// from a scale 2^1009 smaller.
QV_INLINE double exp_scale_up(const ExpReduced& e) {
  const double scale = from_bits(e.sbits - (uint64_t{1009} << 52));
  return kTwoPow1009 * fma(scale, e.tmp, scale);
}

QV_INLINE double exp_special(const ExpReduced& e) {
  if ((e.ki & 0x80000000u) == 0) return exp_scale_up(e);
  // Negative k: the result may be subnormal. Round it once at the final precision before scaling
  // into the subnormal range, to avoid a double rounding.
  const double scale = from_bits(e.sbits + (uint64_t{1022} << 52));
  const double p = scale * e.tmp;
  double y = p + scale;
  if (y < 1.0) {
    double lo = p + (scale - y);
    const double hi = 1.0 + y;
    lo = ((1.0 - hi) + y) + lo;
    y = (hi + lo) - 1.0;
    if (y == 0.0) y = 0.0;
  }
  return y * kTwoPowMinus1022;
}

// As exp_special, for pow: the scale may carry a sign and the result keeps it.
QV_INLINE double pow_exp_special(const ExpReduced& e) {
  if ((e.ki & 0x80000000u) == 0) return exp_scale_up(e);
  const uint64_t sbits = e.sbits + (uint64_t{1022} << 52);
  const double scale = from_bits(sbits);
  const double p = scale * e.tmp;
  double y = p + scale;
  if (std::fabs(y) < 1.0) {
    const double one = y < 0.0 ? -1.0 : 1.0;
    double lo = p + (scale - y);
    const double hi = one + y;
    lo = ((one - hi) + y) + lo;
    y = (hi + lo) - one;
    if (y == 0.0) y = from_bits(sbits & 0x8000000000000000u);
  }
  return y * kTwoPowMinus1022;
}

// ---------------------------------------------------------------------------------------------------
// Shared by the logarithms: splitting x = 2^k · z with z in [0.6875, 1.375) (or pow's shifted interval).

struct LogSplit {
  int k;
  unsigned index;
  double z;
};

// `offset` is the pattern of the interval's lower end; `shift` selects the table index bits.
LogSplit log_split(uint64_t ix, uint64_t offset, int shift, unsigned table_size) {
  const uint64_t tmp = ix - offset;
  const auto k = static_cast<int>(static_cast<std::int64_t>(tmp) >> 52);
  const auto index = static_cast<unsigned>((tmp >> shift) % table_size);
  const double z = from_bits(ix - (tmp & (uint64_t{0xfff} << 52)));
  return {k, index, z};
}

constexpr uint64_t kOffset0_6875 = 0x3fe6000000000000;  // bits(0.6875)

// ln 2 split for log and pow: k·kLogLn2Hi + logc is exact for every k and table entry.
constexpr double kLogLn2Hi = 0.6931471805598903;
constexpr double kLogLn2Lo = 5.497923018708371e-14;
constexpr uint64_t kInfBits = 0x7ff0000000000000;
constexpr uint64_t kOneBits = 0x3ff0000000000000;

// Inputs below 2^-1022, negative, infinite or NaN for log and log2. Returns true with the result in
// `out`, or false with a positive subnormal's normalised pattern in `ix`.
bool log_special(double x, uint64_t& ix, double& out) {
  if (ix * 2 == 0) {
    out = -kInf;
    return true;
  }
  if (ix == kInfBits) {
    out = x;
    return true;
  }
  if (std::isnan(x)) {
    out = x + x;
    return true;
  }
  if ((ix >> 63) != 0) {
    out = kNaN;
    return true;
  }
  ix = bits_of(x * 0x1p52) - (uint64_t{52} << 52);
  return false;
}

bool log_needs_special(uint64_t ix) {
  const uint64_t top = ix >> 48;
  return top - 0x0010 >= 0x7ff0 - 0x0010;
}

// ---------------------------------------------------------------------------------------------------
// fdlibm's ln 2 split, shared by expm1 and log1p: k·kFdlibmLn2Hi is exact for |k| < 2000.

constexpr double kFdlibmLn2Hi = 0.6931471803691238;
constexpr double kFdlibmLn2Lo = 1.9082149292705877e-10;

}  // namespace

QV_KERNEL double f64_exp(double x) noexcept {
  using namespace exp_consts;
  const uint32_t e = exponent_field(x);
  bool special = false;
  if (e - TinyTop >= LargeTop - TinyTop) {  // unsigned: e < 969 or e ≥ 1032
    if (e < TinyTop) return 1.0 + x;
    if (e >= HugeTop) {
      if (x == -kInf) return 0.0;
      if (e == 2047) return 1.0 + x;
      return (bits_of(x) >> 63) != 0 ? 0.0 : kInf;
    }
    special = true;
  }
  // Adding −0 leaves every r unchanged, signed zeros included.
  const ExpReduced red = exp_reduce(x, -0.0, 0);
  if (special) return exp_special(red);
  const double scale = from_bits(red.sbits);
  return fma(scale, red.tmp, scale);
}

QV_KERNEL double f64_log(double x) noexcept {
  constexpr double A0 = -0.5000000000000001, A1 = 0.33333333331825593, A2 = -0.2499999999622955,
                   A3 = 0.20000304511814496, A4 = -0.16667054827627667;
  constexpr double B1 = 0.3333333333333352, B2 = -0.24999999999998432, B3 = 0.19999999999320328,
                   B4 = -0.16666666669929706, B5 = 0.14285715076560868, B6 = -0.12499997863982555,
                   B7 = 0.11110712032936046, B8 = -0.10000486757818193, B9 = 0.09181994006195467,
                   B10 = -0.08328363062289341;
  constexpr uint64_t NearLo = 0x3fee000000000000;  // bits(0.9375)
  constexpr uint64_t NearHi = 0x3ff1090000000000;  // bits(1.064697265625)

  uint64_t ix = bits_of(x);
  if (ix - NearLo < NearHi - NearLo) {
    // Near 1 the table's cancellation would lose bits: a longer polynomial in r = x − 1, with r²/2
    // split so that its leading part is exact.
    if (ix == kOneBits) return 0.0;
    const double r = x - 1.0;
    const double r2 = r * r;
    const double r3 = r * r2;
    const double g3 = fma(r3, B10, fma(r2, B9, fma(r, B8, B7)));
    const double g2 = fma(r3, g3, fma(r2, B6, fma(r, B5, B4)));
    const double g1 = fma(r3, g2, fma(r2, B3, fma(r, B2, B1)));
    const double w = r * 134217728.0;  // 2^27
    const double rhi = (r + w) - w;
    const double rlo = r - rhi;
    const double w2 = (rhi * rhi) * -0.5;
    const double hi = r + w2;
    double lo = (r - hi) + w2;
    lo = fma(rlo * -0.5, rhi + r, lo);
    return fma(r3, g1, lo) + hi;
  }
  if (log_needs_special(ix)) {
    double out;
    if (log_special(x, ix, out)) return out;
  }
  const LogSplit s = log_split(ix, kOffset0_6875, 45, 128);
  const auto& entry = f64_tables::log_table[s.index];
  const double kd = s.k;
  const double r = fma(s.z, entry.invc, -1.0);
  const double w = fma(kd, kLogLn2Hi, entry.logc);
  const double hi = w + r;
  const double lo = fma(kd, kLogLn2Lo, (w - hi) + r);
  const double r2 = r * r;
  const double q = fma(r2, fma(r, A4, A3), fma(r, A2, A1));
  return fma(r * r2, q, fma(r2, A0, lo)) + hi;
}

QV_KERNEL double f64_log2(double x) noexcept {
  constexpr double InvLn2hi = 1.4426950407214463;
  constexpr double InvLn2lo = 1.6751713164886512e-10;
  constexpr double A0 = -0.7213475204444882, A1 = 0.4808983469629985, A2 = -0.36067375954075914,
                   A3 = 0.2885390073180969, A4 = -0.2404693555628422, A5 = 0.2061202382173603;
  constexpr double B0 = -0.7213475204444817, B1 = 0.48089834696298744, B2 = -0.360673760222145,
                   B3 = 0.2885390081805197, B4 = -0.24044917405728863, B5 = 0.2060992861022954,
                   B6 = -0.18033596705327856, B7 = 0.1603032746063156, B8 = -0.14483316576701266,
                   B9 = 0.13046826811283835;
  constexpr uint64_t NearLo = 0x3feea4af00000000;  // bits(0.9576029777526855)
  constexpr uint64_t NearHi = 0x3ff0b55900000000;  // bits(1.0442743301391602)

  uint64_t ix = bits_of(x);
  if (ix - NearLo < NearHi - NearLo) {
    if (ix == kOneBits) return 0.0;
    const double r = x - 1.0;
    const double hi = r * InvLn2hi;
    double lo = fma(r, InvLn2lo, fma(r, InvLn2hi, -hi));
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double q = fma(r, B1, B0);
    const double y = fma(r2, q, hi);
    lo = lo + fma(r2, q, hi - y);
    const double s = fma(r4, fma(r2, fma(r, B9, B8), fma(r, B7, B6)),
                         fma(r2, fma(r, B5, B4), fma(r, B3, B2)));
    lo = fma(r4, s, lo);
    return lo + y;
  }
  if (log_needs_special(ix)) {
    double out;
    if (log_special(x, ix, out)) return out;
  }
  const LogSplit s = log_split(ix, kOffset0_6875, 46, 64);
  const auto& entry = f64_tables::log2_table[s.index];
  const double r = fma(s.z, entry.invc, -1.0);
  const double t1 = r * InvLn2hi;
  const double t2 = fma(r, InvLn2lo, fma(r, InvLn2hi, -t1));
  const double t3 = static_cast<double>(s.k) + entry.logc;
  const double hi = t3 + t1;
  const double lo = ((t3 - hi) + t1) + t2;
  const double r2 = r * r;
  const double p = fma(r2 * r2, fma(r, A5, A4), fma(r2, fma(r, A3, A2), fma(r, A1, A0)));
  return fma(r2, p, lo) + hi;
}

namespace {

enum class IntKind { NotInteger, Odd, Even };

// Whether the double with pattern iy is an integer, and its parity.
IntKind check_int(uint64_t iy) {
  const int e = static_cast<int>((iy >> 52) & 0x7ff);
  if (e < 0x3ff) return IntKind::NotInteger;
  if (e > 0x3ff + 52) return IntKind::Even;
  const uint64_t unit = uint64_t{1} << (0x3ff + 52 - e);
  if ((iy & (unit - 1)) != 0) return IntKind::NotInteger;
  if ((iy & unit) != 0) return IntKind::Odd;
  return IntKind::Even;
}

// ±0, ±infinity or NaN.
bool zero_inf_nan(uint64_t i) { return 2 * i - 1 >= 2 * kInfBits - 1; }

// log(x) as L + Lt, the tail Lt carrying the bits beyond L's precision, for pow.
QV_INLINE double pow_log(uint64_t ix, double& tail) {
  constexpr double A1 = -0.6666666666666679, A2 = 0.5000000000000007, A3 = 0.7999999995323976,
                   A4 = -0.6666666663487739, A5 = -1.142909628459501, A6 = 1.0000415263675542;
  constexpr uint64_t Offset = 0x3fe6955500000000;  // bits(0.7057290077209473)

  const LogSplit s = log_split(ix, Offset, 45, 128);
  const auto& entry = f64_tables::pow_log_table[s.index];
  const double kd = s.k;
  // invc has few bits, so r is exact.
  const double r = fma(s.z, entry.invc, -1.0);
  const double t1 = fma(kd, kLogLn2Hi, entry.logc);
  const double t2 = t1 + r;
  const double lo1 = fma(kd, kLogLn2Lo, entry.logctail);
  const double lo2 = (t1 - t2) + r;
  const double ar = -0.5 * r;
  const double ar2 = r * ar;
  const double ar3 = r * ar2;
  const double hi = t2 + ar2;
  const double lo3 = fma(ar, r, -ar2);
  const double lo4 = (t2 - hi) + ar2;
  const double q = fma(ar2, fma(ar2, fma(r, A6, A5), fma(r, A4, A3)), fma(r, A2, A1));
  const double lo = fma(ar3, q, ((lo1 + lo2) + lo3) + lo4);
  const double y = hi + lo;
  tail = (hi - y) + lo;
  return y;
}

// ±exp(x + xtail), the sign negative when sign_bias is set.
QV_INLINE double pow_exp(double x, double xtail, uint64_t sign_bias) {
  using namespace exp_consts;
  const uint32_t e = exponent_field(x);
  bool special = false;
  if (e - TinyTop >= LargeTop - TinyTop) {
    if (e < TinyTop) {
      const double one = 1.0 + x;
      return sign_bias != 0 ? -one : one;
    }
    if (e >= HugeTop) {
      const double magnitude = (bits_of(x) >> 63) != 0 ? 0.0 : kInf;
      return sign_bias != 0 ? -magnitude : magnitude;
    }
    special = true;
  }
  const ExpReduced red = exp_reduce(x, xtail, sign_bias);
  if (special) return pow_exp_special(red);
  const double scale = from_bits(red.sbits);
  return fma(scale, red.tmp, scale);
}

}  // namespace

QV_KERNEL double f64_pow(double x, double y) noexcept {
  constexpr uint64_t SignBias = 0x800 << 7;  // moves the sign bit into the scale through ki
  constexpr uint32_t YTinyTop = 958;         // exponent field of 2^-65
  constexpr uint32_t YHugeTop = 1086;        // exponent field of 2^63

  uint64_t sign_bias = 0;
  uint64_t ix = bits_of(x);
  const uint64_t iy = bits_of(y);
  uint32_t topx = static_cast<uint32_t>(ix >> 52);
  const uint32_t topy = static_cast<uint32_t>(iy >> 52);
  const uint32_t ey = topy & 0x7ff;
  if (topx - 0x001 >= 0x7ff - 0x001 || ey - YTinyTop >= YHugeTop - YTinyTop) {
    if (zero_inf_nan(iy)) {
      if (2 * iy == 0) return 1.0;
      if (ix == kOneBits) return 1.0;
      if (2 * ix > 2 * kInfBits || 2 * iy > 2 * kInfBits) return x + y;
      if (2 * ix == 2 * kOneBits) return 1.0;
      if ((2 * ix < 2 * kOneBits) == ((iy >> 63) == 0)) return 0.0;
      return y * y;
    }
    if (zero_inf_nan(ix)) {
      double x2 = x * x;
      if ((ix >> 63) != 0 && check_int(iy) == IntKind::Odd) x2 = -x2;
      return (iy >> 63) != 0 ? 1.0 / x2 : x2;
    }
    if ((ix >> 63) != 0) {
      const IntKind yint = check_int(iy);
      if (yint == IntKind::NotInteger) return kNaN;
      if (yint == IntKind::Odd) sign_bias = SignBias;
      ix &= 0x7fffffffffffffff;
      topx &= 0x7ff;
    }
    if (ey - YTinyTop >= YHugeTop - YTinyTop) {
      if (ix == kOneBits) return 1.0;
      if (ey < YTinyTop) return ix > kOneBits ? 1.0 + y : 1.0 - y;
      return (ix > kOneBits) == (topy < 0x800) ? kInf : 0.0;
    }
    if (topx == 0) {
      ix = bits_of(x * 0x1p52);
      ix &= 0x7fffffffffffffff;
      ix -= uint64_t{52} << 52;
    }
  }
  double log_tail;
  const double log_hi = pow_log(ix, log_tail);
  const double ehi = y * log_hi;
  const double elo = fma(y, log_tail, fma(y, log_hi, -ehi));
  return pow_exp(ehi, elo, sign_bias);
}

QV_KERNEL double f64_expm1(double x) noexcept {
  constexpr double invln2 = 1.4426950408889634;
  constexpr double o_threshold = 709.782712893384;
  constexpr double Q1 = -0.03333333333333313, Q2 = 0.0015873015872548146, Q3 = -7.93650757867488e-05,
                   Q4 = 4.008217827329362e-06, Q5 = -2.0109921818362437e-07;

  const std::int32_t hx_signed = high_word(x);
  const bool negative = hx_signed < 0;
  const uint32_t hx = static_cast<uint32_t>(hx_signed) & 0x7fffffff;  // high word of |x|

  if (hx >= 0x4043687a) {  // |x| ≥ 38.81622314453125 (about 56 ln 2)
    if (hx >= 0x40862e42) {  // |x| ≥ 709.7822265625
      if (std::isnan(x)) return x + x;
      if (x == kInf) return kInf;
      if (x == -kInf) return -1.0;
      if (x > o_threshold) return kInf;
    }
    if (negative) return -1.0;
  }

  int k = 0;
  double c = 0.0;
  if (hx >= 0x3fd62e43) {    // |x| ≥ 0.3465735912322998 (½ ln 2)
    if (hx < 0x3ff0a2b2) {   // |x| < 1.0397205352783203 (about 1.5 ln 2)
      const double hi = negative ? x + kFdlibmLn2Hi : x - kFdlibmLn2Hi;
      const double lo = negative ? -kFdlibmLn2Lo : kFdlibmLn2Lo;
      k = negative ? -1 : 1;
      x = hi - lo;
      c = (hi - x) - lo;
    } else {
      // |x| < 709.79 here, so k fits an int without saturating.
      k = static_cast<int>(fma(x, invln2, negative ? -0.5 : 0.5));
      const double t = k;
      const double hi = fma(t, -kFdlibmLn2Hi, x);
      x = fma(-t, kFdlibmLn2Lo, hi);
      c = fma(-t, kFdlibmLn2Lo, hi - x);
    }
  } else if (hx < 0x3c900000) {  // |x| < 2^-54
    return x;
  }

  const double hfx = 0.5 * x;
  const double hxs = x * hfx;
  const double h2 = hxs * hxs;
  const double r1 = fma(h2 * h2, fma(hxs, Q5, Q4), fma(h2, fma(hxs, Q3, Q2), fma(hxs, Q1, 1.0)));
  const double t = fma(-r1, hfx, 3.0);
  double e = ((r1 - t) / fma(-x, t, 6.0)) * hxs;
  if (k == 0) return x - fma(x, e, -hxs);

  e = fma(x, e - c, -c) - hxs;
  if (k == -1) return fma(x - e, 0.5, -0.5);
  if (k == 1) return x < -0.25 ? (e - (x + 0.5)) * -2.0 : fma(x - e, 2.0, 1.0);
  if (k <= -2 || k > 56) return add_to_exponent((x - e) + 1.0, k) - 1.0;
  if (k < 20) {
    return add_to_exponent((x - e) + (1.0 - pow2(-k)), k);
  }
  return add_to_exponent((x - (e + pow2(-k))) + 1.0, k);
}

double f64_log1p(double x) noexcept {
  constexpr double Lp1 = 0.6666666666666735, Lp2 = 0.3999999999940942, Lp3 = 0.2857142874366239,
                   Lp4 = 0.22222198432149784, Lp5 = 0.1818357216161805, Lp6 = 0.15313837699209373,
                   Lp7 = 0.14798198605116586;

  const std::int32_t hx = high_word(x);
  const uint32_t ax = static_cast<uint32_t>(hx) & 0x7fffffff;

  int k = 1;
  double f = 0.0;
  double c = 0.0;
  uint32_t hu = 0;
  if (hx < 0x3fda827a) {  // x < 0.4142136573791504, every negative x included
    if (ax >= 0x3ff00000) {  // x ≤ −1 (or a NaN with its sign bit set)
      if (x == -1.0) return -kInf;
      return std::isnan(x) ? x + x : kNaN;
    }
    if (ax < 0x3e200000) {  // |x| < 2^-29
      if (ax < 0x3c900000) return x;
      return (x * x) * -0.5 + x;
    }
    if (hx > 0 || hx <= static_cast<std::int32_t>(0xbfd2bec3)) {  // −0.2928934097290039 < x
      k = 0;
      f = x;
      hu = 1;  // not a tiny f: the series below
    }
  }
  if (hx >= 0x7ff00000) return x + x;  // +infinity or a positive NaN
  if (k != 0) {
    double u;
    if (hx < 0x43400000) {  // x < 2^53
      u = 1.0 + x;
      hu = static_cast<uint32_t>(high_word(u));
      k = static_cast<int>(hu >> 20) - 1023;
      c = k > 0 ? (x - u) + 1.0 : x - (u - 1.0);  // the rounding error of 1 + x
      c = c / u;
    } else {
      u = x;
      hu = static_cast<uint32_t>(high_word(u));
      k = static_cast<int>(hu >> 20) - 1023;
      c = 0.0;
    }
    hu &= 0x000fffff;
    if (hu < 0x6a09e) {  // mantissa below √2: u in [1, √2)
      u = with_high_word(u, hu | 0x3ff00000);
    } else {  // u/2 in [√2/2, 1)
      k += 1;
      u = with_high_word(u, hu | 0x3fe00000);
      hu = (0x00100000 - hu) >> 2;
    }
    f = u - 1.0;
  }
  const double hfsq = (0.5 * f) * f;
  const double dk = k;
  if (hu == 0) {  // |f| < 2^-20
    if (f == 0.0) return k == 0 ? 0.0 : dk * kFdlibmLn2Hi + (c + dk * kFdlibmLn2Lo);
    const double R = hfsq * (-0.6666666666666666 * f + 1.0);
    return k == 0 ? f - R : dk * kFdlibmLn2Hi - ((R - (c + dk * kFdlibmLn2Lo)) - f);
  }
  const double s = f / (2.0 + f);
  const double z = s * s;
  const double w = z * z;
  const double z4 = w * w;
  const double z6 = w * z4;
  const double R = z6 * (z * Lp7 + Lp6) + (z4 * (Lp4 + z * Lp5) + (z * Lp1 + w * (Lp2 + z * Lp3)));
  if (k == 0) return f - (hfsq - s * (R + hfsq));
  return dk * kFdlibmLn2Hi - ((hfsq - ((c + dk * kFdlibmLn2Lo) + s * (R + hfsq))) - f);
}

double f64_log10(double x) noexcept {
  constexpr double ivln10 = 0.4342944819032518;
  constexpr double log10_2hi = 0.30102999566361177;
  constexpr double log10_2lo = 3.694239077158931e-13;

  std::int32_t hx = high_word(x);
  int k = 0;
  if (hx < 0x00100000) {  // negative, zero or subnormal
    if (x == 0.0) return -kInf;
    if (hx < 0) return std::isnan(x) ? x + x : kNaN;
    k -= 54;
    x *= 0x1p54;
    hx = high_word(x);
  }
  if (hx >= 0x7ff00000) return x + x;
  k += (hx >> 20) - 1023;
  const int i = k < 0 ? 1 : 0;
  const double xm = from_bits((bits_of(x) & 0x000fffffffffffff) | (static_cast<uint64_t>(1023 - i) << 52));
  const double y = k + i;
  return y * log10_2hi + (f64_log(xm) * ivln10 + y * log10_2lo);
}

namespace {
constexpr uint32_t kHigh22 = 0x40360000;       // 22
constexpr uint32_t kHighExpLimit = 0x40862e42; // 709.7822265625: exp itself still finite below
constexpr double kOverflowLimit = 710.4758600739439;  // beyond, sinh and cosh overflow
uint32_t abs_high_word(double x) { return static_cast<uint32_t>(high_word(x)) & 0x7fffffff; }
}  // namespace

double f64_sinh(double x) noexcept {
  const uint32_t ix = abs_high_word(x);
  if (ix >= 0x7ff00000) return x + x;
  const double h = std::signbit(x) ? -0.5 : 0.5;
  const double ax = std::fabs(x);
  if (ix < kHigh22) {
    if (ix < 0x3e300000) return x;  // |x| < 2^-28
    const double t = f64_expm1(ax);
    if (ix < 0x3ff00000) return h * (2.0 * t - t * t / (t + 1.0));
    return h * (t + t / (t + 1.0));
  }
  if (ix < kHighExpLimit) return h * f64_exp(ax);
  if (ax <= kOverflowLimit) {
    const double w = f64_exp(0.5 * ax);
    return (h * w) * w;
  }
  return x * 1.0e307;
}

double f64_cosh(double x) noexcept {
  const uint32_t ix = abs_high_word(x);
  const double ax = std::fabs(x);
  if (ix < 0x3c800000) return 1.0;  // |x| < 2^-55
  if (ix < 0x3fd62e43) {            // |x| < 0.3465735912322998
    const double t = f64_expm1(ax);
    return (t * t) / ((t + 1.0) + (t + 1.0)) + 1.0;
  }
  if (ix < kHigh22) {
    const double t = f64_exp(ax);
    return 0.5 / t + 0.5 * t;
  }
  if (ix < kHighExpLimit) return 0.5 * f64_exp(ax);
  if (ax <= kOverflowLimit) {
    const double w = f64_exp(0.5 * ax);
    return (0.5 * w) * w;
  }
  if (ix >= 0x7ff00000) return x * x;
  return kInf;
}

double f64_tanh(double x) noexcept {
  const uint32_t ix = abs_high_word(x);
  if (ix >= 0x7ff00000) return std::signbit(x) ? 1.0 / x - 1.0 : 1.0 / x + 1.0;
  double z;
  if (ix >= kHigh22) {
    z = 1.0;
  } else if (x == 0.0) {
    return x;
  } else if (ix < 0x3c800000) {  // |x| < 2^-55
    return x * (1.0 + x);
  } else if (ix >= 0x3ff00000) {  // |x| ≥ 1
    const double t = f64_expm1(2.0 * std::fabs(x));
    z = 1.0 - 2.0 / (t + 2.0);
  } else {
    const double t = f64_expm1(-2.0 * std::fabs(x));
    z = -t / (t + 2.0);
  }
  return std::signbit(x) ? -z : z;
}

}  // namespace qv
