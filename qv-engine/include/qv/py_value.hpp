// The dynamic value of the value runtime, with Python's semantics: a one-byte tag and a payload. Scalars
// (None, Bool, Int, Float, Complex) are held inline; every other payload lives in a reference-counted box
// shared on copy, so copying a value makes another name for the same object, as in Python. Counts are plain
// (non-atomic): a value never leaves the thread that made it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "qv/py_error.hpp"

namespace qv {

enum class PyTag : std::uint8_t {
  None, Bool, Int, BigInt, Float, Complex, Fraction, Str, List, Tuple, Dict, Set,
  Function, Pattern, Match, Expr, Poly, Mpf,
};

// The variant's name as Python calls the type, for messages ("int", "float", "list", …).
const char* py_tag_name(PyTag tag);

// A box: the share count and, in the derived record, the payload. The virtual destructor lets the value
// release boxes whose payload types live in other modules (patterns, matches, big floats, expressions).
struct Box {
  // While a box waits to be freed its count is zero, so the same word links it into the pending list.
  union {
    std::uint64_t refs = 1;
    Box* next_pending;
  };
  virtual ~Box() = default;
};

// Frees a box whose count reached zero. Boxes freed while another is being freed (the elements of a
// container) are queued and freed one after another, so a deeply nested value is released in constant
// stack depth.
void release_box(Box* box) noexcept;

class PyValue;
using PyCallable = std::function<PyResult<PyValue>(std::span<const PyValue> args)>;

class PyValue {
 public:
  PyValue() noexcept : tag_(PyTag::None), i_(0) {}
  PyValue(const PyValue& o) noexcept : tag_(o.tag_), c_(o.c_) { retain(); }
  PyValue(PyValue&& o) noexcept : tag_(o.tag_), c_(o.c_) { o.tag_ = PyTag::None; }
  PyValue& operator=(const PyValue& o) noexcept {
    PyValue tmp(o);
    swap(tmp);
    return *this;
  }
  PyValue& operator=(PyValue&& o) noexcept {
    PyValue tmp(std::move(o));
    swap(tmp);
    return *this;
  }
  ~PyValue() { release(); }
  void swap(PyValue& o) noexcept {
    std::swap(tag_, o.tag_);
    std::swap(c_, o.c_);
  }

  // Scalars are made directly from their payload.
  static PyValue none() { return PyValue(); }
  static PyValue from_bool(bool b) { PyValue v; v.tag_ = PyTag::Bool; v.b_ = b; return v; }
  static PyValue from_int(std::int64_t i) { PyValue v; v.tag_ = PyTag::Int; v.i_ = i; return v; }
  static PyValue from_float(double f) { PyValue v; v.tag_ = PyTag::Float; v.f_ = f; return v; }
  static PyValue from_complex(double re, double im) {
    PyValue v; v.tag_ = PyTag::Complex; v.c_ = {re, im}; return v;
  }
  // Takes over a freshly made box (count 1) of a boxed variant.
  static PyValue adopt(PyTag tag, Box* box) { PyValue v; v.tag_ = tag; v.box_ = box; return v; }

  PyTag tag() const { return tag_; }
  bool is(PyTag t) const { return tag_ == t; }
  bool is_none() const { return tag_ == PyTag::None; }
  bool is_boxed() const { return tag_ == PyTag::BigInt || tag_ >= PyTag::Fraction; }

  bool as_bool() const { return b_; }
  std::int64_t as_int() const { return i_; }
  double as_float() const { return f_; }
  double real() const { return c_.re; }
  double imag() const { return c_.im; }
  Box* box() const { return box_; }

  // The typed payload of a boxed variant; the tag must match (see py_boxes.hpp for the records).
  template <class B>
  B& payload() const { return *static_cast<B*>(box_); }

 private:
  struct ComplexParts { double re, im; };
  void retain() noexcept {
    if (is_boxed() && ++box_->refs == 0) internal_fault("share count overflow");
  }
  void release() noexcept {
    if (is_boxed() && --box_->refs == 0) release_box(box_);
  }

  PyTag tag_;
  union {
    bool b_;
    std::int64_t i_;
    double f_;
    ComplexParts c_;
    Box* box_;
  };
};

// An optional value: empty is the "no value" marker (end of an iteration, an absent argument), not None.
using PyOpt = std::optional<PyValue>;

// --- Boxes of the core variants ---

struct BigIntBox final : Box {
  mpz_class v;  // always outside the signed 64-bit range
};
struct FractionBox final : Box {
  mpq_class q;  // lowest terms, positive denominator
};
struct StrBox final : Box {
  std::string s;  // UTF-8
};
struct TupleBox final : Box {
  std::vector<PyValue> items;
};
struct FunctionBox final : Box {
  PyCallable fn;
};

// The mutable containers carry an access state: readers or one writer for the span of one runtime operation.
// A conflicting access is a defect of the engine, never a PyError.
struct ContainerBox : Box {
  std::uint32_t readers = 0;
  bool writing = false;
};
struct ListBox final : ContainerBox {
  std::vector<PyValue> items;
};
struct DictBox final : ContainerBox {
  std::vector<std::pair<PyValue, PyValue>> items;  // insertion order; keys compared with ==, not hashed
};
struct SetBox final : ContainerBox {
  std::vector<PyValue> items;  // insertion order
};

// Holds read access to a List, Dict or Set for its lifetime.
class ReadAccess {
 public:
  explicit ReadAccess(ContainerBox& box) : box_(box) {
    if (box_.writing) internal_fault("read access to a container that is being changed");
    ++box_.readers;
  }
  ~ReadAccess() { --box_.readers; }
  ReadAccess(const ReadAccess&) = delete;
  ReadAccess& operator=(const ReadAccess&) = delete;

 private:
  ContainerBox& box_;
};

// Holds the write access to a List, Dict or Set for its lifetime.
class WriteAccess {
 public:
  explicit WriteAccess(ContainerBox& box) : box_(box) {
    if (box_.writing || box_.readers != 0) internal_fault("write access to a container in use");
    box_.writing = true;
  }
  ~WriteAccess() { box_.writing = false; }
  WriteAccess(const WriteAccess&) = delete;
  WriteAccess& operator=(const WriteAccess&) = delete;

 private:
  ContainerBox& box_;
};

// --- Constructors ---
PyValue make_str(std::string_view text);
PyValue make_list(std::vector<PyValue> items);
PyValue make_float_list(std::span<const double> xs);
PyValue make_tuple(std::vector<PyValue> items);
PyValue make_dict(std::vector<std::pair<PyValue, PyValue>> pairs);
PyValue make_set(std::vector<PyValue> items);  // the elements as given; callers keep them distinct
PyValue make_function(PyCallable fn);
// An integer from big-integer arithmetic, normalised: Int when it fits in 64 bits, else BigInt.
PyValue int_value_from_big(mpz_class n);
// The largest big integer the runtime computes, in bits; a larger result is refused with Unsupported
// "an integer beyond 64 bits" before GMP is asked to allocate it (GMP aborts when memory runs out).
inline constexpr std::uint64_t kBigIntBitLimit = 0x400000;
// A Fraction holding q, which must already be canonical (mpq_canonicalize).
PyValue make_fraction(mpq_class q);

// Typed access to the payloads (the tag must match).
inline const std::string& str_of(const PyValue& v) { return v.payload<StrBox>().s; }
inline const mpz_class& bigint_of(const PyValue& v) { return v.payload<BigIntBox>().v; }
inline const mpq_class& fraction_of(const PyValue& v) { return v.payload<FractionBox>().q; }

// --- Truthiness and identity ---
bool py_truthy(const PyValue& v);
bool py_is(const PyValue& a, const PyValue& b);

}  // namespace qv
