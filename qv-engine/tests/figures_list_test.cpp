/*
 * Checks the two ends of the figure interface: reading a JSON request into a FigureRequest, and
 * writing the drawn figures as a JSON list. Reading is lenient, so a member of the wrong type is
 * treated as absent and the rest of the request still counts. The list test runs the whole path
 * from request text through the cache lookup to the figures, and text that is no JSON gives an
 * empty list.
 */
#include <gtest/gtest.h>

#include "figures_test_support.hpp"
#include "qv/figures.hpp"

namespace qv {
namespace {

using figures_test::figures_model;

FigureRequest read(std::string_view text) {
  const auto request = json::parse(text);
  EXPECT_TRUE(request) << text;
  // A text that does not parse is reported above, and a default value is read in its place, so the
  // empty optional is not dereferenced.
  return read_figure_request(request ? *request : json::Value());
}

TEST(FigureRequestReading, InputsFromPairsOrAnObject) {
  // A pair whose name is no string keeps its place with an empty name, and a pair without a value
  // gets null.
  const FigureRequest pairs = read(R"({"inputs":[["a",1],[2,3],["b"]]})");
  ASSERT_EQ(pairs.inputs.size(), 3u);
  EXPECT_EQ(pairs.inputs[0], (std::pair<std::string, InputValue>{"a", input_value_from_json(*json::parse("1"))}));
  EXPECT_EQ(pairs.inputs[1], (std::pair<std::string, InputValue>{"", input_value_from_json(*json::parse("3"))}));
  EXPECT_EQ(pairs.inputs[2], (std::pair<std::string, InputValue>{"b", input_value_from_json(json::Value::null())}));

  const FigureRequest object = read(R"({"key":"k","inputs":{"b":"2","a":"1"},"target":"mean"})");
  ASSERT_EQ(object.inputs.size(), 2u);
  // Members keep the order they were written in, b before a. The request key below keeps it too,
  // so the same inputs in another order give another key.
  EXPECT_EQ(object.inputs[0].first, "b");
  EXPECT_EQ(object.key, "k");
  EXPECT_EQ(object.target, "mean");
  EXPECT_EQ(object.request_key, R"(["k",{"b":"2","a":"1"},"mean"])");

  EXPECT_TRUE(read(R"({"inputs":"a=1","key":5,"target":null})").inputs.empty());
  EXPECT_EQ(read(R"({"key":5,"target":null})").key, "");
  EXPECT_FALSE(read(R"({"target":7})").target);

  // Writes 70 pairs, x0 to x69. The first 64 are kept, so the last one is x63.
  std::string many = R"({"inputs":[)";
  for (int i = 0; i < 70; ++i) many += (i ? "," : "") + std::string(R"(["x)") + std::to_string(i) + R"(",1])";
  const FigureRequest first64 = read(many + "]}");
  ASSERT_EQ(first64.inputs.size(), 64u);
  EXPECT_EQ(first64.inputs.back().first, "x63");
}

// A budget must be written as a whole number: 2.5e2 and 250.0 equal 250 but are not taken. The
// largest one is 2^64 - 1, and one more is dropped rather than wrapped or clamped. A time must be
// a finite number above 0, which 1e400 is not, as it exceeds the double range.
TEST(FigureRequestReading, BudgetAndMeasuredTimeOnlyWhenUsable) {
  const struct Case {
    const char* member;
    std::optional<std::uint64_t> budget;
    std::optional<double> ms;
  } cases[] = {
      {R"("budget":250)", 250, std::nullopt},
      {R"("budget":"250")", std::nullopt, std::nullopt},
      {R"("budget":2.5e2)", std::nullopt, std::nullopt},
      {R"("budget":250.0)", std::nullopt, std::nullopt},
      {R"("budget":-5)", std::nullopt, std::nullopt},
      {R"("budget":18446744073709551615)", 18446744073709551615ull, std::nullopt},
      {R"("budget":18446744073709551616)", std::nullopt, std::nullopt},
      {R"("ms":12.5)", std::nullopt, 12.5},
      {R"("ms":0)", std::nullopt, std::nullopt},
      {R"("ms":-3)", std::nullopt, std::nullopt},
      {R"("ms":"12")", std::nullopt, std::nullopt},
      {R"("ms":1e400)", std::nullopt, std::nullopt},
  };
  // Both fields are checked in each case, so a member that sets the wrong one is noticed.
  for (const Case& c : cases) {
    const FigureRequest request = read("{" + std::string(c.member) + "}");
    EXPECT_EQ(request.budget, c.budget) << c.member;
    EXPECT_EQ(request.ms, c.ms) << c.member;
  }
}

TEST(FigureListJson, TheFiguresAsSlugTitleSvgCaptionObjects) {
  const std::string request = R"({"key":"beta_summary","inputs":{"a":"2","b":"3"},"target":null})";
  std::string asked_for;
  const std::string text = figure_list_json(figures_model(), request, [&](std::string_view key) {
    asked_for = key;
    // The lookup finds nothing, so the base point has to be solved. The key is copied into a
    // string so that the check after the call does not depend on the view's lifetime.
    return std::optional<CachedSolve>();
  });
  EXPECT_EQ(asked_for, R"(["beta_summary",{"a":"2","b":"3"},null])");
  const auto list = json::parse(text);
  ASSERT_TRUE(list && list->is_array()) << text;
  ASSERT_FALSE(list->items().empty());
  const json::Value& first = list->items()[0];
  ASSERT_EQ(first.members().size(), 4u);
  const char* names[] = {"slug", "title", "svg", "caption"};
  for (std::size_t i = 0; i < 4; ++i) {
    // The order of the members is part of the format, so they are compared by position.
    EXPECT_EQ(first.members()[i].first, names[i]);
    EXPECT_TRUE(first.members()[i].second.is_string());
  }
  EXPECT_EQ(first.find("slug")->as_string(), "beta-summary-live-1");

  // A null lookup is accepted, and both failures give an empty list rather than an error.
  EXPECT_EQ(figure_list_json(figures_model(), "not json", nullptr), "[]");
  EXPECT_EQ(figure_list_json(figures_model(), R"({"key":"no_such_capability"})", nullptr), "[]");
}

}  // namespace
}  // namespace qv
