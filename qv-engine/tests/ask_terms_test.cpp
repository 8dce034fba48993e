#include <gtest/gtest.h>

#include "qv/ask.hpp"
#include "qv/ask_terms.hpp"
#include "fixture_support.hpp"

namespace qv {
namespace {

using test_fixtures::formula_model;

std::string text_of(const json::Value* v) { return v ? json::write(*v) : "absent"; }

TEST(AskByTerms, ReadsFormulaQuestionsByTheModelsTerms) {
  struct Case {
    const char* question;
    const char* outcome;
    const char* capability;  // JSON text
    const char* target;      // JSON text
    const char* inputs;      // JSON text
    std::string message;
    std::optional<double> value;
  };
  const std::string not_read = "This looks like ";
  const Case cases[] = {
      {"A 3 kg object moves at 4 m/s. What is its kinetic energy?", "SOLVED", R"("kinetic_energy")", R"("E")",
       R"({"m":"3 kg","v":"4 m/s"})", "Kinetic energy.", 24.0},
      // The same relation solved for another quantity: the label in the question names the target.
      {"An object of 3 kg has a kinetic energy of 24 J. What is its speed?", "SOLVED", R"("kinetic_energy")",
       R"("v")", R"({"E":"24 J","m":"3 kg"})", "Kinetic energy.", 4.0},
      // The situations the relation requires are stated; density and gravity take their defaults.
      {"What is the depth of still water in an open tank where the gauge pressure is 9806.65 Pa?", "SOLVED",
       R"("hydrostatic_pressure")", R"("d")", R"({"p":"9806.65 Pa"})", "Hydrostatic pressure.", 1.0},
      {"What is the depth of water where the gauge pressure is 9806.65 Pa?", "NEEDS_INPUT",
       R"("hydrostatic_pressure")", R"("d")", R"({"p":"9806.65 Pa"})",
       "This looks like Hydrostatic pressure, but the question could not be read completely (the situation 'still "
       "water' is not stated; the situation 'open surface' is not stated). Check the inputs and solve it from the "
       "form.",
       {}},
      // Sea water is a situation in which the fresh-water default does not hold.
      {"What is the depth of still sea water in an open tank where the gauge pressure is 10 kPa?", "NEEDS_INPUT",
       R"("hydrostatic_pressure")", R"("d")", R"({"p":"10 kPa"})",
       "This looks like Hydrostatic pressure, but the question could not be read completely (it needs: rho). Check "
       "the inputs and solve it from the form.",
       {}},
      {"What is the relativistic kinetic energy of a 3 kg object at 4 m/s?", "NEEDS_INPUT", R"("kinetic_energy")",
       R"("E")", R"({"m":"3 kg","v":"4 m/s"})",
       "This looks like Kinetic energy, but the question could not be read completely (the wording 'relativistic' "
       "is not read by this reader; the asked 'relativistic' is not part of kinetic energy). Check the inputs and "
       "solve it from the form.",
       {}},
      // "negative" (8 bytes) also matches the word it begins.
      {"What is the kinetic energy of a 3 kg object moving negatively at 4 m/s?", "NEEDS_INPUT",
       R"("kinetic_energy")", R"("E")", R"({"m":"3 kg","v":"4 m/s"})",
       "This looks like Kinetic energy, but the question could not be read completely (the wording 'negative' is not "
       "read by this reader). Check the inputs and solve it from the form.",
       {}},
      {"What is the kinetic energy of masses [1, 2] kg at 4 m/s?", "NEEDS_INPUT", R"("kinetic_energy")", R"("E")",
       R"({"v":"4 m/s"})",
       "This looks like Kinetic energy, but the question could not be read completely (it needs: m; a list of "
       "values). Check the inputs and solve it from the form.",
       {}},
      // "from rest" implies the initial speed; the relation is not dimensionally consistent, so its value is
      // withheld.
      {"A car starts from rest and accelerates at 2 m/s^2 for 3 s. What is its top speed?", "INTERNAL_ERROR",
       R"("speed_change")", R"("u")", R"({"w":"0.0 m/s","acc":"2 m/s^2","t":"3 s"})", "", {}},
      // Two masses for one mass quantity: a formula reading must place every stated number.
      {"A 3 kg and a 5 kg object move at 4 m/s. What is the kinetic energy?", "OUT_OF_SCOPE", "null", "null", "{}",
       "No capability of this model reads this question. Search the capabilities, or use a documented example.",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    const json::Value result = ask_question(formula_model(), c.question);
    EXPECT_EQ(text_of(result.find("outcome")), "\"" + std::string(c.outcome) + "\"");
    EXPECT_EQ(text_of(result.find("capability")), c.capability);
    EXPECT_EQ(text_of(result.find("target")), c.target);
    EXPECT_EQ(text_of(result.find("inputs")), c.inputs);
    EXPECT_EQ(text_of(result.find("message")), json::write(json::Value::string(c.message)));
    const json::Value* answer = result.find("answer");
    if (c.value) {
      ASSERT_TRUE(answer);
      EXPECT_EQ(text_of(answer->find("value")), json::write(json::Value::number(*c.value)));
    }
  }
}

TEST(AskByTerms, DocumentedFormulaQuestionStatesItsValuesInSI) {
  // The documented question holds its values in SI; a question of its shape reads its own numbers.
  const json::Value result = ask_question(formula_model(), "A 5 kg ball rolls at 2 m/s. What is its kinetic energy?");
  EXPECT_EQ(text_of(result.find("reading")), R"("form")");
  EXPECT_EQ(text_of(result.find("outcome")), R"("SOLVED")");
  // The form names no target: the relation solves for its one unknown quantity.
  EXPECT_EQ(text_of(result.find("target")), "null");
  const json::Value* answer = result.find("answer");
  ASSERT_TRUE(answer);
  EXPECT_EQ(text_of(answer->find("solved_for")), R"("E")");
  EXPECT_EQ(text_of(answer->find("value")), "10.0");
}

TEST(AskByTerms, NotesOfTheTermsReachProcedureReadingsAndTheRefusal) {
  // The unread wording is a doubt of the momentum procedure's reading too.
  const json::Value negated =
      ask_question(formula_model(), "What is the kinetic energy of a 3 kg object moving negatively at 4 m/s?");
  EXPECT_EQ(text_of(negated.find("alternatives")), R"([{"capability":"momentum","name":"Momentum"}])");

  // Nothing reads the question: the notes are the reasons.
  const json::Value refused = ask_question(formula_model(), "A 3 kg and a 5 kg relativistic object move at 4 m/s. "
                                                            "What is the kinetic energy?");
  EXPECT_EQ(text_of(refused.find("outcome")), R"("OUT_OF_SCOPE")");
  EXPECT_EQ(text_of(refused.find("message")),
            R"("No capability of this model reads this question (the wording 'relativistic' is not read by this )"
            R"(reader). Search the capabilities, or use a documented example.")");
}

// The terms reader on its own, given every relation as a scored document.
TermsResult read_terms(const char* question) {
  const ModelPack& model = formula_model();
  auto index = capability_index(model);
  std::vector<ScoredDoc> scored;
  for (std::size_t i = 0; i < model.relations.size(); ++i) scored.push_back({i, 1.0f});
  return read_by_terms(model, *index, tokenize_question(question), scored);
}

TEST(ReadByTerms, LabelsNotesAndPlacing) {
  struct Case {
    const char* question;
    std::vector<std::string> keys;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"What is the momentum of a 3 kg object?", {}, {"the asked quantity is not named"}},
      // "speed" and "top speed" both occur; the longer label wins and names the final speed.
      {"What is the top speed after 3 s at 2 m/s^2 from rest?", {"speed_change"}, {}},
      // The number after "^" is an exponent, not a stated quantity.
      {"What is the kinetic energy of 3 kg at 4 m/s, roughly e^2 joules?", {"kinetic_energy"}, {}},
      // "mean" has fewer than 6 bytes: it must occur whole.
      {"Meaning no harm: what is the kinetic energy of 3 kg at 4 m/s?", {"kinetic_energy"}, {}},
      {"What is the mean kinetic energy of 3 kg at 4 m/s?", {"kinetic_energy"},
       {"the wording 'mean' is not read by this reader"}},
      // A stated density tags its situation; the role-default wording gives its note.
      {"Before and after, what is the gauge pressure at 2 m depth of a fluid of 1025 kg/m^3?",
       {"hydrostatic_pressure"}, {"the wording sets which state a stated quantity belongs to"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    const TermsResult r = read_terms(c.question);
    std::vector<std::string> keys;
    for (const Reading& reading : r.readings) keys.push_back(reading.key);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(r.notes, c.notes);
  }
}

TEST(ReadByTerms, KeepFormulaReadings) {
  std::vector<Reading> readings(3);
  readings[0].key = "momentum";
  readings[1].key = "decay";
  readings[2].key = "kinetic_energy";
  const std::vector<Reading> kept = keep_formula_readings(formula_model(), std::move(readings));
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].key, "decay");
  EXPECT_EQ(kept[1].key, "kinetic_energy");
}

}  // namespace
}  // namespace qv
