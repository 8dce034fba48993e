// Methods of lists, tuples, dictionaries and sets. Elements and keys are found by a linear scan with
// Python's ==. A method scans its receiver under read access and takes the write access only for the change
// itself, once the scan is over: == may look into the receiver again (a list that holds itself), which a
// held write access would turn into an access conflict.
#include <algorithm>
#include <optional>
#include <utility>

#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_methods.hpp"
#include "qv/py_repr.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

// Returns the index of the first element equal to x, or nullopt when none is, which includes an
// empty span. It takes no access itself, so a caller passing a shared container's items must hold
// the read access for the whole call. Cost is one == per element up to the match, which makes the
// set operations built on it quadratic.
std::optional<std::size_t> position_of(std::span<const PyValue> items, const PyValue& x) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (py_eq(items[i], x)) return i;
  }
  return std::nullopt;
}

bool contains(std::span<const PyValue> items, const PyValue& x) { return position_of(items, x).has_value(); }

// The read access ends on return, so the caller can go straight on to append_item or take_item.
// The index means something only while nobody changes the items in between, so nothing that might
// run other code belongs between the two steps.
template <class B>
std::optional<std::size_t> find_in(B& box, const PyValue& x) {
  ReadAccess read(box);
  return position_of(box.items, x);
}

// Dictionary items are key/value pairs, so position_of can't scan them; only the first half of
// each pair is compared. As in find_in, the access is given back before the index is used.
std::optional<std::size_t> key_position(DictBox& dict, const PyValue& key) {
  ReadAccess read(dict);
  for (std::size_t i = 0; i < dict.items.size(); ++i) {
    if (py_eq(dict.items[i].first, key)) return i;
  }
  return std::nullopt;
}

// x arrives by value, so it is already complete when the write access begins, and only the push
// happens under it.
template <class B>
void append_item(B& box, PyValue x) {
  WriteAccess write(box);
  box.items.push_back(std::move(x));
}

// Swaps the computed elements in under the write access; the old ones are released after it is given back.
template <class B>
void replace_items(B& box, decltype(B::items) items) {
  {
    WriteAccess write(box);
    box.items.swap(items);
  }
}

// Requires i < size, which callers ensure by a search or a range check. The element is moved out
// before erase, so it outlives its slot; when a caller ignores the result, the value is released
// after the write access has ended. Later elements shift down by one and keep their order.
template <class B>
PyValue take_item(B& box, std::size_t i) {
  WriteAccess write(box);
  PyValue taken = std::move(box.items[i]);
  box.items.erase(box.items.begin() + static_cast<std::ptrdiff_t>(i));
  return taken;
}

// Building the text can itself fail, and then the repr's error is returned in place of the value
// error.
PyError not_in_list(const PyValue& x) {
  auto text = value_repr(x);
  if (!text) return text.error();
  return PyError::value(*text + " is not in list");
}

// index and count of a List (under its read access) or a Tuple.
std::optional<PyResult<PyValue>> sequence_method(std::span<const PyValue> items, std::string_view name,
                                                 std::span<const PyValue> args) {
  // The two layers of the result differ in meaning: an empty optional says the name is not handled
  // here, so the caller can report an unknown method, while a filled one carries the value or the
  // error of index or count.
  if (name != "index" && name != "count") return std::nullopt;
  QV_TRY(auto x, method_arg(args, 0, name));
  if (name == "index") {
    if (auto i = position_of(items, *x)) return PyValue::from_int(static_cast<std::int64_t>(*i));
    return std::unexpected(not_in_list(*x));
  }
  const auto n = std::count_if(items.begin(), items.end(), [&](const PyValue& item) { return py_eq(item, *x); });
  return PyValue::from_int(n);
}

PyResult<PyValue> list_pop(ListBox& list, std::span<const PyValue> args) {
  std::size_t n;
  {
    // Only the size is read here. The block closes the read access before take_item asks for the
    // write access on the same list.
    ReadAccess read(list);
    n = list.items.size();
  }
  // Checked before the argument is looked at, so popping from an empty list gives the index error
  // even when the argument is not an integer. It also keeps n - 1 from wrapping around.
  if (n == 0) return std::unexpected(PyError::index());
  std::size_t position = n - 1;
  if (!args.empty()) {
    QV_TRY(auto i, int_method_arg(args[0]));
    // Negative positions count from the end, and the range is tested after the shift. With n = 3,
    // -1 becomes 2 and -3 becomes 0, while -4 becomes -1 and is rejected, as is 3.
    const std::int64_t from_end = i < 0 ? i + static_cast<std::int64_t>(n) : i;
    if (from_end < 0 || from_end >= static_cast<std::int64_t>(n)) return std::unexpected(PyError::index());
    position = static_cast<std::size_t>(from_end);
  }
  return take_item(list, position);
}

PyResult<PyValue> list_insert(ListBox& list, std::string_view name, std::span<const PyValue> args) {
  QV_TRY(auto i_arg, method_arg(args, 0, name));
  QV_TRY(auto i, int_method_arg(*i_arg));
  QV_TRY(auto x, method_arg(args, 1, name));
  // Both arguments are resolved before this point, so a bad argument leaves the list as it was.
  WriteAccess write(list);
  const auto n = static_cast<std::int64_t>(list.items.size());
  // Unlike pop, insert clamps a position out of range instead of failing. With n = 3, -1 gives 2,
  // -10 gives 0 and 10 gives 3, which appends.
  const std::int64_t position = std::min(i >= 0 ? i : std::max<std::int64_t>(n + i, 0), n);
  list.items.insert(list.items.begin() + position, *x);
  return PyValue::none();
}

// The items of an iterable argument, expanded before the receiver is touched.
PyResult<std::vector<PyValue>> iterable_arg(std::span<const PyValue> args, std::string_view name) {
  QV_TRY(auto arg, method_arg(args, 0, name));
  return iter_values(*arg);
}

}  // namespace

PyResult<PyValue> call_list_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  ListBox& list = receiver.payload<ListBox>();
  if (name == "index" || name == "count") {
    ReadAccess read(list);
    // The dereference relies on the name test above: for index and count, sequence_method returns
    // a filled optional.
    return *sequence_method(list.items, name, args);
  }
  if (name == "append" || name == "add" || name == "remove") {
    QV_TRY(auto x, method_arg(args, 0, name));
    if (name == "append") {
      append_item(list, *x);
    } else if (name == "add") {
      if (!find_in(list, *x)) append_item(list, *x);
    } else {
      auto i = find_in(list, *x);
      if (!i) return std::unexpected(PyError::value("list.remove(x): x not in list"));
      take_item(list, *i);
    }
    return PyValue::none();
  }
  if (name == "extend" || name == "update") {
    // The items land in a vector of their own before the list is written, so extending a list with
    // itself ends: [1, 2] becomes [1, 2, 1, 2].
    QV_TRY(auto items, iterable_arg(args, name));
    if (name == "extend") {
      WriteAccess write(list);
      list.items.insert(list.items.end(), std::make_move_iterator(items.begin()),
                        std::make_move_iterator(items.end()));
    } else {
      // An item is looked for in the list as it stands when the item is reached, so repeats are added once.
      for (PyValue& item : items) {
        // Search and append take their accesses one after the other for each item; one write
        // access around the loop would still be held while == runs.
        if (!find_in(list, item)) append_item(list, std::move(item));
      }
    }
    return PyValue::none();
  }
  if (name == "insert") return list_insert(list, name, args);
  if (name == "pop") return list_pop(list, args);
  if (name == "clear") {
    replace_items(list, {});
    return PyValue::none();
  }
  if (name == "copy") {
    ReadAccess read(list);
    return make_list(list.items);
  }
  return std::unexpected(unknown_method_error("method .", name));
}

PyResult<PyValue> call_tuple_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  // Tuple items are read without an access guard, unlike those of lists, dictionaries and sets.
  if (auto result = sequence_method(receiver.payload<TupleBox>().items, name, args)) return std::move(*result);
  return std::unexpected(unknown_method_error("method .", name));
}

PyResult<PyValue> call_dict_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  DictBox& dict = receiver.payload<DictBox>();
  if (name == "get" || name == "pop") {
    QV_TRY(auto key, method_arg(args, 0, name));
    // key_position has given its read access back by now, so each branch takes the one it needs.
    // Nothing runs in between that could move the pair at this index.
    if (auto i = key_position(dict, *key)) {
      if (name == "pop") {
        WriteAccess write(dict);
        PyValue value = std::move(dict.items[*i].second);
        dict.items.erase(dict.items.begin() + static_cast<std::ptrdiff_t>(*i));
        return value;
      }
      ReadAccess read(dict);
      return dict.items[*i].second;
    }
    // Reached only for a missing key: get and pop both hand back a second argument as the default.
    // Without one, get answers None and pop raises the key error.
    if (args.size() >= 2) return args[1];
    if (name == "get") return PyValue::none();
    QV_TRY(auto text, value_repr(*key));
    return std::unexpected(PyError::key(std::move(text)));
  }
  if (name == "keys" || name == "values" || name == "items") {
    // The result is a new list filled in stored order, not a live view: later changes to the
    // dictionary don't show in it, and keys and values taken from an unchanged dictionary match
    // index by index.
    ReadAccess read(dict);
    std::vector<PyValue> out;
    out.reserve(dict.items.size());
    for (const auto& [key, value] : dict.items) {
      if (name == "keys") out.push_back(key);
      else if (name == "values") out.push_back(value);
      else out.push_back(make_tuple({key, value}));
    }
    return make_list(std::move(out));
  }
  if (name == "copy") {
    ReadAccess read(dict);
    return make_dict(dict.items);
  }
  if (name == "clear") {
    replace_items(dict, {});
    return PyValue::none();
  }
  if (name == "update") {
    QV_TRY(auto other, method_arg(args, 0, name));
    if (!other->is(PyTag::Dict)) return std::unexpected(PyError::unsupported("dict.update with a non-dict"));
    // The pairs are copied out first, so that d.update(d) never reads d while storing into it.
    std::vector<std::pair<PyValue, PyValue>> pairs;
    {
      DictBox& source = other->payload<DictBox>();
      ReadAccess read(source);
      pairs = source.items;
    }
    for (auto& [key, value] : pairs) {
      // An error stops the loop at its pair, and the pairs stored before it stay in the
      // dictionary.
      QV_CHECK(py_setitem(receiver, key, std::move(value)));
    }
    return PyValue::none();
  }
  return std::unexpected(unknown_method_error("method .", name));
}

namespace {

// The set operations over a snapshot of the receiver and the expanded arguments ("others").
std::vector<PyValue> set_union(const std::vector<PyValue>& snapshot, const std::vector<std::vector<PyValue>>& others) {
  // The search runs over the growing result, so a repeat within one argument or across several is
  // added once: {1, 2} with [2, 3] and [3, 4] gives 1, 2, 3, 4.
  std::vector<PyValue> result = snapshot;
  for (const auto& other : others) {
    for (const PyValue& x : other) {
      if (!contains(result, x)) result.push_back(x);
    }
  }
  return result;
}

std::vector<PyValue> set_intersection(const std::vector<PyValue>& snapshot,
                                      const std::vector<std::vector<PyValue>>& others) {
  std::vector<PyValue> result;
  for (const PyValue& x : snapshot) {
    // With no arguments all_of is true for each element, so the result equals the receiver.
    if (std::all_of(others.begin(), others.end(), [&](const auto& other) { return contains(other, x); })) {
      result.push_back(x);
    }
  }
  return result;
}

std::vector<PyValue> set_difference(const std::vector<PyValue>& snapshot,
                                    const std::vector<std::vector<PyValue>>& others) {
  std::vector<PyValue> result;
  for (const PyValue& x : snapshot) {
    if (std::none_of(others.begin(), others.end(), [&](const auto& other) { return contains(other, x); })) {
      result.push_back(x);
    }
  }
  return result;
}

std::vector<PyValue> set_symmetric_difference(const std::vector<PyValue>& snapshot, const std::vector<PyValue>& other) {
  // Repeats in the argument are dropped first, since the result must hold each element once. For
  // {1, 2} and [2, 3, 3], distinct is 2, 3; the first loop below keeps 1, the second adds 3, and
  // the result is 1, 3.
  std::vector<PyValue> distinct;
  for (const PyValue& x : other) {
    if (!contains(distinct, x)) distinct.push_back(x);
  }
  std::vector<PyValue> result;
  for (const PyValue& x : snapshot) {
    if (!contains(distinct, x)) result.push_back(x);
  }
  for (PyValue& x : distinct) {
    if (!contains(snapshot, x)) result.push_back(std::move(x));
  }
  return result;
}

// add, discard and remove take one element as it is; every other set method iterates its arguments.
PyResult<PyValue> set_element_method(SetBox& set, const std::vector<PyValue>& snapshot, std::string_view name,
                                     std::span<const PyValue> args) {
  QV_TRY(auto x, method_arg(args, 0, name));
  // The position comes from the snapshot but is used on the live set, so the set must not have
  // changed since the snapshot was taken. A discard of an absent element matches no branch and
  // returns None.
  auto i = position_of(snapshot, *x);
  if (name == "add") {
    if (!i) append_item(set, *x);
  } else if (i) {
    take_item(set, *i);
  } else if (name == "remove") {
    QV_TRY(auto text, value_repr(*x));
    return std::unexpected(PyError::key(std::move(text)));
  }
  return PyValue::none();
}

}  // namespace

PyResult<PyValue> call_set_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  SetBox& set = receiver.payload<SetBox>();
  // With the elements copied out, the scans below hold no access on the receiver, and the set may
  // also appear among its own arguments.
  std::vector<PyValue> snapshot;
  {
    ReadAccess read(set);
    snapshot = set.items;
  }
  if (name == "add" || name == "discard" || name == "remove") return set_element_method(set, snapshot, name, args);

  // Every argument is expanded before the method is even chosen, so a non-iterable argument fails first,
  // also for a method that reads no argument or a name that is not a set method.
  std::vector<std::vector<PyValue>> others;
  others.reserve(args.size());
  for (const PyValue& arg : args) {
    QV_TRY(auto items, iter_values(arg));
    others.push_back(std::move(items));
  }

  if (name == "pop") {
    if (snapshot.empty()) return std::unexpected(PyError::key("'pop from an empty set'"));
    // Takes the first stored element, so repeated pops empty the set in stored order.
    return take_item(set, 0);
  }
  if (name == "clear") {
    replace_items(set, {});
    return PyValue::none();
  }
  if (name == "copy") return make_set(std::move(snapshot));
  if (name == "union") return make_set(set_union(snapshot, others));
  if (name == "intersection") return make_set(set_intersection(snapshot, others));
  if (name == "difference") return make_set(set_difference(snapshot, others));
  if (name == "update" || name == "intersection_update" || name == "difference_update") {
    // The new elements are computed in full before replace_items takes the write access, so no ==
    // runs under it.
    replace_items(set, name == "update"                ? set_union(snapshot, others)
                       : name == "intersection_update" ? set_intersection(snapshot, others)
                                                       : set_difference(snapshot, others));
    return PyValue::none();
  }
  if (name == "symmetric_difference" || name == "issubset" || name == "issuperset" || name == "isdisjoint") {
    // Must come before front(): others has one entry per argument, and front() on an empty vector
    // is undefined.
    QV_CHECK(method_arg(args, 0, name));
    const std::vector<PyValue>& other = others.front();
    if (name == "symmetric_difference") return make_set(set_symmetric_difference(snapshot, other));
    auto in_other = [&](const PyValue& x) { return contains(other, x); };
    auto in_snapshot = [&](const PyValue& x) { return contains(snapshot, x); };
    // An empty receiver is a subset of anything and disjoint from anything, because all_of and
    // none_of are true on an empty range.
    if (name == "issubset") return PyValue::from_bool(std::all_of(snapshot.begin(), snapshot.end(), in_other));
    if (name == "issuperset") return PyValue::from_bool(std::all_of(other.begin(), other.end(), in_snapshot));
    return PyValue::from_bool(std::none_of(snapshot.begin(), snapshot.end(), in_other));
  }
  return std::unexpected(unknown_method_error("method set.", name));
}

}  // namespace qv
