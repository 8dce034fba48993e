/*
 * Tests load_model_pack, which turns a JSON model text into a ModelPack or an error text, and
 * read_example_call, which takes apart a written example call. One test reads a fixture file and
 * checks it field by field; the others build small documents, mostly through doc, with one part
 * varied. Together they draw the line between faults that refuse the whole model, such as missing
 * kinds or a malformed expression, and fields that fall back to a default.
 */
#include <gtest/gtest.h>

#include "fixture_support.hpp"
#include "qv/pack.hpp"

namespace qv {
namespace {

using test_fixtures::read_fixture_text;

TEST(LoadModelPack, ReadsASyntheticModelInFull) {
  auto pack = load_model_pack(read_fixture_text("synthetic_model.json"));
  ASSERT_TRUE(pack.has_value()) << pack.error();
  EXPECT_EQ(pack->model, "synthetic");
  EXPECT_EQ(pack->distribution, "synthetic-test");
  EXPECT_EQ(pack->version, "0.1");
  // Loading from text leaves this pointer null, even though the first procedure below has its own
  // native flag set.
  EXPECT_EQ(pack->native, nullptr);

  // Kinds: a number inside "dim" is skipped and later texts move up; a ninth text is not read.
  ASSERT_EQ(pack->kinds.size(), 4u);
  // Exponents are exact ratios, so -1/2 can be compared without rounding.
  const Dimension odd = pack->kinds.at("odd").dim;
  EXPECT_EQ(odd.exp[0], (Ratio64{1, 1}));
  EXPECT_EQ(odd.exp[1], (Ratio64{-1, 2}));
  EXPECT_EQ(odd.exp[2], (Ratio64{0, 1}));
  EXPECT_EQ(pack->kinds.at("speed").dim.exp[2], (Ratio64{-1, 1}));
  EXPECT_EQ(pack->kinds.at("speed").unit, "m/s");
  EXPECT_TRUE(pack->kinds.at("temperature").difference);
  EXPECT_FALSE(pack->kinds.at("odd").difference);

  // Labels: only two-element arrays; a non-text element reads as the empty text.
  ASSERT_EQ(pack->labels.size(), 2u);
  EXPECT_EQ(pack->labels.at("top speed"), (std::pair<std::string, std::string>{"speed", "maximum"}));
  EXPECT_EQ(pack->labels.at("loose"), (std::pair<std::string, std::string>{"x", ""}));

  // Procedures, inputs and their bounds.
  ASSERT_EQ(pack->procedures.size(), 2u);
  const Procedure& p = pack->procedures[0];
  EXPECT_EQ(p.key, "mean_of");
  EXPECT_TRUE(p.native);
  EXPECT_EQ(p.assumptions, std::vector<std::string>{"independent values"});
  EXPECT_EQ(p.structured_example, "solve('mean_of', xs=[1, 2])");
  // Stops the test on a wrong count, because the lines below index all five inputs.
  ASSERT_EQ(p.inputs.size(), 5u);
  EXPECT_EQ(p.inputs[0].min_length, 2u);
  EXPECT_TRUE(p.inputs[0].required);
  EXPECT_FALSE(p.inputs[1].required);
  ASSERT_TRUE(p.inputs[1].min.has_value());
  // A bound carries both its text and its double. The text keeps a spelling such as "1.0", which
  // the value alone could not give back.
  EXPECT_EQ(p.inputs[1].min->text, "0");
  EXPECT_EQ(p.inputs[1].min->value, 0.0);
  EXPECT_EQ(p.inputs[1].max->text, "1.0");
  EXPECT_TRUE(p.inputs[2].required);  // "yes" is not a boolean
  EXPECT_EQ(p.inputs[2].min->text, "1e-05");
  EXPECT_EQ(p.inputs[2].min->value, 0.00001);
  EXPECT_FALSE(p.inputs[2].max.has_value());  // 1e400 is no bound
  EXPECT_FALSE(p.inputs[3].min.has_value());  // a text is no bound
  EXPECT_EQ(p.inputs[3].choices, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(p.inputs[3].min_length.has_value());
  EXPECT_FALSE(p.inputs[3].max_length.has_value());
  EXPECT_EQ(p.inputs[4].symbol, "");  // a non-object element reads as defaults
  ASSERT_EQ(p.outputs.size(), 2u);
  EXPECT_FALSE(p.outputs[0].expr.has_value());
  ASSERT_TRUE(p.outputs[1].expr.has_value());
  EXPECT_EQ(p.outputs[1].expr->kind, TreeKind::Mul);
  EXPECT_EQ(p.conditions.size(), 1u);
  EXPECT_EQ(p.equations.size(), 1u);
  // The result points into the vector that was passed in, so it holds only while that vector lives
  // and is not reallocated. An unknown key gives null.
  EXPECT_EQ(find_by_key(pack->procedures, "mean_of"), &pack->procedures[0]);
  EXPECT_EQ(find_by_key(pack->procedures, "nope"), nullptr);

  // Relations.
  ASSERT_EQ(pack->relations.size(), 1u);
  const Relation& r = pack->relations[0];
  ASSERT_EQ(r.symbols.size(), 3u);
  EXPECT_EQ(r.symbols[0].sign, "nonnegative");
  EXPECT_EQ(r.symbols[0].role, "plain");
  EXPECT_FALSE(r.symbols[0].default_value.has_value());
  // A default counts only when it is an object with a value; the symbol after this one gives a
  // bare number and ends up with none.
  ASSERT_TRUE(r.symbols[1].default_value.has_value());
  EXPECT_EQ(r.symbols[1].default_value->value, 2.5);
  EXPECT_EQ(r.symbols[1].default_value->assumption, "a typical mass");
  EXPECT_EQ(r.symbols[1].role, "plain");
  EXPECT_EQ(r.symbols[1].sign, "any");
  EXPECT_FALSE(r.symbols[2].default_value.has_value());  // a bare number is no default
  EXPECT_EQ(r.forms.size(), 2u);
  EXPECT_TRUE(r.forms.at("E")[0].alt.has_value());
  EXPECT_EQ(r.forms.at("E")[0].variants.size(), 1u);
  EXPECT_EQ(r.forms.at("m")[0].terms.size(), 1u);
  EXPECT_TRUE(r.dimensions_consistent);
  EXPECT_EQ(r.residual_terms.size(), 1u);

  EXPECT_EQ(pack->forms.size(), 1u);
  // The terms are kept as a JSON value and not turned into types of their own. When a model has
  // none, the value is null, as a later test shows.
  EXPECT_TRUE(pack->terms.is_object());
}

// A minimal valid document with one part replaced.
std::string doc(std::string_view kinds, std::string_view relations = R"([])", std::string_view extra = "") {
  // An empty argument leaves its part out altogether, which is how the case without relations is
  // made. The model name closes the object, so each part before it ends with a comma, and a
  // caller's extra text must bring its own.
  std::string d = "{";
  if (!kinds.empty()) d += "\"kinds\": " + std::string(kinds) + ",";
  if (!relations.empty()) d += "\"relations\": " + std::string(relations) + ",";
  d += std::string(extra);
  d += "\"model\": \"m\"}";
  return d;
}

TEST(LoadModelPack, StructuralFaultsHaveTheirTexts) {
  // A valid remainder for a relation, so that rows about a bad default fail on the default and not
  // on a missing list.
  const std::string ok_forms = R"("forms": {}, "residual_terms": [], "residual_bounded": [])";
  // Wraps one symbol x and the remaining fields in a relation list. The comma between them is
  // added here, so the remainder must not start with one.
  auto rel = [&](std::string_view symbol, std::string_view rest) {
    return R"([{"key": "rel", "order": ["x"], "symbols": {"x": )" + std::string(symbol) + "}, " +
           std::string(rest) + "}]";
  };
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"[]", "no kinds"},
      {R"({"relations": []})", "no kinds"},
      {doc(R"({"k": {"dim": ["x"]}})"), "bad dimension of k"},
      {doc("{}", ""), "no relations"},
      {doc("{}", "{}"), "no relations"},
      {doc("{}", R"([{"key": "rel"}])"), "no symbols"},
      {doc("{}", rel(R"({"default": {"value": true}})", ok_forms)), "rel: bad default"},
      {doc("{}", rel(R"({"default": {"unit": "kg"}})", ok_forms)), "rel: bad default"},
      {doc("{}", rel(R"({"default": {"value": "abc"}})", ok_forms)), "invalid float literal"},
      {doc("{}", rel(R"({"default": {"value": "  "}})", ok_forms)), "cannot parse float from empty string"},
      {doc("{}", rel("{}", R"("residual_terms": [], "residual_bounded": [])")), "no forms"},
      {doc("{}", rel("{}", R"("forms": {"x": {}}, "residual_terms": [], "residual_bounded": [])")), "bad forms"},
      {doc("{}", rel("{}", R"("forms": {"x": [{"form": {"s": "x"}, "bounded_terms": []}]}, "residual_terms": [], "residual_bounded": [])")),
       "expected a list"},
      {doc("{}", rel("{}", R"("forms": {"x": [{"form": 3, "terms": [], "bounded_terms": []}]}, "residual_terms": [], "residual_bounded": [])")),
       "an expression node must be an object"},
      {doc("{}", rel("{}", R"("forms": {}, "residual_bounded": [])")), "expected a list"},
      {doc("{}", rel("{}", R"("forms": {}, "residual_terms": [])")), "expected a list"},
      {doc("{}", "[]", R"("procedures": [{"outputs": [{"expr": "x"}]}],)"), "an expression node must be an object"},
      {doc("{}", "[]", R"("procedures": [{"conditions": [{"text": "c"}]}],)"), "an expression node must be an object"},
      {doc("{}", "[]", R"("procedures": [{"equations": [{"lhs": {"s": "a"}}]}],)"), "an expression node must be an object"},
      {"{\n  \"kinds\": {,\n}", "expected a key or `}` at line 2 column 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto pack = load_model_pack(c.text);
    // Must stop the test on success, since there is no error to read from a loaded pack.
    ASSERT_FALSE(pack.has_value());
    EXPECT_EQ(pack.error(), c.error);
  }
}

TEST(LoadModelPack, LenientFieldsTakeTheirDefaults) {
  // The smallest document that loads: empty kinds, empty relations and a model name.
  auto pack = load_model_pack(doc("{}"));
  ASSERT_TRUE(pack.has_value()) << pack.error();
  EXPECT_TRUE(pack->kinds.empty());
  EXPECT_TRUE(pack->procedures.empty());  // no "procedures" at all is fine
  EXPECT_TRUE(pack->labels.empty());
  EXPECT_TRUE(pack->forms.empty());
  EXPECT_TRUE(pack->terms.is_null());
  EXPECT_EQ(pack->version, "");

  // A kind without "dim" still loads and gets a default-built Dimension.
  auto zeros = load_model_pack(doc(R"({"plain": {"unit": "1"}})"));
  ASSERT_TRUE(zeros.has_value());
  EXPECT_EQ(zeros->kinds.at("plain").dim, Dimension{});
}

TEST(LoadModelPack, SymbolDefaultsReadFloatLiterals) {
  struct Case {
    // Pasted into the document as JSON source, so inner quotes decide whether the loader sees a
    // text or a number.
    const char* value;
    double want;
  };
  // Texts and numbers take different paths. As a text, "1e400" becomes infinity; as a bare number
  // it falls to 0.0. Texts also allow what JSON numbers forbid: outer blanks, a leading plus, a
  // missing digit on either side of the point, and Infinity.
  const Case cases[] = {
      {R"("2.5")", 2.5}, {R"(" 2.5 ")", 2.5}, {R"("-1e3")", -1000.0}, {R"(".5")", 0.5},
      {R"("5.")", 5.0},  {R"("+7")", 7.0},    {R"(4)", 4.0},           {R"(1e400)", 0.0},
      {R"("1e400")", std::numeric_limits<double>::infinity()},
      {R"("-Infinity")", -std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string relations = R"([{"key": "r", "order": ["x"], "symbols": {"x": {"default": {"value": )" +
                            std::string(c.value) +
                            R"(}}}, "forms": {}, "residual_terms": [], "residual_bounded": []}])";
    auto pack = load_model_pack(doc("{}", relations));
    ASSERT_TRUE(pack.has_value()) << pack.error();
    EXPECT_EQ(pack->relations[0].symbols[0].default_value->value, c.want);
  }
}

TEST(LoadModelPack, OrderNamingAMissingSymbolFails) {
  // "order" lists y, but "symbols" defines just x. The model must be refused, since the order
  // would name a symbol that does not exist; the wording of the error is left open.
  std::string relations =
      R"([{"key": "r", "order": ["x", "y"], "symbols": {"x": {}}, "forms": {}, "residual_terms": [], "residual_bounded": []}])";
  EXPECT_FALSE(load_model_pack(doc("{}", relations)).has_value());
}

TEST(LoadModelPack, InputWordsAreLowerCaseAndOwnedByOneInput) {
  struct Case {
    const char* inputs;
    const char* error;  // empty: the model loads
  };
  // A word may have one owner among the inputs of a procedure, and the error names both claimants
  // in document order, k before n. The case check covers the whole word, so "standard Deviation"
  // fails on its second part. The error quotes the word as written, Greek letter included.
  const Case cases[] = {
      {R"({"symbol": "k", "words": ["heads", "wins"]}, {"symbol": "n", "words": ["flips", "sample size"]})", ""},
      {R"({"symbol": "k"}, {"symbol": "n", "words": []})", ""},
      // The same word twice on one input says nothing new, but says nothing wrong either.
      {R"({"symbol": "k", "words": ["heads", "heads"]})", ""},
      {R"({"symbol": "k", "words": ["heads", "wins"]}, {"symbol": "n", "words": ["flips", "wins"]})",
       "p: the word 'wins' is given to both k and n"},
      {R"({"symbol": "k", "words": ["Heads"]})", "p: the word 'Heads' of k is not lower-case"},
      {R"({"symbol": "s", "words": ["noise", "standard Deviation"]})",
       "p: the word 'standard Deviation' of s is not lower-case"},
      {R"({"symbol": "s", "words": ["ΣIGMA"]})", "p: the word 'ΣIGMA' of s is not lower-case"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs);
    auto pack = load_model_pack(doc("{}", "[]", R"("procedures": [{"key": "p", "inputs": [)" + std::string(c.inputs) + "]}],"));
    // Looks at the first character because comparing two char pointers with == would compare
    // addresses, not texts.
    if (*c.error == '\0') {
      ASSERT_TRUE(pack.has_value()) << pack.error();
    } else {
      ASSERT_FALSE(pack.has_value());
      EXPECT_EQ(pack.error(), c.error);
    }
  }
  // The 3 in the middle must vanish without an error and without leaving an empty word between its
  // neighbours.
  auto pack = load_model_pack(doc("{}", "[]", R"("procedures": [{"key": "p", "inputs": [{"symbol": "n", "words": ["flips", 3, "sample size"]}]}],)"));
  ASSERT_TRUE(pack.has_value()) << pack.error();
  EXPECT_EQ(pack->procedures[0].inputs[0].words, (std::vector<std::string>{"flips", "sample size"}));  // a non-text is skipped
}

TEST(ExampleCall, KeyAndInputTextsInOrder) {
  using Inputs = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* example;
    const char* key;
    Inputs inputs;
  };
  // Commas split inputs only at the outer level of the call. In m=[[1, 2], [3, 4]] the brackets
  // protect them, in data='3, 4' the quotes do, and those quotes are then dropped. Values stay
  // texts: 2.5 is not converted, it just loses the blanks around it.
  const Case cases[] = {
      {"solve('mean_of', xs=[1, 2])", "mean_of", {{"xs", "[1, 2]"}}},
      // Commas inside quotes, nested brackets and parentheses stay in their input; quotes come off once.
      {"solve('t', a=1, data='3, 4', m=[[1, 2], [3, 4]], f='sqrt(x, y)', mode='fast')",
       "t",
       {{"a", "1"}, {"data", "3, 4"}, {"m", "[[1, 2], [3, 4]]"}, {"f", "sqrt(x, y)"}, {"mode", "fast"}}},
      {"solve(  'spaced' ,  b =  2.5  )", "spaced", {{"b", "2.5"}}},
      {"solve('bare')", "bare", {}},
      // A text that is not a call gives no inputs rather than failing.
      {"no call here", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.example);
    // The result is a plain value with no error channel, so a text that is not a call shows itself
    // by an empty key.
    const ExampleCall call = read_example_call(c.example);
    EXPECT_EQ(call.key, c.key);
    // The inputs are a vector of pairs, so this also checks that they keep the order of the call.
    EXPECT_EQ(call.inputs, c.inputs);
  }
}

}  // namespace
}  // namespace qv
