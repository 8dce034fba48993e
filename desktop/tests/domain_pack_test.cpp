/*
 * Tests the domain pack at two levels: the built-in pack reached through its lookup functions, and
 * the reader that turns JSON text into a pack. The reader's tests build small documents, mostly
 * with pack_with, and run them from two tables, one for accepted and one for rejected input.
 * read_domain_pack returns a pack or an error text, while load_domain_pack turns the same failure
 * into an empty pack. The rejected documents go through both functions so that the two stay in
 * step.
 */
#include "data/domain_pack.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "data/embedded.hpp"

namespace desktop {
namespace {

// A pack document with the given "caps" members and further top-level members.
std::string pack_with(std::string_view caps, std::string_view extra = "") {
  // extra is placed in front of "caps" and must bring its own trailing comma, as in
  // R"("version":"1",)"; left empty, it still gives valid JSON. caps holds members without the
  // outer braces, so pack_with("") is a valid pack with no capabilities.
  return std::string(R"({"id":"bayesian_statistics","display":"Bayesian Statistics",)") + std::string(extra) +
         R"("caps":{)" + std::string(caps) + "}}";
}

// Returns a reference into the pack, so the pack must outlive it. The pack may hold other
// capabilities as well; only the presence of the key is checked.
const CapData& only_cap(const DomainPack& pack, const std::string& key) {
  // A missing key is recorded as a failure, but the caller still needs something to refer to. This
  // empty entry lets its remaining checks run instead of dereferencing the end iterator.
  static const CapData none;
  auto it = pack.caps.find(key);
  EXPECT_NE(it, pack.caps.end()) << key;
  return it == pack.caps.end() ? none : it->second;
}

TEST(BuiltinDomainPack, GivesTheAbTestCapabilityOfTheBayesianModel) {
  const CapData* cap = capability_data("bayesian_statistics", "ab_test_probability_beta");
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->name, "Bayesian A/B test: probability that A beats B");
  EXPECT_EQ(cap->kind, "procedure");
  // The outputs are compared in order, each as symbol, meaning and unit, where the unit is empty.
  EXPECT_EQ(cap->outputs, (std::vector<Output>{{"prob_a_greater", "P(p_A > p_B)", ""},
                                               {"prob_b_greater", "P(p_B > p_A)", ""}}));
  // The count ends the test early on a mismatch. Together with the four lookups below it also
  // rules out extra example values.
  ASSERT_EQ(cap->example.size(), 4u);
  for (const char* symbol : {"alpha_a", "beta_a", "alpha_b", "beta_b"})
    EXPECT_EQ(cap->example.at(symbol), (ExampleValue{"1", ""})) << symbol;
  EXPECT_TRUE(cap->math.has_value());
  const Explain* explain = capability_explain("bayesian_statistics", "ab_test_probability_beta");
  ASSERT_NE(explain, nullptr);
  // The pack stores the text with its placeholders; they are filled only when there is an answer.
  EXPECT_EQ(explain->short_text,
            "The probability that variant A beats variant B is {out:prob_a_greater}, while the chance that B beats A "
            "is {out:prob_b_greater}.");

  // A miss gives a null pointer, whether the capability or the model is unknown.
  EXPECT_EQ(capability_data("bayesian_statistics", "no_such_capability"), nullptr);
  EXPECT_EQ(capability_explain("bayesian_statistics", "no_such_capability"), nullptr);
  EXPECT_EQ(capability_data("classical_mechanics", "ab_test_probability_beta"), nullptr);
  // The id has to match exactly; the trailing space is not trimmed.
  EXPECT_EQ(capability_data("bayesian_statistics ", "ab_test_probability_beta"), nullptr);
  EXPECT_EQ(domain_pack("classical_mechanics"), nullptr);
}

TEST(BuiltinDomainPack, IsReadOnceAndSharedByEveryThread) {
  // One slot for each thread, so no two threads write to the same place and no lock is needed.
  const DomainPack* seen[4] = {};
  std::vector<std::jthread> threads;
  // The lambda captures a reference to the array element itself, which outlives the loop step that
  // started the thread.
  for (const DomainPack*& slot : seen) threads.emplace_back([&slot] { slot = domain_pack("bayesian_statistics"); });
  // Destroying a jthread joins it, so every slot has been written before the next line reads it.
  // Without this the reads would race with the threads.
  threads.clear();
  // Comparing addresses, not contents, shows that there is one pack and not equal copies.
  for (const DomainPack* pack : seen) EXPECT_EQ(pack, domain_pack("bayesian_statistics"));
  // Equal addresses would hold for an empty pack too; the id shows that the embedded text was
  // really read.
  EXPECT_EQ(domain_pack("bayesian_statistics")->id, "bayesian_statistics");
  const std::string_view text = embedded_domain_pack_text();
  EXPECT_EQ(text.find('\n'), std::string_view::npos) << "embedded compactly";
}

TEST(DomainPackReader, ReadsTheFormatWithItsDefaults) {
  using Check = std::function<void(const DomainPack&)>;
  struct Case {
    const char* what;
    std::string document;
    Check check;
  };
  // Each case pairs a document with the checks that belong to it. The loop below checks the id and
  // display name, which all the documents share.
  const Case cases[] = {
      {"a full capability and its explanation",
       R"({"id":"bayesian_statistics","dist":"d","display":"Bayesian Statistics","version":"1.0.3",)"
       R"("field":"F","summary":"S","topics":[{"name":"t","caps":["k"]}],)"
       R"("caps":{"k":{"name":"N","kind":"procedure","purpose":"P","eq":[["x",0],["2",1],["i",2]],)"
       R"("math":["i","x"],"conditions":["x > 0",{"odd":true}],"cond_math":[["i","x"],null],)"
       R"("outputs":[{"symbol":"s","meaning":"m","unit":""}],"question":"Q?","target":"x",)"
       R"("example":{"x":["0.5, 0.3",""]}}},"explain":{"k":{"standard":"A {out:s}.","short":null}}})",
       [](const DomainPack& pack) {
         EXPECT_EQ(pack.dist, "d");
         EXPECT_EQ(pack.version, "1.0.3");
         const CapData& cap = only_cap(pack, "k");
         EXPECT_EQ(cap.name, "N");
         EXPECT_EQ(cap.purpose, "P");
         EXPECT_EQ(cap.eq, (std::vector<StyledRun>{{"x", 0}, {"2", 1}, {"i", 2}}));
         EXPECT_EQ(cap.math, qv::json::parse(R"(["i","x"])").value());
         ASSERT_EQ(cap.conditions.size(), 2u);
         // An object is kept here as it stands, next to a condition that is plain text.
         EXPECT_EQ(cap.conditions[1], qv::json::parse(R"({"odd":true})").value()) << "any JSON value is kept";
         ASSERT_EQ(cap.cond_math.size(), 2u);
         EXPECT_TRUE(cap.cond_math[0].has_value());
         // A null keeps its place in the list, so cond_math[1] still belongs to conditions[1].
         EXPECT_FALSE(cap.cond_math[1].has_value());
         EXPECT_EQ(cap.outputs, (std::vector<Output>{{"s", "m", ""}}));
         EXPECT_EQ(cap.question, "Q?");
         EXPECT_EQ(cap.target, "x");
         EXPECT_EQ(cap.example.at("x"), (ExampleValue{"0.5, 0.3", ""}));
         ASSERT_EQ(pack.explain.count("k"), 1u);
         EXPECT_EQ(pack.explain.at("k").standard, "A {out:s}.");
         // A null text reads as no text, the same as leaving the field out.
         EXPECT_EQ(pack.explain.at("k").short_text, std::nullopt);
       }},
      {"only the name: every other field takes its default",
       pack_with(R"("k":{"name":"N"})"),
       [](const DomainPack& pack) {
         // A missing text reads as empty, a missing list or map as empty too, and a missing
         // optional as no value.
         EXPECT_EQ(pack.dist, "");
         EXPECT_EQ(pack.version, "");
         EXPECT_TRUE(pack.explain.empty());
         const CapData& cap = only_cap(pack, "k");
         EXPECT_EQ(cap.kind, "");
         EXPECT_TRUE(cap.eq.empty());
         EXPECT_FALSE(cap.math.has_value());
         EXPECT_TRUE(cap.conditions.empty());
         EXPECT_TRUE(cap.outputs.empty());
         EXPECT_FALSE(cap.target.has_value());
         EXPECT_TRUE(cap.example.empty());
       }},
      {"a capability without an explanation",
       pack_with(R"("k":{"name":"N"},"j":{"name":"J"})", R"("explain":{"k":{"standard":"S","short":"T"}},)"),
       [](const DomainPack& pack) {
         EXPECT_EQ(pack.caps.size(), 2u);
         // The capability is still accepted. Explanations are held in a map of their own, so a
         // capability may lack one.
         EXPECT_EQ(pack.explain.count("j"), 0u);
       }},
      {"conditions without trees", pack_with(R"("k":{"name":"N","conditions":["a > 0","b > 0"]})"),
       [](const DomainPack& pack) {
         EXPECT_EQ(only_cap(pack, "k").conditions.size(), 2u);
         // With no trees given, the list stays empty and is not padded to the number of
         // conditions. Code that indexes it has to check for that.
         EXPECT_TRUE(only_cap(pack, "k").cond_math.empty());
       }},
      {"a null tree is no tree, as is a null target", pack_with(R"("k":{"name":"N","math":null,"target":null})"),
       [](const DomainPack& pack) {
         EXPECT_FALSE(only_cap(pack, "k").math.has_value());
         EXPECT_FALSE(only_cap(pack, "k").target.has_value());
       }},
      {"a capability key given twice keeps the later entry",
       pack_with(R"("k":{"name":"first"},"j":{"name":"J"},"k":{"name":"second"})"),
       [](const DomainPack& pack) {
         // The repeated key replaces its entry and does not add a third. This holds for the keys
         // of a map; a field repeated inside a record is an error, as the next test shows.
         EXPECT_EQ(pack.caps.size(), 2u);
         EXPECT_EQ(only_cap(pack, "k").name, "second");
       }},
      {"an explanation key given twice keeps the later entry",
       pack_with(R"("k":{"name":"N"})", R"("explain":{"k":{"short":"one"},"k":{"short":"two"}},)"),
       [](const DomainPack& pack) { EXPECT_EQ(pack.explain.at("k").short_text, "two"); }},
      {"style 7 reads as written (shown as ordinary text)", pack_with(R"("k":{"name":"N","eq":[["x",7],["y",255]]})"),
       [](const DomainPack& pack) {
         // The reader does not limit styles to those in use. The bound is that of an unsigned
         // byte, so 255 is accepted here and 256 is refused below.
         EXPECT_EQ(only_cap(pack, "k").eq, (std::vector<StyledRun>{{"x", 7}, {"y", 255}}));
       }},
      {"unknown keys are skipped with any value",
       pack_with(R"("k":{"name":"N","colour":[1,{"a":null}],"outputs":[{"symbol":"s","extra":5}]})",
                 R"("labels":{"x":[true]},)"),
       [](const DomainPack& pack) { EXPECT_EQ(only_cap(pack, "k").outputs, (std::vector<Output>{{"s", "", ""}})); }},
      {"records as arrays, short ones filled with defaults",
       pack_with(R"("k":["N","procedure","P",[["x",0]]],"j":["J","","",[],null,[],[],[["s","m"]]])",
                 R"("explain":{"k":["A."],"j":[null,"B."]},)"),
       [](const DomainPack& pack) {
         // A record given as an array is read by position: name, kind, purpose, eq, math,
         // conditions, cond_math, outputs and so on. Changing the order of the fields would
         // therefore change what such documents mean.
         EXPECT_EQ(only_cap(pack, "k").purpose, "P");
         EXPECT_EQ(only_cap(pack, "k").eq, (std::vector<StyledRun>{{"x", 0}}));
         // Outputs are the eighth element of the array. The output itself is an array as well, and
         // its missing third element leaves the unit empty.
         EXPECT_EQ(only_cap(pack, "j").outputs, (std::vector<Output>{{"s", "m", ""}}));
         EXPECT_EQ(pack.explain.at("k").standard, "A.");
         // In an explanation the standard text comes first and the short one second, so ["A."] has
         // no short text and [null,"B."] has only that.
         EXPECT_EQ(pack.explain.at("k").short_text, std::nullopt);
         EXPECT_EQ(pack.explain.at("j").short_text, "B.");
       }},
      {"white space around the document", " \n" + pack_with(R"("k":{"name":"N"})") + "\r\n\t ",
       [](const DomainPack& pack) { EXPECT_EQ(pack.caps.size(), 1u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto pack = read_domain_pack(c.document);
    // The pack is dereferenced below, so a rejected document must end the test here, with the
    // reader's error in the output.
    ASSERT_TRUE(pack) << pack.error();
    EXPECT_EQ(pack->id, "bayesian_statistics");
    EXPECT_EQ(pack->display, "Bayesian Statistics");
    c.check(*pack);
  }
}

TEST(DomainPackReader, AMalformedPackIsTheEmptyPack) {
  struct Case {
    const char* what;
    std::string document;
    std::string error;
  };
  // The error texts are compared in full, down to the quoting, so rewording one in the reader
  // breaks its case. An empty expected text means that only the failure is checked. In the first
  // case "k" is well formed and only "j" lacks its name, yet the whole document is refused.
  const Case cases[] = {
      {"a capability without a name", pack_with(R"("k":{"name":"N"},"j":{"kind":"procedure"})"),
       "missing field `name`"},
      {"no caps", R"({"id":"bayesian_statistics","display":"B"})", "missing field `caps`"},
      {"no id", R"({"display":"B","caps":{}})", "missing field `id`"},
      {"no display", R"({"id":"x","caps":{}})", "missing field `display`"},
      {"a field given twice", pack_with(R"("k":{"name":"N","eq":[],"eq":[]})"), "duplicate field `eq`"},
      {"a top-level field given twice", pack_with("", R"("version":"1","version":"2",)"),
       "duplicate field `version`"},
      {"an empty capability array", pack_with(R"("k":[])"),
       "invalid length 0, expected struct CapData with 11 elements"},
      {"a capability array too long", pack_with(R"("k":["N","","",[],null,[],[],[],"",null,{},"x"])"),
       "invalid length 12, expected struct CapData with 11 elements"},
      {"a capability as a text", pack_with(R"("k":"N")"), "invalid type: string \"N\", expected struct CapData"},
      {"an output as a number", pack_with(R"("k":{"name":"N","outputs":[3]})"),
       "invalid type: integer `3`, expected struct Output"},
      {"an explanation as a text", pack_with("", R"("explain":{"k":"x"},)"),
       "invalid type: string \"x\", expected struct Explain"},
      {"caps as a list", R"({"id":"x","display":"B","caps":[]})", "invalid type: sequence, expected a map"},
      {"eq as a text", pack_with(R"("k":{"name":"N","eq":"x"})"), "invalid type: string \"x\", expected a sequence"},
      {"a run of three elements", pack_with(R"("k":{"name":"N","eq":[["x",0,1]]})"),
       "invalid length 3, expected a tuple of size 2"},
      {"a style above 255", pack_with(R"("k":{"name":"N","eq":[["x",256]]})"),
       "invalid value: integer `256`, expected u8"},
      {"a negative style", pack_with(R"("k":{"name":"N","eq":[["x",-1]]})"), "invalid value: integer `-1`, expected u8"},
      {"a fractional style", pack_with(R"("k":{"name":"N","eq":[["x",1.5]]})"),
       "invalid type: floating point `1.5`, expected u8"},
      {"an example of one element", pack_with(R"("k":{"name":"N","example":{"x":["1"]}})"),
       "invalid length 1, expected a tuple of size 2"},
      {"an example value as a number", pack_with(R"("k":{"name":"N","example":{"x":[1,""]}})"),
       "invalid type: integer `1`, expected a string"},
      {"a null kind", pack_with(R"("k":{"name":"N","kind":null})"), "invalid type: null, expected a string"},
      {"the pack as an array", R"(["bayesian_statistics","B",{}])",
       "invalid type: sequence, expected struct DomainPack"},
      {"text after the pack", pack_with("") + " x", ""},
      {"not JSON", "{", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto pack = read_domain_pack(c.document);
    ASSERT_FALSE(pack);
    // Skips the comparison for documents that fail as JSON, where the wording is not fixed by this
    // test.
    if (!c.error.empty()) {
      EXPECT_EQ(pack.error(), c.error);
    }
    // The same document must not raise an error here but give a pack without content. One faulty
    // capability thus costs all the others too, and a caller sees it only by the empty id and
    // maps.
    const DomainPack empty = load_domain_pack(c.document);
    EXPECT_EQ(empty.id, "");
    EXPECT_EQ(empty.display, "");
    EXPECT_TRUE(empty.caps.empty());
    EXPECT_TRUE(empty.explain.empty());
  }
}

}  // namespace
}  // namespace desktop
