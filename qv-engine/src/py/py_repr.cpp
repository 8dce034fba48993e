// repr() and str() of values, the repr of a text, and big integers in decimal.
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "qv/py_mpf.hpp"
#include "qv/py_re.hpp"
#include "qv/py_repr.hpp"
#include "qv/sym.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

// Python refuses to convert an integer of more than 4300 digits to text.
constexpr std::size_t kMaxIntDigits = 4300;
// 2^14284 < 10^4300 and 2^14288 > 10^4301: up to 14284 bits always fit, beyond 14288 bits never.
constexpr std::size_t kBitsAlwaysWithinDigits = 14284;
constexpr std::size_t kBitsAlwaysBeyondDigits = 14288;

// The number in the message is taken from the constant, so text and limit cannot drift apart.
std::string int_limit_text() {
  return "Exceeds the limit (" + std::to_string(kMaxIntDigits) +
         " digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit";
}

// The repr is written into one growing buffer; `depth` counts the containers around the value, so that a
// container holding itself ends in an error rather than in a stack overflow.
class ReprWriter {
 public:
  // Keeps a reference, so the string must outlive the writer. Text is only ever appended; after an
  // error the part already written stays in it.
  explicit ReprWriter(std::string& out) : out_(out) {}

  // Scalars are appended directly; containers go through write_sequence or write_dict, which call
  // back here with depth + 1 for each element. The outermost call passes depth 0.
  PyResult<void> write(const PyValue& v, int depth) {
    switch (v.tag()) {
      case PyTag::None: out_ += "None"; break;
      case PyTag::Bool: out_ += v.as_bool() ? "True" : "False"; break;
      case PyTag::Int: out_ += std::to_string(v.as_int()); break;
      case PyTag::BigInt: write_bigint(bigint_of(v)); break;
      case PyTag::Float: out_ += float_repr(v.as_float()); break;
      case PyTag::Complex: write_complex(v.real(), v.imag()); break;
      case PyTag::Fraction: {
        const mpq_class& q = fraction_of(v);
        out_ += "Fraction(";
        out_ += q.get_num().get_str();
        out_ += ", ";
        out_ += q.get_den().get_str();
        out_ += ')';
        break;
      }
      case PyTag::Str: out_ += str_repr(str_of(v)); break;
      case PyTag::List: {
        auto& box = v.payload<ListBox>();
        // Held until write_sequence returns, since the span it walks points into box.items. A list
        // that holds itself takes read access again at each level, up to the depth limit.
        ReadAccess access(box);
        return write_sequence("[", box.items, "]", depth);
      }
      case PyTag::Tuple: {
        const auto& items = v.payload<TupleBox>().items;
        // A tuple of one item needs the trailing comma, as in (1,), to differ from a parenthesised
        // value.
        return write_sequence("(", items, items.size() == 1 ? ",)" : ")", depth);
      }
      case PyTag::Dict: return write_dict(v.payload<DictBox>(), depth);
      case PyTag::Set: {
        auto& box = v.payload<SetBox>();
        ReadAccess access(box);
        // An empty set cannot be shown as {}, which is how an empty dict is written.
        if (box.items.empty()) {
          out_ += "set()";
          return {};
        }
        return write_sequence("{", box.items, "}", depth);
      }
      case PyTag::Function: out_ += "<function>"; break;
      case PyTag::Pattern: out_ += pattern_repr(v); break;
      case PyTag::Match: out_ += match_repr(v); break;
      case PyTag::Expr: out_ += sym_to_string(expr_of(v)); break;
      case PyTag::Poly: {
        const Poly& p = poly_of(v);
        out_ += "Poly(";
        out_ += sym_to_string(poly_as_expr(p));
        out_ += ", ";
        out_ += *p.generator;
        out_ += ", domain='QQ')";
        break;
      }
      case PyTag::Mpf:
        out_ += "mpf('";
        // The digits shown are those of the double the number converts to.
        out_ += float_repr(mpf_to_f64(mpf_of(v)));
        out_ += "')";
        break;
    }
    return {};
  }

 private:
  static PyResult<void> enter(int depth) {
    // Containers at depths 0 to kMaxReprDepth - 1 are written and the next one fails. Scalars do
    // not pass through here, so they are accepted at any depth.
    if (depth >= kMaxReprDepth) return std::unexpected(PyError::other("RecursionError"));
    return {};
  }

  PyResult<void> write_sequence(std::string_view open, std::span<const PyValue> items, std::string_view close,
                                int depth) {
    // Checked before the opening bracket is written; an error from an element leaves at once,
    // without the closing one.
    QV_CHECK(enter(depth));
    out_ += open;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i != 0) out_ += ", ";
      QV_CHECK(write(items[i], depth + 1));
    }
    out_ += close;
    return {};
  }

  PyResult<void> write_dict(DictBox& box, int depth) {
    QV_CHECK(enter(depth));
    ReadAccess access(box);
    out_ += '{';
    for (std::size_t i = 0; i < box.items.size(); ++i) {
      if (i != 0) out_ += ", ";
      QV_CHECK(write(box.items[i].first, depth + 1));
      out_ += ": ";
      QV_CHECK(write(box.items[i].second, depth + 1));
    }
    out_ += '}';
    return {};
  }

  void write_bigint(const mpz_class& n) {
    if (auto text = bigint_to_decimal(n)) {
      out_ += *text;
    } else {
      // Too many digits are not an error in a repr: a note of the size takes their place, so a
      // container holding such a number can still be shown. 2 ** 20000 gives <int of 20001 bits>.
      out_ += "<int of " + std::to_string(mpz_sizeinbase(n.get_mpz_t(), 2)) + " bits>";
    }
  }

  // A complex number with a real part of +0.0 shows only its imaginary part ("1j"); -0.0 is shown.
  void write_complex(double re, double im) {
    const std::string t = complex_part_repr(im);
    // The comparison alone is also true for -0.0, so the sign bit has to be tested as well.
    const bool bare = re == 0 && !std::signbit(re);
    if (bare) {
      out_ += t;
      out_ += 'j';
      return;
    }
    out_ += '(';
    out_ += complex_part_repr(re);
    // A negative imaginary part brings its own sign; any other needs the plus, as in (1+2j)
    // against (1-2j).
    if (!t.starts_with('-')) out_ += '+';
    out_ += t;
    out_ += "j)";
  }

  std::string& out_;
};

}  // namespace

PyResult<std::string> value_repr(const PyValue& v) {
  std::string out;
  // On an error the partly filled string is dropped, so a caller gets either the whole repr or the
  // error.
  QV_CHECK(ReprWriter(out).write(v, 0));
  return out;
}

PyResult<std::string> value_repr(const PyOpt& v) {
  if (!v) return std::string("None");
  return value_repr(*v);
}

// Only the outermost value gets the str form: a Str comes back without quotes, but inside a list
// it is quoted, because the list goes to value_repr. A Fraction gives 3/4, or just 6 when its
// denominator is 1.
PyResult<std::string> value_str(const PyValue& v) {
  if (v.is(PyTag::Str)) return str_of(v);
  if (v.is(PyTag::Fraction)) {
    const mpq_class& q = fraction_of(v);
    if (q.get_den() == 1) return q.get_num().get_str();
    return q.get_str();
  }
  return value_repr(v);
}

std::string str_repr(std::string_view text) {
  const bool has_single = text.find('\'') != std::string_view::npos;
  const bool has_double = text.find('"') != std::string_view::npos;
  // Double quotes are used only when they save escaping: the text has a single quote and no double
  // one. With both kinds present, single quotes enclose the text and the inner single ones are
  // escaped.
  const char quote = has_single && !has_double ? '"' : '\'';
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += quote;
  // Only ASCII code points are escaped; the bytes of a multi-byte UTF-8 sequence are all >= 0x80 and are
  // copied unchanged, so going byte by byte is going code point by code point.
  for (unsigned char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c == static_cast<unsigned char>(quote)) {
          out += '\\';
          out += quote;
        } else if (c < 0x20 || c == 0x7f) {
          // Always two hex digits, high half first: byte 0x1b becomes \x1b.
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 0xf];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += quote;
  return out;
}

std::expected<std::string, std::string> bigint_to_decimal(const mpz_class& n) {
  const std::size_t bits = mpz_sizeinbase(n.get_mpz_t(), 2);
  // Refused by bit count before get_str, so a huge number never costs a conversion whose result
  // would be thrown away.
  if (bits > kBitsAlwaysBeyondDigits) return std::unexpected(int_limit_text());
  std::string text = n.get_str();
  // Only sizes of 14285 to 14288 bits get here; they can fall on either side of the limit, so the
  // digits are counted, leaving out a minus sign.
  if (bits > kBitsAlwaysWithinDigits) {
    const std::size_t digits = text.size() - (sgn(n) < 0 ? 1 : 0);
    if (digits > kMaxIntDigits) return std::unexpected(int_limit_text());
  }
  return text;
}

}  // namespace qv
