#include <gtest/gtest.h>

#include "method_test_values.hpp"
#include "qv/py_methods.hpp"

namespace qv {
namespace {

using namespace method_test;

PyResult<PyValue> call(const PyValue& receiver, std::string_view name, std::vector<PyValue> args = {}) {
  return py_call_method(receiver, name, args);
}

std::string text_of(const PyValue& v) { return repr_or_error(v); }

TEST(ContainerMethods, Table) {
  struct Case {
    const char* call;  // the call as Python writes it
    PyValue receiver;
    const char* method;
    std::vector<PyValue> args;
    PyResult<PyValue> want;
    PyValue after;  // the receiver once the call is over
    bool python;    // python3 made the expectation (its sets have their own order)
  };
  // Rows that behave as in Python were made by python3; the rest are this runtime's own rules (missing
  // arguments, unknown names, the set-like methods of lists, insertion order of sets). See the script.
  Case cases[] = {
#include "container_method_cases.inc"
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.call);
    const PyResult<PyValue> got = py_call_method(c.receiver, c.method, c.args);
    if (c.want) {
      ASSERT_TRUE(got.has_value()) << debug_py_error(got.error());
      EXPECT_TRUE(same_value(*got, *c.want, !c.python));
      EXPECT_TRUE(access_is_free(*got));
    } else {
      EXPECT_EQ(describe(got), debug_py_error(c.want.error()));
    }
    EXPECT_TRUE(same_value(c.receiver, c.after, !c.python)) << "the receiver afterwards";
    EXPECT_TRUE(access_is_free(c.receiver));
  }
}

TEST(ContainerMethods, ChangesAreSeenByEveryHolder) {
  const PyValue a = L({I(1), I(2)});
  const PyValue b = a;
  ASSERT_TRUE(call(b, "append", {I(3)}));
  EXPECT_EQ(text_of(a), "[1, 2, 3]");
  ASSERT_TRUE(call(a, "extend", {a}));  // the argument is read out before the list grows
  EXPECT_EQ(text_of(b), "[1, 2, 3, 1, 2, 3]");

  const PyValue d = D({{S("a"), I(1)}});
  const PyValue e = d;
  ASSERT_TRUE(call(e, "update", {D({{S("b"), I(2)}})}));
  ASSERT_TRUE(call(e, "pop", {S("a")}));
  EXPECT_EQ(text_of(d), "{'b': 2}");

  const PyValue s = St({I(1), I(2)});
  const PyValue t = s;
  ASSERT_TRUE(call(t, "difference_update", {L({I(1)})}));
  ASSERT_TRUE(call(t, "add", {I(7)}));
  EXPECT_EQ(text_of(s), "{2, 7}");
}

TEST(ContainerMethods, CopiesAreNewObjectsSharingTheElements) {
  struct Case {
    const char* what;
    PyValue receiver;
  };
  const PyValue inner = L({I(1)});
  Case cases[] = {
      {"list", L({inner})},
      {"dict", D({{S("k"), inner}})},
      {"set", St({inner})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = text_of(c.receiver);
    auto copy = call(c.receiver, "copy");
    ASSERT_TRUE(copy);
    EXPECT_FALSE(py_is(*copy, c.receiver));
    ASSERT_TRUE(call(*copy, "clear"));
    EXPECT_EQ(text_of(c.receiver), before);
  }
  // Shallow: the element of the copy is the very same list.
  const PyValue list = L({inner});
  auto copy = call(list, "copy");
  ASSERT_TRUE(copy);
  EXPECT_TRUE(py_is(copy->payload<ListBox>().items[0], inner));
}

// A receiver passed as its own argument: the argument is read out before the receiver is changed, and the
// scans compare against it under read access only.
TEST(ContainerMethods, ReceiverAsItsOwnArgument) {
  struct Case {
    const char* call;
    PyValue receiver;
    const char* method;
    const char* after;
  };
  Case cases[] = {
      {"d.update(d)", D({{S("a"), I(1)}, {S("b"), I(2)}}), "update", "{'a': 1, 'b': 2}"},
      {"l.update(l)", L({I(1), I(2)}), "update", "[1, 2]"},
      {"s.update(s)", St({I(1), I(2)}), "update", "{1, 2}"},
      {"s.union(s)", St({I(1), I(2)}), "union", "{1, 2}"},
      {"s.intersection_update(s)", St({I(1), I(2)}), "intersection_update", "{1, 2}"},
      {"s.difference_update(s)", St({I(1), I(2)}), "difference_update", "set()"},
      {"s.symmetric_difference(s)", St({I(1), I(2)}), "symmetric_difference", "{1, 2}"},
      {"s.issubset(s)", St({I(1), I(2)}), "issubset", "{1, 2}"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.call);
    auto got = call(c.receiver, c.method, {c.receiver});
    ASSERT_TRUE(got) << debug_py_error(got.error());
    EXPECT_EQ(text_of(c.receiver), c.after);
    EXPECT_TRUE(access_is_free(c.receiver));
  }
}

// == may look into the receiver while it is scanned; the change comes only after the scan.
TEST(ContainerMethods, ScansMayReadTheReceiverAgain) {
  const PyValue list = L({L({I(1)})});
  ASSERT_TRUE(call(list, "add", {list}));  // not present: the list now holds itself
  auto& items = list.payload<ListBox>().items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(py_is(items[1], list));
  items.pop_back();  // a list that holds itself is never freed

  const PyValue set = St({I(1)});
  ASSERT_TRUE(call(set, "add", {set}));
  ASSERT_EQ(set.payload<SetBox>().items.size(), 2u);
  set.payload<SetBox>().items.pop_back();

  const PyValue dict = D({{S("a"), I(1)}});
  EXPECT_EQ(describe(call(dict, "pop", {dict})), "Key(\"{'a': 1}\")");
  EXPECT_EQ(describe(call(dict, "get", {dict, I(0)})), "0");
  EXPECT_TRUE(access_is_free(dict));
}

}  // namespace
}  // namespace qv
