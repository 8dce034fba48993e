// Question tokens, word lists, the word normaliser, noun phrases and the distinctive-word helpers.
#include "qv/ask_lexicon.hpp"
#include "qv/ask_notation.hpp"
#include "qv/ask_words.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using qv::Token;
using qv::TokenKind;

std::string describe(const qv::Tokens& tokens) {
  std::string out;
  for (const Token& t : tokens) {
    static const char* kinds[] = {"W", "N", "L", "S"};
    out += kinds[static_cast<int>(t.kind)];
    out += ":" + t.raw + (t.space_before ? "" : "~") + " ";
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

TEST(QuestionTokens, KindsSpacingAndNormalisation) {
  struct Case {
    const char* text;
    const char* tokens;  // kind:raw, "~" when no white space stood before
  } cases[] = {
      {"", ""},
      {" \t\u3000 ", ""},
      {"A 3 kg object", "W:A N:3 W:kg W:object"},
      {"3kg", "N:3 W:kg~"},
      {"x = -3", "W:x S:= N:-3"},
      {"x=-3", "W:x S:=~ N:-3~"},
      {"5-3", "N:5 S:-~ N:3~"},
      {"a -4", "W:a N:-4"},
      {"a-4", "W:a S:-~ N:4~"},
      {"(1, 2 ,3)", "L:(1, 2, 3)"},
      {"(1)", "S:( N:1~ S:)~"},
      {"(1, x)", "S:( N:1~ S:,~ W:x S:)~"},
      {"()", "S:( S:)~"},
      {"(1, (2, 3))", "S:( N:1~ S:,~ L:(2, 3) S:)~"},
      {"[1, [2, 3]]", "L:[1, [2, 3]]"},
      {"[1, 2", "S:[ N:1~ S:,~ N:2"},
      {"1.5e-3", "N:1.5e-3"},
      {"2e5kg", "N:2 W:e5kg~"},
      // A number times a power of ten is one number in scientific notation; a power of another base is not.
      {"3.2 \u00D7 10\u207B\u2075 mol", "N:3.2e-5 W:mol"},
      {"6.1x10^3 and 2 * 10^2", "N:6.1e3 W:and N:2e2"},
      {"3 * 2^4", "N:3 S:* N:2 S:^~ N:4~"},
      {"2e", "N:2 W:e~"},
      {"3.", "N:3 S:.~"},
      {"1.2.3", "N:1.2 N:.3~"},
      {"x-ray co2 alpha_a don't beta-2", "W:x-ray W:co2 W:alpha_a W:don't W:beta S:-~ N:2~"},
      {"a\u2212 \u22124 \u2264 b", "W:a S:-~ N:-4 S:< S:=~ W:b"},
      {"\u201Cq\u201D \u00D7 it\u2019s", "S:\" W:q~ S:\"~ S:* W:it's"},
      {"50 %", "N:50 S:%"},
      // A percent sign after the last of numbers that make up a whole is every one's; after others, only its own.
      {"40, 35 and 25 %", "N:40 S:%~ S:,~ N:35 S:%~ W:and N:25 S:%"},
      {"3, 5, 10%", "N:3 S:,~ N:5 S:,~ N:10 S:%~"},
      // Thousands separated by commas are one number; a list without blanks and a decimal comma are not.
      {"60 of 1,000 visits", "N:60 W:of N:1000 W:visits"},
      // "k" straight after a number multiplies it; other letters that multiply money are units without the sign,
      // unless written in capitals.
      {"80k or $2m, 5m", "N:80000 W:or N:2000000 S:,~ N:5 W:m~"},
      {"1.2M or 3MM, 4mm", "N:1200000 W:or N:3000000 S:,~ N:4 W:mm~"},
      {"150,000 and -2,500,000.5", "N:150000 W:and N:-2500000.5"},
      // A sign before the currency sign is the amount's: a gain or a loss.
      {"+$500k or -$100k", "N:+500000 W:or N:-100000"},
      {"1,2,3", "N:1 S:,~ N:2~ S:,~ N:3~"},
      {"1,0000", "N:1 S:,~ N:0000~"},
      {"0,500", "N:0 S:,~ N:500~"},
      {"1234,567", "N:1234 S:,~ N:567~"},
      // A subscript on a letter is its index; one on the integral sign is its lower bound, written after "_".
      {"2x₁ + x₂", "N:2 W:x1~ S:+ W:x2"},
      {"σᵢ = 3", "W:σ_i S:= N:3"},
      {"∫₀ f", "S:∫ W:_0~ W:f"},
      // A letter right after a subscript starts the next factor.
      {"0.5x₁x₂", "N:0.5 W:x1~ W:x2"},
      // A quantity's call in square brackets is the call; other brackets after a word stay lists.
      {"E[μ | y]", "W:E S:(~ W:μ~ S:| W:y S:)~"},
      {"Var[θ]?", "W:Var S:(~ W:θ~ S:)~ S:?~"},
      {"y[1, 2]", "W:y L:[1, 2]~"},
      {"E [1, 2]", "W:E L:[1, 2]"},
      {"P[0.2, 0.3]", "W:P L:[0.2, 0.3]~"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(qv::tokenize_question(c.text)), c.tokens) << c.text;
}

TEST(QuestionTokens, TextsAndValues) {
  qv::Tokens t = qv::tokenize_question("1E3 (1E3, 2) ΣΑΣ Use");
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].raw, "1E3");
  EXPECT_EQ(t[0].text, "1e3");
  EXPECT_EQ(t[0].value, 1000.0);
  EXPECT_EQ(t[1].text, "(1E3, 2)");  // a number list is not lower-cased
  EXPECT_TRUE(std::isnan(t[1].value));
  EXPECT_EQ(t[2].text, "σας");  // full lower case, final sigma at the word's end
  EXPECT_EQ(t[3].text, "use");
  EXPECT_EQ(qv::tokenize_question("1,000")[0].value, 1000.0);
  EXPECT_EQ(qv::tokenize_question("-2,500,000.5")[0].value, -2500000.5);
  EXPECT_EQ(qv::tokenize_question("1e999")[0].value, INFINITY);
  EXPECT_EQ(qv::tokenize_question("-1e-999")[0].value, 0.0);
}

// Words typed short are read as the words they stand for; the raw text keeps what was typed.
TEST(QuestionTokens, WordsTypedShort) {
  const auto texts = [](const char* text) {
    std::string out;
    for (const Token& t : qv::tokenize_question(text)) out += (out.empty() ? "" : " ") + t.text;
    return out;
  };
  struct Case {
    const char* text;
    const char* texts;
  } cases[] = {
      {"99% w/ 2 components", "99 % with 2 components"},
      {"beta w/uniform prior", "beta with uniform prior"},
      {"w/o a prior", "without a prior"},
      {"W/O data", "without data"},
      // A slash after another word, or a "w" with no slash, is as typed.
      {"a/b and w", "a / b and w"},
      {"whats the mean", "what's the mean"},
      {"dont know, isnt it", "don't know , isn't it"},
      // "its" and "were" are words of their own.
      {"its mean were 3", "its mean were 3"},
      // The plus-minus sign typed or said, and "x" between two named quantities as the times sign.
      {"5.2+-0.1 and 4 +/- 0.2", "5.2 ± 0.1 and 4 ± 0.2"},
      {"5.2 plus or minus 0.1, 8% give or take 3", "5.2 ± 0.1 , 8 % ± 3"},
      {"area = length x width", "area = length * width"},
      {"plus 3 minus 2, the mean of x and y", "plus 3 minus 2 , the mean of x and y"},
      {"a spread of 3 percentage points", "a spread of 3 %"},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(c.text), c.texts) << c.text;
  const qv::Tokens with = qv::tokenize_question("x w/ y");
  ASSERT_EQ(with.size(), 3u);
  EXPECT_EQ(with[1].raw, "w/");
}

TEST(QuestionTokens, CharacterAndTokenCaps) {
  std::string long_text(1999, 'a');
  long_text += " b c";  // the 2000th character is the blank: "b" is never read
  qv::Tokens t = qv::tokenize_question(long_text);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].raw.size(), 1999u);

  std::string words;
  for (int i = 0; i < 450; ++i) words += "x ";
  EXPECT_EQ(qv::tokenize_question(words).size(), 400u);

  std::string greek;  // two-byte characters count once
  for (int i = 0; i < 1500; ++i) greek += "\u03B1 ";
  EXPECT_EQ(qv::tokenize_question(greek).size(), 400u);
  std::string wide(1999, 'x');
  wide += "\u03B2\u03B2";
  EXPECT_EQ(qv::tokenize_question(wide)[0].raw, std::string(1999, 'x') + "\u03B2");
}

TEST(QuestionWords, SpellSymbol) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"σ", "sigma"},  {"µ", "mu"},       {"μ", "mu"},         {"Δ", "delta"},  {"δ", "delta"},
      {"σσ", "σσ"},    {"times", "times"}, {"trials", "trial"}, {"flies", "fly"}, {"ties", "tie"},
      {"series", "sery"}, {"priors", "prior"}, {"odds", "odd"}, {"bayes", "baye"}, {"class", "class"},
      {"bonus", "bonus"}, {"analysis", "analysis"}, {"gas", "gas"}, {"probabilities", "probability"},
      {"λs", "λs"}, {"ν", "nu"},
      // A Greek letter with its subscript is spelled as the letter is.
      {"ν_eff", "nu_eff"}, {"σ_x", "sigma_x"}, {"σ_σ", "sigma_σ"},
      // A plural in "sses" drops its "es"; short forms read as their words.
      {"successes", "success"}, {"losses", "loss"}, {"prob", "probability"}, {"probs", "probability"},
      {"average", "mean"},
      // British and American spellings meet; short words keep theirs.
      {"normalised", "normalized"}, {"linearisation", "linearization"}, {"raised", "raised"},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::spell_symbol(c.in), c.out) << c.in;
}

TEST(QuestionWords, TextWordsAndSplitWords) {
  struct Case {
    const char* text;
    const char* words;
  } cases[] = {
      {"A 3 kg object", "kg object"},
      {"Use Σ", "sigma"},
      {"What's the beta-binomial posterior?", "beta-binomial beta binomial posterior"},
      {"x-rays", "x-ray x ray"},
      {"the-of", "the-of"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(joined(qv::text_words(c.text)), c.words) << c.text;
  EXPECT_EQ(joined(qv::split_words(qv::tokenize_question("Don't ignore x-rays"))), "dont ignore x rays");
  EXPECT_EQ(joined(qv::name_words("prob_a_greater")), "prob a greater");
  EXPECT_EQ(joined(qv::name_words("Two-Sided")), "two sided");
  // "prob" is the short form of "probability", in a symbol as in a question.
  EXPECT_EQ(joined(qv::symbol_parts("Prob_A__greater")), "probability a greater");
}

TEST(QuestionWords, WordTables) {
  EXPECT_EQ(qv::lex(qv::Lex::stop_words).words().size(), 129u);
  EXPECT_EQ(qv::lex(qv::Lex::generic_nouns).words().size(), 29u);
  EXPECT_TRUE(qv::is_stop_word("what's"));
  EXPECT_FALSE(qv::is_stop_word("What"));
  EXPECT_TRUE(qv::is_generic_noun("measurement"));
  EXPECT_FALSE(qv::is_generic_noun("values"));
}

TEST(QuestionPhrases, AskedWordsAndTails) {
  struct Case {
    const char* question;
    const char* asked;
  } cases[] = {
      {"What is the posterior mean of the rate given 3 events?", "posterior mean"},
      {"Find x. What is the expected loss?", "loss"},
      {"Posterior mean for alpha 2 and beta 3?", "posterior mean"},
      {"Given alpha 2, find the mean", "mean"},
      {"Is the test positive?", ""},
      {"Verify the mean", ""},
      {"What is 95% credible interval for p?", "credible interval"},
      {"What is, the mean", ""},
      {"What for of the mean", "for"},
      {"What a b c d e f g h i j", "b c d e f g h i"},
      // "How wide" asks for a width, and "there" points back to a stated point.
      {"How wide is the 90% interval?", "width"},
      {"break even probability, payoffs [[1, 2], [3, 1]], expected value there?", "expected value"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(joined(qv::asked_words(qv::tokenize_question(c.question))), c.asked) << c.question;

  qv::Tokens t = qv::tokenize_question("What is the posterior mean of the rate given 3 events?");
  auto [start, end] = qv::question_span(t);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, t.size() - 1);
  EXPECT_EQ(joined(qv::phrase_words(t, start + 1, end).tail), "rate");
  qv::Tokens many = qv::tokenize_question("mean of a b c d e f g h");
  EXPECT_EQ(joined(qv::phrase_words(many, 0, many.size()).tail), "b c d e f g");
}

// The exponential of one quantity, in notation or in words, and the words around it that make another function.
TEST(QuestionPhrases, ExponentialStandingAlone) {
  struct Case {
    const char* question;
    std::optional<bool> alone;
  } cases[] = {
      {"What is the uncertainty of e^x?", true},
      {"Uncertainty of exp(x)?", true},
      {"Uncertainty of e to the x?", true},
      {"Uncertainty of e to the power of x?", true},
      {"Uncertainty of e raised to the power x?", true},
      {"Uncertainty of the exponential of x?", true},
      {"Uncertainty of e to the x squared?", false},
      {"Uncertainty of 2 e^x?", false},
      {"Uncertainty of e^-x?", false},
      {"Uncertainty of sin x?", std::nullopt},
      {"Uncertainty of e to x?", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qv::exponential_stands_alone(qv::tokenize_question(c.question)), c.alone) << c.question;
}

TEST(QuestionPhrases, OutputByWord) {
  std::vector<qv::ProcedureOutput> outputs(2);
  outputs[0].symbol = "prob_a_greater";
  outputs[0].meaning = "P(p_A > p_B)";
  outputs[1].symbol = "posterior_mean";
  outputs[1].meaning = "posterior mean";
  EXPECT_EQ(qv::output_position_by_word(outputs, "greater"), 0u);
  EXPECT_EQ(qv::output_position_by_word(outputs, "mean"), 1u);
  EXPECT_EQ(qv::output_position_by_word(outputs, "variance"), std::nullopt);
}

TEST(QuestionWords, ShortFormsSpelled) {
  struct Case {
    const char* text;
    const char* spelled;
  } cases[] = {
      {"exact sd of XY", "exact standard deviation of XY"},
      {"posterior_sd", "posterior_standard deviation"},
      {"effective_dof", "effective_degrees of freedom"},
      {"dof of each component", "degrees of freedom of each component"},
      // Only a whole word, and not the start of a longer symbol.
      {"sds doff dof_x sd2", "sds doff dof_x sd2"},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::with_short_forms_spelled(c.text), c.spelled) << c.text;
  // A question's short form stands for two of its words; one of more words does not.
  using Two = std::array<std::string_view, 2>;
  EXPECT_EQ(qv::words_of_short_form("sd"), (Two{"standard", "deviation"}));
  EXPECT_EQ(qv::words_of_short_form("ev"), (Two{"expected", "value"}));
  EXPECT_EQ(qv::words_of_short_form("dof"), std::nullopt);
  EXPECT_EQ(qv::words_of_short_form("sds"), std::nullopt);
}

TEST(DistinctiveWords, Helpers) {
  std::vector<std::string> words{"the", "sample", "of", "weights", "kg"};
  std::size_t next = 0;
  EXPECT_EQ(qv::first_distinctive_word(words, next, {}), "weights");
  EXPECT_EQ(qv::first_distinctive_word(words, next, {}), std::nullopt);  // "kg" is too short

  qv::WordSet set = qv::distinctive_word_set("posterior-predictive values mu");
  EXPECT_TRUE(set.contains("posterior"));
  EXPECT_TRUE(set.contains("predictive"));
  EXPECT_FALSE(set.contains("value"));  // "values" spells to the stop word "value"
  EXPECT_FALSE(set.contains("posterior-predictive"));
  EXPECT_FALSE(set.contains("mu"));
  qv::WordSet mu;
  qv::add_distinctive_word(mu, "mu");
  qv::add_distinctive_word(mu, "data");
  EXPECT_TRUE(mu.contains("mu"));
  EXPECT_EQ(mu.size(), 1u);

  std::vector<std::string> hyphenated{"data-set", "mass"};
  next = 0;
  EXPECT_EQ(qv::first_expanded_word(hyphenated, next), "data-set");
  EXPECT_EQ(qv::split_spelled("-x"), (std::vector<std::string>{"", "x"}));

  qv::WordSet a;
  a.extend({"zeta", "how", "beta", "alpha"});
  qv::WordSet b;
  b.insert("alpha");
  // Deterministic whatever the hash order: the smallest new word.
  EXPECT_EQ(qv::first_new_word(a, b), "beta");
  EXPECT_EQ(qv::first_new_word(a, {}), "alpha");
  EXPECT_EQ(qv::count_common_words(a, b), 1u);
  EXPECT_EQ(qv::count_common_words(a, {}), 0u);

  std::vector<std::string> sorted{"betas", "beta-binomial", "beta", "Beta"};
  qv::sort_strings(sorted);
  EXPECT_EQ(joined(sorted), "Beta beta beta-binomial betas");
}

TEST(QuestionWords, FirstEntryWithWordVisitsThePositionsInOrder) {
  auto item = [](std::vector<std::string> words, int data) {
    qv::WordItem<int> it{{}, data};
    it.words.extend(words);
    return it;
  };
  const std::vector<qv::WordItem<int>> items{item({"posterior", "mean"}, 10), item({"posterior", "sd", "mean"}, 20),
                                             item({"prior"}, 30)};
  // The first holder in the order of the positions, not of the items; every listed occurrence counts.
  auto found = qv::first_entry_with_word(items, {2, 1, 0}, "posterior", {"mean", "sd", "mean", "tail"});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->first, 3u);
  EXPECT_EQ(*found->second, 20);
  found = qv::first_entry_with_word(items, {0, 1}, "posterior", {});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->first, 0u);
  EXPECT_EQ(*found->second, 10);
  EXPECT_FALSE(qv::first_entry_with_word(items, {0, 1}, "prior", {"prior"}).has_value());
  EXPECT_FALSE(qv::first_entry_with_word(items, {}, "posterior", {}).has_value());
}

TEST(QuestionWords, AComparisonPutsItsLeaderFirst) {
  struct Case {
    const char* text;
    std::optional<std::string> leader;
  } cases[] = {
      {"probability that B beats A", "b"},
      {"Is variant B better than variant A?", "b"},
      {"P(p_B > p_A)", "b"},
      {"How likely is it that A's rate is higher?", "a"},
      {"A is worse than B", "b"},
      {"chance that rate 2 exceeds rate 1", "2"},
      {"Is B ahead of A?", "b"},
      {"How likely is B to come out on top?", "b"},
      {"A loses to B", "b"},
      {"A is behind B", "b"},
      {"Is rate 1 smaller?", "2"},
      {"P(λ1 < λ2)", "2"},
      {"the control loses to the treatment", std::nullopt},
      // The article "a" names no group; a comparison with a value has no leader.
      {"the chance that a value exceeds 0.5", std::nullopt},
      {"the posterior mean of p", std::nullopt},
  };
  for (const Case& c : cases) {
    const qv::Tokens t = qv::tokenize_question(c.text);
    EXPECT_EQ(qv::comparison_leader(t, 0, t.size()), c.leader) << c.text;
  }
}

}  // namespace
