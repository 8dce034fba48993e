/*
 * Checks the model index along its way from JSON text to lookup by id. read_catalog_document turns
 * a whole document into rows, or into an error with a message, line and column. load_catalog_index
 * keeps only the rows of the built-in model and ends the program when the document is malformed.
 * The embedded catalog is checked through catalog_index and the two lookups by id, while the
 * reader and loader tests write their own small documents, many of them with the row helper.
 */
#include "data/catalog.hpp"

#include <gtest/gtest.h>

#include "data/embedded.hpp"

namespace desktop {
namespace {

// A complete model row whose fields can be varied.
std::string row(std::string_view id, std::string_view topics = "[]", std::string_view extra = "") {
  // The arguments are pasted in as raw JSON without escaping. A non-empty extra must end with a
  // comma, because "topics" follows it directly. As it lands after "version", passing
  // "version":"2", gives a row with that field twice, which the error cases use.
  return std::string(R"({"id":")") + std::string(id) +
         R"(","display":"D","field":"F","summary":"S","version":"1",)" + std::string(extra) + R"("topics":)" +
         std::string(topics) + "}";
}

// Pins the embedded catalog exactly, including the order of topics and of keys within a topic, so
// adding, renaming or moving a capability means changing the table below as well.
TEST(BuiltinCatalog, HoldsOnlyThisProgramsModelWithItsTopicsAndCapabilities) {
  const auto& rows = catalog_index();
  // ASSERT stops the test here if the count is off, since rows[0] is read next.
  ASSERT_EQ(rows.size(), 1u);
  const IndexModel& m = rows[0];
  EXPECT_EQ(m.id, "bayesian_statistics");
  EXPECT_EQ(m.display, "Bayesian Statistics");
  EXPECT_EQ(m.field, "Mathematics & Statistics");
  EXPECT_EQ(m.summary,
            "Bayes' theorem, conjugate priors and posteriors, credible intervals, Bayes factors, Monte Carlo "
            "estimation, uncertainty propagation, sensitivity analysis and decision analysis");
  EXPECT_EQ(m.version, "1.0.3");
  // Compares addresses, not contents: the lookup has to return a pointer into the rows of
  // catalog_index, not to a copy.
  EXPECT_EQ(find_index_model("bayesian_statistics"), &rows[0]);
  EXPECT_EQ(find_index_model("classical_mechanics"), nullptr) << "other models of the family are dropped";

  struct Topic {
    const char* name;
    std::vector<std::string> keys;
  };
  const Topic topics[] = {
      {"Bayes factors and model comparison",
       {"bayes_factor_normal_mean", "bayes_factor_point_null_binomial", "bayes_factor_binomial_simple",
        "beta_binomial_evidence", "posterior_model_probabilities", "posterior_from_bayes_factor"}},
      {"Bayes' theorem and conditional probability",
       {"bayes_theorem", "total_probability", "diagnostic_test_predictive_values", "sequential_test_posterior",
        "discrete_bayes_posterior"}},
      {"Conjugate priors",
       {"ab_test_probability_beta", "beta_binomial_posterior", "dirichlet_multinomial_posterior",
        "dirichlet_multinomial_evidence", "gamma_exponential_posterior", "gamma_poisson_posterior",
        "rule_of_succession", "map_gamma_poisson", "map_beta_binomial", "normal_normal_summary",
        "normal_normal_posterior", "normal_inverse_gamma_posterior", "gamma_poisson_predictive",
        "normal_posterior_predictive", "beta_binomial_predictive", "beta_posterior_tail_probability",
        "probability_rate_greater_gamma"}},
      {"Credible intervals",
       {"gamma_poisson_credible_interval", "beta_binomial_credible_interval", "beta_credible_interval",
        "gamma_credible_interval", "beta_hdi", "gamma_hdi", "jeffreys_interval"}},
      {"Decision analysis",
       {"bayes_action_minimum_expected_loss", "expected_value_decision", "break_even_probability",
        "certainty_equivalent_log_utility", "treatment_threshold", "decision_criteria_under_uncertainty",
        "certainty_equivalent_exponential_utility", "expected_value_of_perfect_information",
        "expected_value_of_sample_information"}},
      {"Information and quadrature for Bayesian computation",
       {"gauss_hermite_rule", "kl_divergence_beta", "kl_divergence_normal"}},
      {"Monte Carlo estimation",
       {"control_variate_estimate", "importance_sampling_estimate", "monte_carlo_integration",
        "monte_carlo_sample_size", "halton_point", "stratified_sampling_estimate"}},
      {"Odds and likelihood ratios",
       {"likelihood_ratios", "probability_to_odds", "posterior_from_likelihood_ratio", "odds_to_probability"}},
      {"Posterior approximation", {"laplace_approximation_beta"}},
      {"Prior elicitation", {"beta_prior_from_mean_sd"}},
      {"Sensitivity analysis",
       {"morris_elementary_effects", "sobol_indices_linear_model", "sobol_indices_interaction_model",
        "sobol_indices_g_function", "sobol_indices_ishigami"}},
      {"Uncertainty propagation",
       {"covariance_propagation_linear", "welch_satterthwaite_expanded_uncertainty",
        "product_of_normals_exact_moments", "polynomial_of_normal_moments", "lognormal_propagation",
        "inverse_variance_weighted_mean", "type_b_standard_uncertainty", "uncertainty_function",
        "uncertainty_linear_correlated", "uncertainty_power", "uncertainty_power_law",
        "uncertainty_product_quotient", "uncertainty_product_correlated", "uncertainty_sum"}},
  };
  // Has to stop the test on a mismatch, because the loop uses one index for both lists and would
  // run past the end of the shorter table.
  ASSERT_EQ(m.topics.size(), std::size(topics));
  std::size_t capabilities = 0;
  for (std::size_t t = 0; t < m.topics.size(); ++t) {
    SCOPED_TRACE(topics[t].name);
    EXPECT_EQ(m.topics[t].name, topics[t].name);
    std::vector<std::string> keys;
    for (const IndexCapability& c : m.topics[t].caps) {
      keys.push_back(c.key);
      EXPECT_EQ(c.kind, "procedure") << c.key;
      EXPECT_FALSE(c.title.empty()) << c.key;
    }
    EXPECT_EQ(keys, topics[t].keys);
    capabilities += keys.size();
  }
  // The sum over the twelve topics: 6 + 5 + 17 + 7 + 9 + 3 + 6 + 4 + 1 + 1 + 5 + 14 = 78.
  EXPECT_EQ(capabilities, 78u);
}

// Looks for line breaks and for a blank between two quoted texts, both signs of indented or spaced
// JSON. Commas inside a text, as in the model's summary, do not match because they have no quotes
// around them.
TEST(BuiltinCatalog, IsEmbeddedCompactly) {
  const std::string_view text = embedded_catalog_text();
  EXPECT_EQ(text.front(), '[');
  EXPECT_EQ(text.find('\n'), std::string_view::npos);
  EXPECT_EQ(text.find("\", \""), std::string_view::npos);
}

// Each spelling of the same data must give a row equal to one expected value. Rows and topics may
// be objects or arrays; in array form the position decides the field, in the order id, display,
// field, summary, version, topics for a row and name, caps for a topic.
TEST(CatalogReader, ReadsRecordsAsObjectsOrArraysAndSkipsUnknownKeys) {
  const IndexModel expected{"bayesian_statistics", "D", "F", "S", "1",
                            {{"t", {{"k1", "Title 1", "procedure"}, {"k2", "Title 2", "formula"}}}, {"u", {}}}};
  const std::string topics = R"([{"name":"t","caps":[["k1","Title 1","procedure"],["k2","Title 2","formula"]]},)"
                             R"({"name":"u","caps":[]}])";
  struct Case {
    const char* what;
    std::string document;
  };
  // The unknown-key case is built to mislead a reader that skips by counting brackets: one skipped
  // text holds a bracket, an escaped quote and a brace. It also repeats the unknown key "tags",
  // which is allowed although a repeated known field is an error, and it uses "name2", which must
  // not be taken for "name".
  const Case cases[] = {
      {"objects", "[" + row("bayesian_statistics", topics) + "]"},
      {"white space around everything", " \n[ " + row("bayesian_statistics", topics) + " ]\r\n\t "},
      {"unknown keys with any values",
       "[" + row("bayesian_statistics",
                 R"([{"labels":["a","b"],"name":"t","n":null,"caps":[["k1","Title 1","procedure"],)"
                 R"(["k2","Title 2","formula"]],"more":{"x":[1,2.5,true]}},{"caps":[],"name":"u","name2":"x"}])",
                 R"("tags":["x]\"}",{"y":[]}],"tags":1,"count":3,)") +
           "]"},
      {"records as arrays",
       R"([["bayesian_statistics","D","F","S","1",[["t",[["k1","Title 1","procedure"],["k2","Title 2","formula"]]],)"
       R"(["u",[]]]]])"},
      {"fields in another order",
       R"([{"topics":[{"caps":[["k1","Title 1","procedure"],["k2","Title 2","formula"]],"name":"t"},)"
       R"({"caps":[],"name":"u"}],"version":"1","summary":"S","field":"F","display":"D","id":"bayesian_statistics"}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rows = read_catalog_document(c.document);
    // The streamed text is evaluated only when the assertion fails, so error() is not called on a
    // successful result.
    ASSERT_TRUE(rows) << rows.error().to_string();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0], expected);
  }
  // An empty array is a valid document with no rows, not an error.
  auto empty = read_catalog_document(" [ ] ");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

// Each document has one fault, and both the wording and the position of the error are compared.
// The position is worked out from the document text, so a case can change without recounting
// columns by hand.
TEST(CatalogReader, NamesWhatIsWrongAndWhere) {
  const std::string ok_topic = R"({"name":"t","caps":[]})";
  struct Case {
    const char* what;
    std::string document;
    std::string message;
    std::string_view located_at;  // the faulty text; its first occurrence gives the expected position
  };
  const Case cases[] = {
      {"not an array", R"({"id":"x"})", "invalid type: map, expected a sequence", R"({"id")"},
      {"missing version", R"([{"id":"x","display":"D","field":"F","summary":"S","topics":[]}])",
       "missing field `version`", R"({"id")"},
      {"missing topics", R"([{"id":"x","display":"D","field":"F","summary":"S","version":"1"}])",
       "missing field `topics`", R"({"id")"},
      {"repeated field of a row", "[" + row("x", "[]", R"("version":"2",)") + "]", "duplicate field `version`",
       R"("2")"},
      {"repeated topic name", "[" + row("x", R"([{"name":"a","name":"b","caps":[]}])") + "]",
       "duplicate field `name`", R"("b")"},
      {"topic missing caps", "[" + row("x", R"([{"name":"a"}])") + "]", "missing field `caps`", R"({"name")"},
      {"capability of two texts", "[" + row("x", R"([{"name":"a","caps":[["k","t"]]}])") + "]",
       "invalid length 2, expected a tuple of size 3", R"(["k")"},
      {"capability of four texts", "[" + row("x", R"([{"name":"a","caps":[["k","t","procedure","x"]]}])") + "]",
       "invalid length 4, expected a tuple of size 3", R"(["k")"},
      {"capability as an object", "[" + row("x", R"([{"name":"a","caps":[{"key":"k"}]}])") + "]",
       "invalid type: map, expected a tuple of size 3", R"({"key")"},
      {"capability with a number", "[" + row("x", R"([{"name":"a","caps":[["k",5,"procedure"]]}])") + "]",
       "invalid type: integer `5`, expected a string", "5"},
      {"caps not a list", "[" + row("x", R"([{"name":"a","caps":"none"}])") + "]",
       "invalid type: string \"none\", expected a sequence", R"("none")"},
      {"topic as null", "[" + row("x", R"([null])") + "]", "invalid type: null, expected struct IndexTopic",
       "null"},
      {"row as a text", R"(["bayesian_statistics"])",
       "invalid type: string \"bayesian_statistics\", expected struct IndexModel", R"("bayesian_statistics")"},
      {"version as a number", R"([{"id":"x","display":"D","field":"F","summary":"S","version":1.5,"topics":[]}])",
       "invalid type: floating point `1.5`, expected a string", "1.5"},
      {"id as a flag", R"([{"id":true}])", "invalid type: boolean `true`, expected a string", "true"},
      {"row array too short", R"([["x","D","F","S","1"]])",
       "invalid length 5, expected struct IndexModel with 6 elements", R"(["x")"},
      {"row array too long", R"([["x","D","F","S","1",[],"extra"]])",
       "invalid length 7, expected struct IndexModel with 6 elements", R"(["x")"},
      {"topic array too short", "[" + row("x", R"([["a"]])") + "]",
       "invalid length 1, expected struct IndexTopic with 2 elements", R"(["a"])"},
      {"second row at fault after tricky texts",
       "[" + row("x", "[" + ok_topic + "]", R"("note":"]},{\"caps\":[",)") + ",\n  " +
           row("y", R"([{"name":"a","caps":[["k"]]}])") + "]",
       "invalid length 1, expected a tuple of size 3", R"(["k"])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rows = read_catalog_document(c.document);
    ASSERT_FALSE(rows);
    EXPECT_EQ(rows.error().message, c.message);
    // Only the first match is used, so the faulty text must not also appear earlier in its
    // document.
    const std::size_t offset = c.document.find(c.located_at);
    ASSERT_NE(offset, std::string::npos);
    // A line starts just after the last line break before the fault, or at 0 when there is none.
    const std::size_t line_start = c.document.rfind('\n', offset) == std::string::npos
                                       ? 0
                                       : c.document.rfind('\n', offset) + 1;
    EXPECT_EQ(rows.error().line, 1 + static_cast<std::size_t>(std::count(c.document.begin(),
                                                                          c.document.begin() + offset, '\n')));
    EXPECT_EQ(rows.error().column, offset - line_start + 1);
  }
}

// Covers an empty document, anything after the closing bracket, an array left open and a comma
// before a closing brace. Only the lower bound of the position is checked, so these cases do not
// fix where the error is reported.
TEST(CatalogReader, RejectsTextThatIsNotOneJsonArray) {
  for (const char* document : {"", "[] x", "[],", "[][]", "[", R"([{"id":"x",}])"}) {
    SCOPED_TRACE(document);
    auto rows = read_catalog_document(document);
    ASSERT_FALSE(rows);
    EXPECT_GE(rows.error().line, 1u);
    EXPECT_GE(rows.error().column, 1u);
  }
}

// Rows are kept by an exact match of the id, case included. Two rows with the built-in id both
// stay, in document order, and a document without any gives an empty index rather than an error.
TEST(CatalogLoad, KeepsBuiltinRowsInDocumentOrder) {
  struct Case {
    const char* what;
    std::string document;
    std::vector<std::string> kept_displays;
  };
  // Unlike row, this lets the display text vary, which is what tells two rows with the same id
  // apart in the results.
  const auto named = [](std::string_view id, std::string_view display) {
    return std::string(R"({"id":")") + std::string(id) + R"(","display":")" + std::string(display) +
           R"(","field":"F","summary":"S","version":"1","topics":[]})";
  };
  const Case cases[] = {
      {"only other models", "[" + named("astronomy", "A") + "," + named("classical_mechanics", "C") + "]", {}},
      {"built-in among others",
       "[" + named("astronomy", "A") + "," + named("bayesian_statistics", "B") + "," + named("optics", "O") + "]",
       {"B"}},
      {"built-in id twice", "[" + named("bayesian_statistics", "first") + "," + named("bayesian_statistics", "second") + "]",
       {"first", "second"}},
      {"an id that differs in case", "[" + named("Bayesian_statistics", "X") + "]", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> displays;
    for (const IndexModel& m : load_catalog_index(c.document)) displays.push_back(m.display);
    EXPECT_EQ(displays, c.kept_displays);
  }
}

// An unknown id gives nullopt, which cannot be mistaken for position 0, the place of the built-in
// model. The id is not trimmed, so a trailing blank makes it unknown.
TEST(CatalogLoad, BuiltinModelIndexIsThePositionOfTheRow) {
  EXPECT_EQ(builtin_model_index("bayesian_statistics"), 0u);
  EXPECT_EQ(builtin_model_index("classical_mechanics"), std::nullopt);
  EXPECT_EQ(builtin_model_index("bayesian_statistics "), std::nullopt);
}

TEST(CatalogLoadDeathTest, AMalformedDocumentStopsTheProgram) {
  // In this style GoogleTest runs the test program anew for each death check instead of carrying
  // on in a forked copy, which is the more reliable choice when other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    std::string document;
    const char* message;  // regular expression
  };
  // The leading ^ ties each pattern to the start of the error output, so nothing may be printed
  // before the message. Only the first pattern covers the message up to its line break; the others
  // stop earlier and accept whatever follows. Column 2 there is the brace just after the opening
  // bracket.
  const Case cases[] = {
      {"row without version", R"([{"id":"x","display":"D","field":"F","summary":"S","topics":[]}])",
       "^the bundled index is valid: missing field `version` at line 1 column 2\n"},
      {"topic with its name twice", "[" + row("x", R"([{"name":"a","name":"b","caps":[]}])") + "]",
       "^the bundled index is valid: duplicate field `name` at line 1 column"},
      {"capability of two texts", "[" + row("x", R"([{"name":"a","caps":[["k","t"]]}])") + "]",
       "^the bundled index is valid: invalid length 2"},
      {"capability of four texts", "[" + row("x", R"([{"name":"a","caps":[["k","t","p","q"]]}])") + "]",
       "^the bundled index is valid: invalid length 4"},
      {"text after the closing bracket", "[" + row("bayesian_statistics") + "] trailing",
       "^the bundled index is valid: .* at line 1 column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The call runs in a child process, so the loop goes on to the next case after the child ends.
    // The check needs both an unsuccessful exit and a matching message.
    EXPECT_DEATH(load_catalog_index(c.document), c.message);
  }
}

}  // namespace
}  // namespace desktop
