/*
 * Builds boxed Python values, names their types, tests their truth and identity, and frees their
 * boxes. Each maker allocates a box, moves or copies the contents into it and hands it to
 * PyValue::adopt with a tag. Later code such as py_truthy picks the payload type from that tag, so
 * tag and box type must agree. Boxes are freed through release_box, which uses two thread-local
 * variables to turn nested releases into a loop.
 */
#include "qv/py_value.hpp"

#include "qv/py_mpf.hpp"
#include "qv/sym.hpp"

namespace qv {

const char* py_tag_name(PyTag tag) {
  switch (tag) {
    case PyTag::None: return "NoneType";
    case PyTag::Bool: return "bool";
    // Int and BigInt are two representations of one Python type, so they share a name.
    case PyTag::Int: case PyTag::BigInt: return "int";
    case PyTag::Float: return "float";
    case PyTag::Complex: return "complex";
    case PyTag::Fraction: return "Fraction";
    case PyTag::Str: return "str";
    case PyTag::List: return "list";
    case PyTag::Tuple: return "tuple";
    case PyTag::Dict: return "dict";
    case PyTag::Set: return "set";
    case PyTag::Function: return "function";
    case PyTag::Pattern: return "Pattern";
    case PyTag::Match: return "Match";
    case PyTag::Expr: return "Expr";
    case PyTag::Poly: return "Poly";
    case PyTag::Mpf: return "mpf";
  }
  return "object";
}

namespace {
// Trivial thread-locals, so they are usable until the thread's very end (values held by other
// thread-locals are released during thread teardown).
thread_local bool t_releasing = false;
// Head of the list of boxes waiting to be deleted, linked through next_pending.
thread_local Box* t_pending = nullptr;
}  // namespace

// Deleting a box destroys the values it holds, which can release more boxes and re-enter this
// function. A nested call only queues its box, so a list nested 100,000 deep is freed by the
// outermost call's loop and not by recursion that could exhaust the stack.
void release_box(Box* box) noexcept {
  if (t_releasing) {
    box->next_pending = t_pending;
    t_pending = box;
    return;
  }
  t_releasing = true;
  delete box;
  while (t_pending) {
    Box* next = t_pending;
    // The head moves on before the delete: the link lives inside the box, and the destructor may
    // push further boxes onto the list.
    t_pending = next->next_pending;
    delete next;
  }
  t_releasing = false;
}

PyValue make_str(std::string_view text) {
  auto* box = new StrBox;
  box->s.assign(text);
  return PyValue::adopt(PyTag::Str, box);
}

PyValue make_list(std::vector<PyValue> items) {
  auto* box = new ListBox;
  box->items = std::move(items);
  return PyValue::adopt(PyTag::List, box);
}

PyValue make_float_list(std::span<const double> xs) {
  std::vector<PyValue> items;
  items.reserve(xs.size());
  for (double x : xs) items.push_back(PyValue::from_float(x));
  return make_list(std::move(items));
}

PyValue make_tuple(std::vector<PyValue> items) {
  auto* box = new TupleBox;
  box->items = std::move(items);
  return PyValue::adopt(PyTag::Tuple, box);
}

PyValue make_dict(std::vector<std::pair<PyValue, PyValue>> pairs) {
  auto* box = new DictBox;
  box->items = std::move(pairs);
  return PyValue::adopt(PyTag::Dict, box);
}

PyValue make_set(std::vector<PyValue> items) {
  auto* box = new SetBox;
  box->items = std::move(items);
  return PyValue::adopt(PyTag::Set, box);
}

PyValue make_function(PyCallable fn) {
  auto* box = new FunctionBox;
  box->fn = std::move(fn);
  return PyValue::adopt(PyTag::Function, box);
}

// Keeps integers in one form: whatever fits a signed long becomes an Int, so a BigInt made here is
// never zero, which py_truthy relies on. With a 64-bit long, 2^63 - 1 gives an Int and 2^63 a
// BigInt.
PyValue int_value_from_big(mpz_class n) {
  if (mpz_fits_slong_p(n.get_mpz_t())) return PyValue::from_int(mpz_get_si(n.get_mpz_t()));
  auto* box = new BigIntBox;
  box->v = std::move(n);
  return PyValue::adopt(PyTag::BigInt, box);
}

// The fraction is stored as given; 2/4 is not reduced to 1/2 here.
PyValue make_fraction(mpq_class q) {
  auto* box = new FractionBox;
  box->q = std::move(q);
  return PyValue::adopt(PyTag::Fraction, box);
}

namespace {
template <class B>
bool container_not_empty(const PyValue& v) {
  auto& box = v.payload<B>();
  ReadAccess read(box);
  return !box.items.empty();
}
}  // namespace

bool py_truthy(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::None: return false;
    case PyTag::Bool: return v.as_bool();
    case PyTag::Int: return v.as_int() != 0;
    case PyTag::BigInt: return true;
    case PyTag::Float: return v.as_float() != 0.0;  // NaN is true, -0.0 false
    case PyTag::Complex: return v.real() != 0.0 || v.imag() != 0.0;
    case PyTag::Fraction: return sgn(fraction_of(v)) != 0;
    case PyTag::Str: return !str_of(v).empty();
    case PyTag::List: return container_not_empty<ListBox>(v);
    case PyTag::Dict: return container_not_empty<DictBox>(v);
    case PyTag::Set: return container_not_empty<SetBox>(v);
    case PyTag::Tuple: return !v.payload<TupleBox>().items.empty();
    case PyTag::Function: case PyTag::Pattern: case PyTag::Match: return true;
    case PyTag::Expr: {
      const SymExpr& e = expr_of(v);
      // Only a Number node equal to zero is false; any other kind is true without being evaluated.
      return e.kind != SymKind::Number || sgn(e.number) != 0;
    }
    case PyTag::Poly: return !poly_of(v).coeffs.empty();
    // A NaN is not zero, so it is true here as it is for Float.
    case PyTag::Mpf: return !mpfr_zero_p(mpf_of(v));
  }
  return true;
}

// Strings and containers are identical only when they share a box, so two equal lists built
// separately are not.
bool py_is(const PyValue& a, const PyValue& b) {
  switch (a.tag()) {
    case PyTag::None: return b.is_none();
    case PyTag::Bool: return b.is(PyTag::Bool) && a.as_bool() == b.as_bool();
    case PyTag::Int:
      // Python caches the small integers, so only they are identical when equal.
      return b.is(PyTag::Int) && a.as_int() == b.as_int() && a.as_int() >= -5 && a.as_int() <= 256;
    case PyTag::Str: case PyTag::List: case PyTag::Tuple: case PyTag::Dict: case PyTag::Set:
      return a.tag() == b.tag() && a.box() == b.box();
    default: return false;
  }
}

}  // namespace qv
