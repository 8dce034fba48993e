// Doubts: words the capability has no place for, rivals, values still to come.
#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

// "they are correlated": a capability that takes its inputs as independent answers another question, however
// well it reads the values. "uncorrelated", "no correlation" and "correlation 0" say independence.
void ReadingSteps::independence_contradicted() {
  const auto says_independent = [](const std::string& text) {
    return text_holds_all(python_lower(text), Lex::independence_words);
  };
  if (!says_independent(p_.name) && std::none_of(p_.assumptions.begin(), p_.assumptions.end(), says_independent))
    return;
  const auto denies = [](std::string_view w) {
    return lex(Lex::plain_negations).contains(w) || lex(Lex::denying_words).contains(w);
  };
  // "r(T, c) = -0.3", "ρ(x1, x2) = 0.5": a correlation's letter called on two names; where the call ends.
  const auto called_on_names = [&](std::size_t i) -> std::optional<std::size_t> {
    constexpr std::size_t kLongestCall = 6;
    if (!lex(Lex::correlation_letters).contains(t_[i].text) || i + 1 >= t_.size() || t_[i + 1].raw != "(" ||
        t_[i + 1].space_before)
      return std::nullopt;
    for (std::size_t k = i + 2; k < t_.size() && k <= i + kLongestCall; ++k)
      if (t_[k].raw == ")") return k;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < t_.size(); ++i) {
    if (t_[i].kind != TokenKind::Word) continue;
    const std::optional<std::size_t> call_end = called_on_names(i);
    if (!call_end && !starts_with_any(t_[i].text, Lex::correlation_stems)) continue;
    const bool negated = (i >= 1 && (denies(t_[i - 1].text) || is_negation(t_[i - 1].text))) ||
                         (i >= 2 && denies(t_[i - 2].text));
    const auto states_zero = [&](std::size_t k) {
      return k < t_.size() && t_[k].kind == TokenKind::Number && t_[k].value == 0.0;
    };
    const std::size_t said = call_end.value_or(i);
    const bool zero = states_zero(said + 1) || states_zero(said + 2) || states_zero(said + 3);
    if (negated || zero) continue;
    return doubt("the question says its quantities are correlated, which this capability takes as independent");
  }
}

// "3 errors among 47 statistics … the error rate", "4 contained an error", "8.5 QALYs", "Quarterly loss ratios came
// in at 0.62 …", "new checkout beta(60, 940)", "all 40 major floods … the next major flood": a thing the story tells a
// value of, right after the value (past one word that describes it, or its verb and an article) or a few words
// before it, is the question's own.
bool ReadingSteps::counted_in_the_story(const std::string& s) const {
  constexpr std::size_t kReachBefore = 4;
  const std::size_t asked_from = question_span(t_).first;
  const auto names = [&](std::size_t k) { return k < asked_from && spell_symbol(t_[k].text) == s; };
  const auto is_value = [&](std::size_t k) {
    return t_[k].kind == TokenKind::Number || t_[k].kind == TokenKind::List;
  };
  // "40 major floods": a word that describes the counted things, the things' plural after it.
  const auto described_count = [&](std::size_t k) {
    return k + 2 < asked_from && t_[k + 1].kind == TokenKind::Word && !is_stop_word(t_[k + 1].text) &&
           !lex(Lex::count_connectors).contains(t_[k + 1].text) && t_[k + 2].raw.ends_with('s') && names(k + 2);
  };
  // "jeffreys 95% interval upper bound, 3 errors in 250 requests": things counted right after their count are the
  // question's own wherever it tells them, in the asked clause as well.
  for (std::size_t k = 0; k + 1 < t_.size(); ++k)
    if (t_[k].kind == TokenKind::Number && t_[k + 1].raw.ends_with('s') && spell_symbol(t_[k + 1].text) == s)
      return true;
  const LexTable& articles = lex(Lex::indefinite_articles);
  for (std::size_t k = 0; k + 1 < asked_from; ++k) {
    if (!is_value(k)) continue;
    if (names(k + 1) || described_count(k) ||
        (k + 2 < asked_from && articles.contains(t_[k + 2].text) && names(k + 3)))
      return true;
    for (std::size_t b = k; b-- > 0 && k - b <= kReachBefore && !ends_sentence(t_[b]) && !is_value(b);)
      if (names(b)) return true;
  }
  return false;
}

// "H1..H4", "which Hi is the most probable": a hypothesis by its letter and number, or its index letter, of a
// capability that takes several hypotheses.
bool ReadingSteps::names_one_of_the_hypotheses(const std::string& s) const {
  const bool several = std::any_of(p_.inputs.begin(), p_.inputs.end(), [](const ProcedureInput& in) {
    return in.meaning.find("hypotheses") != std::string::npos;
  });
  if (!several || s.size() < 2 || s[0] != 'h') return false;
  const std::string_view index = std::string_view(s).substr(1);
  const bool numbered = std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; });
  return numbered || lex(Lex::item_index_letters).contains(index);
}

// "… worth 2500 (we paid for product we did not need) …": a remark in brackets, in a sentence before the asked one,
// tells the story; it asks for nothing.
// The word at `i` follows a word of favour and its small words ("in favour of a difference", "of no difference"), of
// a capability that gives a Bayes factor.
bool ReadingSteps::names_the_favoured_hypothesis(std::size_t i) const {
  if (std::none_of(p_.outputs.begin(), p_.outputs.end(), asked::is_bayes_factor)) return false;
  std::size_t k = i;
  // "in favour of no difference": the null said by a negation of the alternative's word.
  while (k > 0 && (lex(Lex::favour_fillers).contains(t_[k - 1].text) || is_negation(t_[k - 1].text))) --k;
  return k < i && k > 0 && lex(Lex::favour_verbs).contains(t_[k - 1].text);
}

bool ReadingSteps::in_a_remark_of_the_story(std::size_t i) const {
  return i < question_span(t_).first && notation::brackets_around(t_, i).has_value();
}

void ReadingSteps::unmentioned_words() {
  if (!entry_) return;
  auto doubt_word = [&](const std::string& w) {
    r_.mentions_a_foreign_word = true;
    unaccounted_word("the question asks about " + quoted(w) + ", which this capability does not mention");
  };
  const std::size_t asked_from = question_span(t_).first;
  // "H0 = 70 ± 2", "d = v / H0", "Prior on H0: normal …", "VAR -1204.3, BVAR -1198.7": an acronym the question
  // gives a value, writes in a formula or labels a value with names a quantity of its own; "Our score-based LR
  // system gives …": so does one that names a kind of thing in the story.
  const std::size_t story_end = sentence_start(t_, asked_from);
  const auto own_quantity = [&](std::size_t i) {
    const std::size_t value = i + 2 < story_end && t_[i + 1].raw == "-" ? i + 2 : i + 1;
    const bool labels = value < story_end && t_[value].kind == TokenKind::Number;
    const bool valued = labels || (i + 1 < t_.size() && (t_[i + 1].raw == "=" ||
                                                         (i + 1 < story_end && t_[i + 1].raw == ":")));
    const bool kind_in_the_story =
        i + 1 < story_end && t_[i + 1].kind == TokenKind::Word && !is_stop_word(t_[i + 1].text);
    return valued || in_written_formula(i) || kind_in_the_story;
  };
  // "have latent TB … the probability she has latent TB?": an acronym the story tells and the asked sentence
  // says again is the question's own name for what it is about, unless some capability gives a result by it and
  // the story does not make it a quantity of its own. "our click-through rate is Beta(45, 955) … the chance the
  // true CTR is under 5%": so is one that spells the initials of the story's words.
  const auto own_name = [&](std::size_t i) {
    const auto same = [&](const Token& other) { return other.raw == t_[i].raw; };
    if (i < asked_from) return false;
    for (std::size_t j = 0; j < story_end; ++j)
      if (t_[j].raw == t_[i].raw && own_quantity(j)) return true;
    if (index_.output_words.contains(spell_symbol(t_[i].text))) return false;
    if (std::any_of(t_.begin(), t_.begin() + static_cast<std::ptrdiff_t>(asked_from), same)) return true;
    std::string story;
    for (std::size_t k = 0; k < asked_from; ++k) story += t_[k].raw + ' ';
    return initials_run(t_[i].text, story).has_value();
  };
  for (std::size_t i = 0; i < t_.size(); ++i) {
    const Token& t = t_[i];
    if (notation_tokens_[i] || !is_acronym(t) || inside_call(i) || labels_a_series(t_, t) || own_quantity(i) ||
        std::all_of(t.raw.begin(), t.raw.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    std::string s = spell_symbol(t.text);
    if (index_.idf.contains(s) && !mentions(s) && !own_name(i) && !names_one_of_the_hypotheses(s))
      return doubt_word(s);
  }
  const auto before_a_noun = [&](std::size_t i) {
    return i + 1 < t_.size() && t_[i + 1].kind == TokenKind::Word && !is_stop_word(t_[i + 1].text);
  };
  // "The product of 8.0 and 2.0: its uncertainty?": an operation named anywhere in the question is what
  // the question is about. A kindred word only in the capability's method ("relative uncertainties add in
  // quadrature") does not make a product's capability compute "the sum".
  for (std::size_t i = 0; i < t_.size(); ++i) {
    if (t_[i].kind != TokenKind::Word || notation_tokens_[i] || inside_call(i)) continue;
    const std::string s = spell_symbol(without_apostrophes(t_[i].text));
    if (chosen_words_.contains(s)) continue;
    // "three product lines", "a sum insured": a noun that names the next one's kind is no operation.
    const bool names_a_kind = before_a_noun(i);
    // "launch a product or not", "launch the product or not": a thing of that name, which an operation "of" its
    // terms is not, nor one a course is taken with or without.
    const bool acted_on = i > 0 && lex(Lex::articles).contains(t_[i - 1].text) && i + 2 < t_.size() &&
                          t_[i + 1].text == "or" && is_negation(t_[i + 2].text);
    const bool a_thing = (i > 0 && lex(Lex::indefinite_articles).contains(t_[i - 1].text) &&
                          !(i + 1 < t_.size() && t_[i + 1].text == "of")) ||
                         acted_on;
    // "two priors on the log hazard ratio: …": a quantity named by the words before the noun, told before the
    // question, is what the story is about, not an operation it asks for ("the risk difference between …" is one).
    const bool operands_after = i + 1 < t_.size() && (t_[i + 1].text == "of" || t_[i + 1].text == "between");
    const bool topic = i > 0 && i < asked_from && t_[i - 1].kind == TokenKind::Word &&
                       !is_stop_word(t_[i - 1].text) && !operands_after;
    if (is_operation_noun(s) && !names_a_kind && !a_thing && !topic && !in_a_remark_of_the_story(i) && !mentions(s) &&
        !computes_operation(operation_kin(s)) && !counted_in_the_story(s) && !names_the_favoured_hypothesis(i))
      return doubt_word(s);
  }
  auto [start, end] = question_span(t_);
  // "What percentage of people who test positive …": a word for a part of a whole asks as any other such word does.
  const auto capability_says = [&](const std::string& w) { return mentions(w); };
  const std::vector<std::string>& share_words = lex(Lex::share_words).words();
  const bool as_share =
      asked_as_share_of_results() || std::any_of(share_words.begin(), share_words.end(), capability_says);
  WordSet asked_head;
  for (const std::string& w : asked_phrase(t_).head) asked_head.insert(spell_symbol(w));
  for (std::size_t i = start; i < end; ++i) {
    const Token& t = t_[i];
    if (notation_tokens_[i] || (as_share && is_share_word(t.text))) continue;
    if (t.kind == TokenKind::Symbol && t.raw == "|" && inside_call(i)) continue;
    // "u(y)/|y|": bars around one word write its absolute value.
    const auto bar_at = [&](std::size_t k) { return k < t_.size() && t_[k].raw == "|"; };
    const bool absolute = t.raw == "|" && ((bar_at(i + 2) && t_[i + 1].kind == TokenKind::Word) ||
                                           (i >= 2 && bar_at(i - 2) && t_[i - 1].kind == TokenKind::Word));
    if (absolute) continue;
    if (t.kind == TokenKind::Symbol && (t.raw == "*" || t.raw == "+") && marks_a_symbol(i)) continue;
    if (t.kind == TokenKind::Symbol && in_written_formula(i)) continue;
    // The words inside a written function's brackets ("KL(exact || replacement)", "P(M1 | y)") are the
    // question's own names for its arguments.
    if (t.kind == TokenKind::Word && (inside_call(i) || names_an_own_symbol(t))) continue;
    // "the square root of x": the words that chose a value ("sqrt") are said of it.
    if (t.kind == TokenKind::Word && chosen_words_.contains(spell_symbol(without_apostrophes(t.text)))) continue;
    if (const auto odds = odds_of_one_at(t_, i); odds && mentions(spell_symbol(*odds))) continue;
    // "alpha - beta": a minus written apart between two words; a dash between clauses has a mark beside it,
    // opens a new clause with a small word, or with a phrase of words ("rate per week - gamma prior shape 3").
    const bool phrase_after = i + 2 < end && t_[i + 2].kind == TokenKind::Word && !is_stop_word(t_[i + 2].text);
    const bool minus = t.raw == "-" && i > start && i + 1 < end && t_[i - 1].kind == TokenKind::Word &&
                       t_[i + 1].kind == TokenKind::Word && t.space_before && t_[i + 1].space_before &&
                       !is_stop_word(t_[i + 1].text) && !phrase_after;
    if (t.kind == TokenKind::Symbol && (t.raw == "/" || t.raw == "+" || t.raw == "*" || t.raw == "|" || minus)) {
      // "a/b", "x*y": a sign asks for the operation its words name, which a capability of quotients or
      // products speaks of.
      if (!asks_own_operation(i) && !sign_joins_not_operates(i)) return doubt_word(t.raw);
      continue;
    }
    if (t.kind != TokenKind::Word || compound_of_its_own(t.text)) continue;
    for (std::string_view rest = t.text;;) {
      std::size_t at = rest.find('-');
      std::string s = spell_symbol(without_apostrophes(rest.substr(0, at)));
      if (!is_stop_word(s) && utf8_length(s) >= 2 && !asked_in_percent(s)) {
        const bool mentioned = mentions_operation(s);
        if (is_number_word(s)) {
        } else if (is_acronym(t) && !index_.idf.contains(s) && !asked_head.contains(s) && i > 0 &&
                   lex(Lex::subject_openers).contains(t_[i - 1].text)) {
          // "the probability that the CTR is above 5%": an acronym no capability knows, used as a noun outside the
          // asked phrase's head, is the user's name for what the values are of; "(HPD)" may name a result.
        } else if (is_operation_word(s) && names_the_favoured_hypothesis(i)) {
          // "the Bayes factor in favour of a difference": the hypothesis a factor speaks for, in the question's words.
        } else if (is_acronym(t) || is_operation_word(s)) {
          // "for QMC VaR", "over normal PK variability": an acronym of letters that no capability knows, outside the
          // asked head, is the question's own name and asks for nothing.
          // "the posterior sd for D7 retention": one with a number, before a noun that names no result, names a
          // kind of thing.
          const bool numbered = t.raw.find_first_of("0123456789") != std::string::npos;
          const bool names_a_kind_of_thing =
              numbered && before_a_noun(i) && !lex(Lex::result_nouns).contains(spell_symbol(t_[i + 1].text));
          const bool unknown_acronym = is_acronym(t) && !is_operation_word(s) && !index_.idf.contains(s) &&
                                       !asked_head.contains(s) && (!numbered || names_a_kind_of_thing);
          if (!mentioned && !(is_acronym(t) && own_name(i)) && !counted_in_the_story(s) && !unknown_acronym &&
              !(before_a_noun(i) && whole_made_by_another_operation(s)))
            return doubt_word(s);
        } else if (index_.idf.contains(s) && idf_or(s, 0.0f) >= thr_ && !mentioned && !is_generic_noun(s) &&
                   names_a_capability(s) &&
                   !said_of_a_mentioned_thing(i) && !labels_a_series(t_, t) && !is_own_name_for_result(s) &&
                   !told_group_words_.contains(s) && !operand_of_own_operation(i) && !said_as_a_verb(i) &&
                   !acts_in_the_asked_clause(i) &&
                   !names_a_labelled_group(i) && !names_a_value_told_before(i) && !names_the_chosen_items(s) &&
                   !counted_in_the_story(s) &&
                   !notation::contrast_said(t_, i) && !noun_of_written_notation(i) &&
                   !names_what_the_story_is_about(i)) {
          doubt_word(s);
          if (!names_a_thing_of_its_own(i)) {
            r_.foreign_word_names = capabilities_named_by(s);
            r_.foreign_doubt = r_.doubts.back();
          }
          return;
        } else if (lex(Lex::result_nouns).contains(s) && index_.output_words.contains(s) && !mentioned &&
                   restates_the_asked_phrase(i)) {
          // "my best guess for the rate - the posterior mode?": a result another capability gives, said again of
          // the asked one, names something else.
          return doubt_word(s);
        }
      }
      if (at == std::string_view::npos) break;
      rest.remove_prefix(at + 1);
    }
  }
}

// "Matrix [[0, 40], [25, 5]] … which row is best?": a table written in brackets that no word calls gains or losses,
// nor a letter set equal to it ("L = [[0, 4], [10, 0]]"), may hold either, so which of its rows is better is not
// told.
void ReadingSteps::table_kind_unsaid() {
  const ProcedureInput* table = decision_table();
  if (!table) return;
  const auto read = [&](const auto& given) { return given.first == table->symbol; };
  if (std::none_of(r_.inputs.begin(), r_.inputs.end(), read)) return;
  const auto says_the_kind = [](const Token& t) {
    const std::string w = spell_symbol(without_apostrophes(t.text));
    return lex(Lex::table_kind_words).contains(w) || lex(Lex::gain_verbs).contains(t.text) ||
           lex(Lex::loss_verbs).contains(t.text);
  };
  const auto calls_it = [&](std::string_view kind) {
    return std::any_of(t_.begin(), t_.end(), [&](const Token& t) {
      return lex(Lex::table_kind_words).value_of(spell_symbol(without_apostrophes(t.text))) == kind;
    });
  };
  const auto said_by_a_verb = [&](Lex verbs) {
    return std::any_of(t_.begin(), t_.end(), [&](const Token& t) { return lex(verbs).contains(t.text); });
  };
  // "EMV: a1 = 10, 40, -20; …" of a capability of losses: a table called gains only holds none.
  if (table == loss_table()) {
    if (calls_it("gains") && !calls_it("losses") && !said_by_a_verb(Lex::loss_verbs))
      return doubt("the question calls its table gains, which this capability takes as losses");
  } else {
    // "Loss scores: treat now = 0 if bacterial, 2 if viral; …" of a capability of gains: a table called losses by
    // a noun ("loss", "harm") holds no gains.
    const auto loss_noun = [](const Token& t) {
      return lex(Lex::loss_table_nouns).contains(spell_symbol(without_apostrophes(t.text)));
    };
    if (std::any_of(t_.begin(), t_.end(), loss_noun) && !calls_it("gains"))
      return doubt("the question calls its table losses, which this capability takes as gains");
  }
  const auto bracketed = [](const Token& t) { return t.kind == TokenKind::List; };
  if (std::none_of(t_.begin(), t_.end(), bracketed)) return;
  for (std::size_t k = 2; k < t_.size(); ++k)
    if (bracketed(t_[k]) && t_[k - 1].raw == "=" && t_[k - 2].kind == TokenKind::Word) return;
  if (std::none_of(t_.begin(), t_.end(), says_the_kind))
    doubt("the question does not say whether its table holds gains or losses");
}

// "the single best guess - the posterior mode?", "the centre, i.e. the median": the word at `i` stands in a short
// phrase after a dash or "i.e." that says again what is asked.
bool ReadingSteps::restates_the_asked_phrase(std::size_t i) const {
  constexpr std::size_t kPhraseReach = 4;
  const LexTable& marks = lex(Lex::restating_marks);
  for (std::size_t k = i; k-- > 0 && i - k <= kPhraseReach;) {
    if (marks.contains(t_[k].raw) || marks.contains(t_[k].text)) return true;
    if (t_[k].kind != TokenKind::Word) return false;
  }
  return false;
}

// "Of the flagged claims, what share are from new customers?": a word before a noun the story never says names a
// new thing, and a distribution's name says which model the question means, whether or not a capability of that
// thing or model can read the question.
bool ReadingSteps::names_a_thing_of_its_own(std::size_t i) const {
  const std::size_t asked_from = question_span(t_).first;
  if (lex(Lex::distribution_names).value_of(t_[i].text)) return true;
  // "7 activations out of 20 new accounts": the things a number counts are the question's own.
  const bool counted = i > 0 && t_[i - 1].kind == TokenKind::Number;
  if (counted || i + 1 >= t_.size() || t_[i + 1].kind != TokenKind::Word || is_stop_word(t_[i + 1].text))
    return false;
  const std::string noun = spell_symbol(t_[i + 1].text);
  return std::none_of(t_.begin(), t_.begin() + static_cast<std::ptrdiff_t>(asked_from), [&](const Token& t) {
    return t.kind == TokenKind::Word && spell_symbol(t.text) == noun;
  });
}

// "a Beta(5, 15) distribution": the noun right after a written distribution says what the notation is.
bool ReadingSteps::noun_of_written_notation(std::size_t i) const {
  // The brackets are read as one token of values ("(5, 15)") or as signs around them.
  if (i == 0 || !t_[i - 1].raw.ends_with(")")) return false;
  std::size_t open = i - 1;
  for (int depth = 0; open > 0; --open) {
    depth += t_[open].raw == ")" ? 1 : t_[open].raw == "(" ? -1 : 0;
    if (depth <= 0 && t_[open].raw.starts_with("(")) break;
  }
  return open > 0 && lex(Lex::distribution_names).value_of(t_[open - 1].text).has_value();
}

// "the next battery we test": a word right after a person acting is that person's verb, no capability's noun.
bool ReadingSteps::said_as_a_verb(std::size_t i) const {
  return i > 0 && t_[i - 1].kind == TokenKind::Word && lex(Lex::acting_persons).contains(t_[i - 1].text);
}

// "Above what fraud probability should the model block?": the noun between an auxiliary and its subject's opening
// word, and a verb after it, is who acts, not what is asked for.
bool ReadingSteps::acts_in_the_asked_clause(std::size_t i) const {
  if (i < 2 || i + 1 >= t_.size() || t_[i + 1].kind != TokenKind::Word || is_stop_word(t_[i + 1].text)) return false;
  return lex(Lex::subject_openers).contains(t_[i - 1].text) && lex(Lex::auxiliaries).contains(t_[i - 2].text);
}

// "the Bayes factor for 'shifted' (5%) versus 'in control' (2%)": a word with a value in brackets after it, a value
// the story told before the question, is the question's own name for what has that value.
bool ReadingSteps::names_a_value_told_before(std::size_t i) const {
  constexpr std::size_t kReach = 3;  // "'in control' (2%)": the closing quote and the bracket
  std::size_t k = i + 1;
  while (k < t_.size() && k <= i + kReach && t_[k].kind == TokenKind::Symbol && t_[k].raw != "(") ++k;
  if (!notation::is_symbol(t_, k, "(") || k + 1 >= t_.size() || t_[k + 1].kind != TokenKind::Number) return false;
  const std::size_t value = k + 1;
  const bool pct = is_percent(value);
  const std::size_t asked_from = question_span(t_).first;
  for (std::size_t m = 0; m < asked_from; ++m)
    if (t_[m].kind == TokenKind::Number && t_[m].value == t_[value].value && is_percent(m) == pct) return true;
  return false;
}

// "model A", "machine 2": a noun followed by a group's letter or number names that group, not what a capability
// of that noun does.
bool ReadingSteps::names_a_labelled_group(std::size_t i) const {
  if (i + 1 >= t_.size()) return false;
  const Token& label = t_[i + 1];
  const bool letter = notation::is_capital_letter(label);
  const bool number = label.kind == TokenKind::Number && label.value >= 1 && label.value <= 9 &&
                      std::floor(label.value) == label.value;
  return letter || number;
}

// "catches 85% of future defaulters and passes 92% of good borrowers": a negative verdict the question tells in
// words says "negative", as a test's results are; a story that tells only what is flagged speaks of one event.
bool ReadingSteps::verdict_told_in_words(const std::string& name) const {
  const LexTable& negatives = lex(Lex::negative_verdict_words);
  if (!negatives.contains(name)) return false;
  const std::vector<std::string>& told = negatives.words();
  return std::any_of(told.begin(), told.end(), [&](const std::string& w) { return q_.contains(w); });
}

void ReadingSteps::rival_capabilities() {
  InputSignature all = input_signature(p_.inputs, false);
  all.emplace_back("*", "all");
  std::vector<std::string> rivals;
  for (const InputSignature& sig : {all, input_signature(p_.inputs, true)}) {
    auto it = index_.signature_groups.find(sig);
    if (it == index_.signature_groups.end()) continue;
    for (const std::string& k : it->second)
      if (std::find(rivals.begin(), rivals.end(), k) == rivals.end()) rivals.push_back(k);
  }
  if (rivals.size() < 2) return;
  const WordSet mine = distinctive_word_set(p_.name);
  std::size_t examined = 0;
  for (const std::string& key : rivals) {
    if (key == p_.key) continue;
    if (++examined > 64) return;
    const Procedure* rival = find_by_key(model_.procedures, key);
    if (!rival || !could_mean(*rival)) continue;
    const WordSet theirs = distinctive_word_set(rival->name);
    std::vector<std::string> d;
    for (const std::string& w : mine)
      if (!theirs.contains(w)) d.push_back(w);
    if (d.empty()) continue;
    sort_strings(d);
    // The name's words are spelled ("odds" is "odd") and the question's are not: either form says it, and
    // so does an acronym of them ("HDI").
    // "gives the more precise measurements more say": a keyword phrase of this capability's that the rival's do not
    // hold tells them apart as its name would.
    const auto own_keyword_said = [&](const std::string& k) {
      const bool shared = std::find(rival->keywords.begin(), rival->keywords.end(), k) != rival->keywords.end();
      return !shared && says_every_word(said_, k);
    };
    const bool said = std::any_of(d.begin(), d.end(), [&](const std::string& w) {
      return q_.contains(w) || spelled_q_.contains(w) || said_.contains(w) || verdict_told_in_words(w) ||
             interval_kind_said(w);
    }) || says_joined_name_word(*rival) || std::any_of(p_.keywords.begin(), p_.keywords.end(), own_keyword_said);
    if (q_.empty() || !said) {
      std::string text =
          "the question does not say " + quoted(d.front()) + ", which tells this capability from " + rival->name;
      if (r_.rival_doubts.empty()) doubt(text);
      r_.rival_doubts.emplace_back(key, std::move(text));
    }
  }
}

// "u(AB)", "SD(XY)": two or three letters side by side, each a value the question names on its own, write their
// product.
bool ReadingSteps::letters_side_by_side(std::size_t k) const {
  const std::string& w = t_[k].raw;
  if (t_[k].kind != TokenKind::Word || w.size() < 2 || w.size() > 3) return false;
  return std::all_of(w.begin(), w.end(), [&](char c) {
    const std::string letter = python_lower(std::string(1, c));
    return std::isalpha(static_cast<unsigned char>(c)) &&
           std::any_of(t_.begin(), t_.end(), [&](const Token& t) { return t.kind == TokenKind::Word && t.text == letter; });
  });
}

// "length x width", "L x W": a lone x between two names or numbers is a times sign, not a variable.
bool ReadingSteps::x_between_operands(std::size_t k) const {
  const auto operand = [&](std::size_t at) {
    return t_[at].kind == TokenKind::Number || (t_[at].kind == TokenKind::Word && t_[at].text != "x");
  };
  return t_[k].text == "x" && k > 0 && k + 1 < t_.size() && operand(k - 1) && operand(k + 1);
}

// "Uncertainty of a sum", "Exponential of a normal variable": a capability named after the operation it does
// reads a question that says that operation, in words, signs or a function's name. "a = 6 ± 0.2 and
// b = 3 ± 0.1: the uncertainty?" says no more than that two values are combined somehow.
// The capability's name, word by word in its order, stop words kept ("Exponential of a normal variable").
const std::vector<std::string>& ReadingSteps::name_words_in_order() {
  if (!name_words_in_order_) {
    name_words_in_order_.emplace();
    for (const Token& t : tokenize_question(p_.name))
      if (t.kind == TokenKind::Word) name_words_in_order_->push_back(t.text);
  }
  return *name_words_in_order_;
}

void ReadingSteps::named_operation_unsaid() {
  const std::vector<std::string>& name = name_words_in_order();
  for (std::size_t i = 0; i < name.size(); ++i) {
    const std::vector<std::string>* said_by = lex(Lex::operations_said_by).words_of(name[i]);
    const bool named_after = (i + 1 < name.size() && name[i + 1] == "of") ||
                             (i >= 2 && name[i - 2] == "of" && (name[i - 1] == "a" || name[i - 1] == "an"));
    if (!said_by || !named_after) continue;
    const auto says = [&](const std::string& w) {
      return std::find(said_by->begin(), said_by->end(), w) != said_by->end();
    };
    // "one combined value that gives the more precise measurements more say": the capability's keywords say it.
    std::vector<std::string> question;
    for (const std::string& w : split_words(t_))
      if (!is_stop_word(w)) question.push_back(spell_symbol(w));
    for (const std::string& keyword : p_.keywords) {
      std::vector<std::string> own;
      for (const std::string& w : split_words(tokenize_question(keyword)))
        if (!is_stop_word(w)) own.push_back(spell_symbol(w));
      if (!own.empty() && asked::holds_run(question, own)) return;
    }
    // "… and 5.2 ± 0.4 - what's the result?", "(std uncertainties) - combined uncertainty?": a dash before a small
    // word, or set apart right before the asked phrase, parts two clauses; it subtracts nothing.
    const auto clause_dash = [&](std::size_t k) {
      if (t_[k].raw != "-" || k + 1 >= t_.size() || t_[k + 1].kind != TokenKind::Word) return false;
      const bool before_the_ask = t_[k].space_before && t_[k + 1].space_before && k + 1 == question_span(t_).first;
      return is_stop_word(t_[k + 1].text) || before_the_ask;
    };
    // "log-income is normal": the first part of a joined word says it as the word alone does; "a gill-net survey"
    // names a thing by its last part, and "52 ± 3 net-hours", "per net-hour" a unit.
    const auto says_a_part = [&](std::size_t k) {
      const std::string& w = t_[k].text;
      const bool unit =
          k > 0 && (t_[k - 1].kind == TokenKind::Number || lex(Lex::division_words).contains(t_[k - 1].text));
      if (w.find('-') == std::string::npos || unit) return false;
      const std::vector<std::string> parts = split_spelled(w);
      return !parts.empty() && says(parts.front());
    };
    for (std::size_t k = 0; k < t_.size(); ++k) {
      if (clause_dash(k)) continue;
      // "Y = X + X^2": a letter raised to a power writes a polynomial; "N(5, 0.3^2)" only squares a number.
      const bool raises_a_letter = t_[k].raw == "^" && k > 0 && t_[k - 1].kind == TokenKind::Word;
      if (says(t_[k].text) || says(t_[k].raw) || says_a_part(k) ||
          (says("e^") && writes_an_exponential(t_, k)) || (says("x^") && raises_a_letter))
        return;
      if (says("×") && (letters_side_by_side(k) || x_between_operands(k))) return;
    }
    r_.operation_unsaid = true;
    return doubt("the question does not say how its values are combined: this capability takes the " + name[i]);
  }
}

// "convert 0.4 odds/probability", "between odds and probability": a question that names its one input and its asked
// result only as a pair says neither which one its value is nor which one it wants.
void ReadingSteps::conversion_direction_unsaid() {
  const auto is_required = [](const ProcedureInput& in) { return in.required; };
  const ProcedureOutput* asked = target_output();
  if (!asked || std::count_if(p_.inputs.begin(), p_.inputs.end(), is_required) != 1) return;
  const ProcedureInput& given = *std::find_if(p_.inputs.begin(), p_.inputs.end(), is_required);
  const std::string given_word = spell_symbol(python_lower(given.symbol));
  const std::string asked_word = spell_symbol(python_lower(asked->symbol));
  const auto pairs = [&](std::size_t a, std::size_t b) {
    const std::string x = spell_symbol(t_[a].text), y = spell_symbol(t_[b].text);
    return (x == given_word && y == asked_word) || (x == asked_word && y == given_word);
  };
  for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
    if (t_[k].kind != TokenKind::Word) continue;
    // The names side by side, or with a joining sign or word between them ("between odds and probability").
    std::string signs;
    std::size_t next = k + 1;
    while (next < t_.size() && next <= k + 3 && t_[next].kind != TokenKind::Word && t_[next].kind != TokenKind::Number)
      signs += t_[next++].raw;
    if (!signs.empty() && !lex(Lex::pair_joiners).contains(signs)) continue;
    if (next >= t_.size()) return;
    const bool between = t_[next].text == "and" && k > 0 && t_[k - 1].text == "between";
    if (signs.empty() && (lex(Lex::pair_joiners).contains(t_[next].text) || between)) ++next;
    // "whether that's odds or a probability": an article may stand before the second name.
    if (next + 1 < t_.size() && next > k + 1 && lex(Lex::articles).contains(t_[next].text)) ++next;
    // "weights n=5": a name given its value is no part of a pair.
    const bool valued = next + 1 < t_.size() && (t_[next + 1].raw == "=" || t_[next + 1].kind == TokenKind::Number);
    if (next < t_.size() && t_[next].kind == TokenKind::Word && !valued && pairs(k, next))
      return doubt("the question names " + quoted(given.symbol) + " and " + quoted(asked->symbol) +
                   " as a pair, not which one it is given");
  }
}

// "Where does that leave H1?", "where does that leave me?", "where is it now?": how things stand after what was
// told, which is what the capability gives.
bool ReadingSteps::asks_where_it_leaves() const {
  const auto [start, end] = question_span(t_);
  if (start >= end || t_[start].text != "where") return false;
  const auto says_how_it_stands = [](const Token& t) {
    return lex(Lex::leaving_verbs).contains(t.text) || lex(Lex::now_words).contains(t.text);
  };
  return std::any_of(t_.begin() + static_cast<std::ptrdiff_t>(start), t_.begin() + static_cast<std::ptrdiff_t>(end),
                     says_how_it_stands);
}

// "where is the upper cut point?": a question that asks where something lies asks for a point on the scale, which a
// probability is not. "Where does that leave H1?" asks how probable it is now.
void ReadingSteps::location_asked_of_a_probability() {
  const ProcedureOutput* out = target_output();
  const auto [start, end] = question_span(t_);
  if (!out || start >= end || t_[start].text != "where" || asks_where_it_leaves()) return;
  const std::optional<std::string> head = last_head_word(out->meaning);
  if (head && lex(Lex::probability_nouns).contains(*head))
    doubt("the question asks where a point lies, which " + quoted(out->symbol) + " does not say");
}

// "A Beta(3, 3) prior and 11 conversions from 40 visitors": counts told beside a prior, or told as seen, are
// the data; a value is read as the trials or the events still to come only when the question then speaks of
// what is to come.
void ReadingSteps::values_still_to_come() {
  const bool coming = holds_any(said_, Lex::still_to_come_words) || speaks_of_more_data() ||
                      holds_any(said_, Lex::prediction_words);
  if (coming || !holds_any(said_, Lex::seen_words)) return;
  for (const auto& [symbol, value] : r_.inputs) {
    const ProcedureInput* in = find_input(p_, symbol);
    if (!in || !holds_any(text_words(in->meaning), Lex::still_to_come_words)) continue;
    r_.seen_read_as_to_come = true;
    return doubt("the question does not speak of what is still to come, which " + symbol + " counts");
  }
}

// "highest", "density": a part of the joined word that names the highest-density interval ("highest-density").
bool part_of_highest_density_name(const std::string& word) {
  const std::vector<std::string>& names = lex(Lex::highest_density_names).words();
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
    const std::vector<std::string> parts = split_at(n, '-', false);
    return std::find(parts.begin(), parts.end(), word) != parts.end();
  });
}

// "the narrowest range": a word of a highest-density interval says the "density" of the name that calls it so.
bool ReadingSteps::interval_kind_said(const std::string& name_word) const {
  return part_of_highest_density_name(name_word) && highest_density_said();
}

// A joined word of the name that the rival's name lacks ("equal-tailed" against "highest-density") tells the
// two apart when the question says it.
bool ReadingSteps::says_joined_name_word(const Procedure& rival) const {
  const std::vector<std::string> theirs = text_words(rival.name);
  for (const std::string& w : text_words(p_.name))
    if (w.find('-') != std::string::npos && said_.contains(w) &&
        std::find(theirs.begin(), theirs.end(), w) == theirs.end())
      return true;
  return false;
}

bool ReadingSteps::gives_alike_result(const Procedure& rival, const ProcedureOutput& asked) {
  if (!asked_head_words_) {
    asked_head_words_.emplace();
    Tokens meaning = tokenize_question(asked.meaning);
    for (const std::string& w : phrase_words(meaning, 0, meaning.size()).head) add_distinctive_word(*asked_head_words_, w);
  }
  const WordSet& asked_head = *asked_head_words_;
  return std::any_of(rival.outputs.begin(), rival.outputs.end(), [&](const ProcedureOutput& out) {
    if (out.symbol == asked.symbol) return true;
    WordSet words;
    words.extend(text_words(out.meaning));
    words.extend(symbol_parts(out.symbol));
    return !asked_head.empty() && count_common_words(asked_head, words) == asked_head.size();
  });
}

// A rival is what the question might mean only when one of its outputs is the asked quantity and the
// question speaks of every required input it does not share with this capability; a question that names
// no result is judged by the inputs alone. A question that names a distribution only this one works with means
// this one.
bool ReadingSteps::could_mean(const Procedure& rival) {
  if (const ProcedureOutput* asked = target_output(); asked && !gives_alike_result(rival, *asked)) return false;
  // "Flat Beta(1, 1) priors on both": a distribution named that this capability works with and the rival does not.
  if (!families_said_) {
    families_said_.emplace();
    for (std::string_view family : distributions_taken(p_))
      if (said_.contains(std::string(family))) families_said_->push_back(family);
  }
  if (!families_said_->empty()) {
    const std::vector<std::string_view> rivals_families = distributions_taken(rival);
    for (std::string_view family : *families_said_)
      if (std::find(rivals_families.begin(), rivals_families.end(), family) == rivals_families.end()) return false;
  }
  if (!own_input_texts_) {
    own_input_texts_.emplace();
    for (const ProcedureInput& in : p_.inputs)
      own_input_texts_->extend(text_words(in.meaning)), own_input_texts_->extend(symbol_parts(in.symbol));
  }
  const WordSet& own = *own_input_texts_;
  for (const ProcedureInput& in : rival.inputs) {
    if (!in.required || find_input(p_, in.symbol)) continue;
    bool spoken = false;
    for (const std::string& w : words_of(in))
      spoken = spoken || (!own.contains(w) && !is_generic_noun(w) && (q_.contains(w) || spelled_q_.contains(w)));
    if (!spoken) return false;
  }
  return true;
}

const ProcedureInput* find_input(const Procedure& p, std::string_view symbol) {
  for (const ProcedureInput& in : p.inputs)
    if (in.symbol == symbol) return &in;
  return nullptr;
}

void ReadingSteps::asked_words_and_own_score() {
  asked_ = asked_phrase(t_);
  if (asked_.head.empty()) asked_ = {};
  // "Beta(12, 30) 95% credible interval": a note that asks nothing in words but says the capability's name asks
  // for what it gives, when no word after its last value ("…, total") says anything else.
  const auto says_the_capability = [&] {
    const WordSet name = distinctive_word_set(p_.name);
    const auto said = [&](const std::string& w) { return q_.contains(w) || spelled_q_.contains(w); };
    // "HDI" says the words of "highest-density interval" it stands for.
    std::size_t initials = 0;
    for (const std::string& w : q_)
      if (const std::optional<std::vector<std::string>> run = initials_run(w, p_.name)) initials += run->size();
    // "maximin payoffs [[8, 2], [5, 4]]": a word of the name that is the method chosen says what is asked as well.
    const auto chosen_method = [&](const std::string& w) {
      return said(w) && std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
               return std::find(in.choices.begin(), in.choices.end(), w) != in.choices.end();
             });
    };
    const auto methods = static_cast<std::size_t>(std::count_if(name.begin(), name.end(), chosen_method));
    if (!r_.target || std::count_if(name.begin(), name.end(), said) + initials + methods < 2) return false;
    std::size_t after_values = t_.size();
    while (after_values > 0 && t_[after_values - 1].kind != TokenKind::Number && t_[after_values - 1].kind != TokenKind::List)
      --after_values;
    for (std::size_t k = after_values; k < t_.size(); ++k) {
      if (t_[k].kind != TokenKind::Word || is_stop_word(t_[k].text)) continue;
      for (const std::string& part : split_spelled(without_apostrophes(t_[k].text)))
        if (!name.contains(part)) return false;
    }
    return true;
  };
  if (asked_.head.empty() && !notation_asked_ && !r_.target_outright && !says_the_capability() &&
      !asks_where_it_leaves())
    doubt("the question does not say which quantity it asks for");
  WordSet a;
  for (const std::string& w : asked_.head) add_distinctive_word(a, w);
  for (const std::string& w : asked_.tail) add_distinctive_word(a, w);
  auto shared_with = [&](const ProcedureOutput& out) {
    WordSet b;
    b.extend(text_words(out.meaning));
    b.insert(spell_symbol(python_lower(out.symbol)));
    return count_common_words(a, b);
  };
  if (!names_its_target(r_)) {
    // No output is singled out; but a capability whose results hold the asked words ("posterior variances")
    // still fits the question better than one whose results do not.
    const ProcedureOutput* closest = nullptr;
    std::size_t most = 0;
    for (const ProcedureOutput& out : p_.outputs)
      if (const std::size_t n = shared_with(out); n > most || (n == most && n > 0 && out.symbol == p_.primary)) {
        most = n;
        closest = &out;
      }
    if (closest) r_.own_score = static_cast<float>(most) + (closest->symbol == p_.primary ? 1.5f : 0.0f);
    return;
  }
  std::size_t shared = 0;
  WordSet target_words;
  for (const ProcedureOutput& out : p_.outputs)
    if (out.symbol == *r_.target) {
      shared = shared_with(out);
      target_words.extend(text_words(out.meaning));
      target_words.extend(symbol_parts(out.symbol));
    }
  // "the scores for payoffs [...]": words after "for" or "in" say what the result is computed from; only "the
  // mean of the prior" says whose quantity is asked.
  // A choice named by its value ("Hurwicz scores") says how the result is computed, not what is asked.
  WordSet asked_of;
  const auto add_asked = [&](const std::string& w) {
    if (!chosen_words_.contains(spell_symbol(w))) add_distinctive_word(asked_of, w);
  };
  // "the standard uncertainty of a/b": an uncertainty is a standard one unless it is called otherwise, so the kind
  // said before it tells no input's uncertainty from the result's.
  for (std::size_t k = 0; k < asked_.head.size(); ++k)
    if (!says_the_default_uncertainty_kind(asked_.head, k, target_words)) add_asked(asked_.head[k]);
  if (lex(Lex::asked_of_links).contains(asked_.connector))
    for (const std::string& w : asked_.tail) add_asked(w);
  // Values placed by notation, or as the chances of the verdicts a story tells ("flags 90% of cracked tiles"),
  // say which inputs they are, as asked words say which output is meant.
  r_.own_score = static_cast<float>(shared + notation_values_ + verdict_values_) +
                 (*r_.target == p_.primary ? 1.5f : 0.0f);
  // "net mass = gross minus tare … the standard uncertainty of the net mass?": a quantity of what the question's own
  // sum defines is the result's, whatever an input of each term is called.
  const auto names_the_sum = [&](const std::string& w) {
    return spell_symbol(w) == spell_symbol(t_[*named_sum_at_ - 1].text);
  };
  const bool of_own_sum = named_sum_at_ && std::any_of(asked_.tail.begin(), asked_.tail.end(), names_the_sum);
  // An output named outright is what is asked. Otherwise an input's own meaning says what it is; the
  // everyday words for it only help to place a stated value.
  for (const ProcedureInput& in : p_.inputs) {
    if (r_.target_outright || of_own_sum) break;
    // A choice the question names by its value is stated, not asked.
    if (std::find(chosen_.begin(), chosen_.end(), &in) != chosen_.end()) continue;
    WordSet own;
    own.extend(text_words(in.meaning));
    own.extend(symbol_parts(in.symbol));
    // "the effective degrees of freedom" beside the input "degrees of freedom", "the combined standard
    // uncertainty" beside "uncertainty components": a word before the input's own words that the result holds
    // and the input does not makes them another quantity.
    bool told_apart = false;
    for (std::size_t k = 0; k + 1 < asked_.head.size() && !told_apart; ++k) {
      const std::string w = spell_symbol(asked_.head[k]);
      told_apart = target_words.contains(w) && !own.contains(w) &&
                   std::any_of(asked_.head.begin() + k + 1, asked_.head.end(),
                               [&](const std::string& later) { return own.contains(spell_symbol(later)); });
    }
    if (count_common_words(asked_of, own) > shared && !told_apart) {
      doubt("the asked quantity is the input " + in.symbol);
      return;
    }
  }
}

}  // namespace qv::reader
