// Shares told of groups: "About 3% of laptops we ship are faulty. Our burn-in test flags 92% of faulty ones and 4%
// of good ones." A capability that takes how common a condition is and the chance of an event within the
// condition's group and within the others' (P(B|A) and P(B|not A); a test's sensitivity and specificity) reads
// those values from the groups the shares are said of: a pair of shares said of two groups that the words tell
// apart as the condition's and the others', and a share of the whole that names the condition.
#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {
namespace {

// A mark or word after which the words speak of something else than the group before it.
bool ends_group_phrase(const Token& t) {
  if (t.kind == TokenKind::Number || t.kind == TokenKind::List) return true;
  if (t.kind == TokenKind::Symbol) return t.raw != "-" && t.raw != "'";
  return lex(Lex::group_phrase_ends).contains(t.text);
}

bool bounds_clause(const Token& t) {
  return ends_sentence(t) || (t.kind == TokenKind::Symbol && (t.raw == "," || t.raw == ":")) ||
         (t.kind == TokenKind::Word && lex(Lex::group_phrase_ends).contains(t.text));
}

// "doesn't", "the rest", "everyone else", "non-buyers": a word that makes a group the others.
bool tells_the_others(std::string_view word) {
  return lex(Lex::other_group_words).contains(without_apostrophes(word)) || is_negation(word);
}

// Two forms of one word: "rain" and "rains", "north" and "northern", "guesses" and "guessing"; a compound is no
// form of its first part ("disease-free" of "disease").
bool same_word_stem(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t common = 0;
  while (common < shorter && a[common] == b[common]) ++common;
  const auto compounded = [&](std::string_view w) { return w.find('-', common) != std::string_view::npos; };
  return common >= 4 && common + 3 >= shorter && !compounded(a) && !compounded(b);
}

bool holds_stem(const std::vector<std::string>& words, std::string_view w) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& x) { return same_word_stem(x, w); });
}

bool holds_any_stem(const std::vector<std::string>& words, const std::vector<std::string>& of) {
  return std::any_of(of.begin(), of.end(), [&](const std::string& w) { return holds_stem(words, w); });
}

std::vector<std::string> kept_words(const Tokens& t, std::size_t first, std::size_t end) {
  std::vector<std::string> words;
  for (std::size_t k = first; k < end; ++k)
    if (t[k].kind == TokenKind::Word)
      for (std::string& part : kept_parts(t[k].text)) words.push_back(std::move(part));
  return words;
}

// The part a conditional probability written in an input's meaning plays: "likelihood P(B|not A)" is the chance
// of the event among the others, "specificity P(negative | no condition)" the chance of the negative verdict among
// them. A verdict ("positive", "negative") must be told as one; an event named by a letter is any event told.
struct ConditionalRole {
  bool verdict = false;           // the event is a test's verdict
  bool event_denied = false;      // "not B", "negative"
  bool condition_denied = false;  // "not A", "no condition"
};

// The first conditional probability a meaning writes, "P(A|B)": its event's words and its condition's.
struct WrittenConditional {
  std::vector<std::string> event, given;
};

std::optional<WrittenConditional> written_conditional(const std::string& meaning) {
  // Most meanings write no conditional probability: no need to read them.
  if (meaning.find('|') == std::string::npos) return std::nullopt;
  const Tokens t = tokenize_question(meaning);
  for (std::size_t k = 0; k + 1 < t.size(); ++k) {
    if (t[k].text != "p" || t[k + 1].raw != "(") continue;
    WrittenConditional written;
    bool after_bar = false;
    for (std::size_t i = k + 2; i < t.size() && t[i].raw != ")"; ++i) {
      if (t[i].raw == "|") after_bar = true;
      else (after_bar ? written.given : written.event).push_back(t[i].text);
    }
    if (!after_bar) return std::nullopt;
    return written;
  }
  return std::nullopt;
}

std::optional<ConditionalRole> conditional_role(const std::string& meaning) {
  const std::optional<WrittenConditional> written = written_conditional(meaning);
  if (!written) return std::nullopt;
  ConditionalRole role;
  for (const std::string& w : written->event) {
    role.verdict = role.verdict || lex(Lex::test_results).contains(w);
    role.event_denied = role.event_denied || is_negation(w) || lex(Lex::negative_verdict_words).contains(w);
  }
  for (const std::string& w : written->given) role.condition_denied = role.condition_denied || is_negation(w);
  return role;
}

enum class Verdict { Positive, Negative, Untold };

// The verdict a word gives: "flagged" a positive one, "passes" a negative one.
Verdict verdict_word(std::string_view word) {
  if (lex(Lex::negative_verdict_words).contains(word)) return Verdict::Negative;
  if (lex(Lex::positive_verdict_words).contains(word)) return Verdict::Positive;
  return Verdict::Untold;
}

// The verdict the words from `first` to `end` give: a verdict word, or, for a test's verdict, "correctly" or
// "wrongly" said of a group (the condition's when `of_condition`).
Verdict verdict_told(const Tokens& t, std::size_t first, std::size_t end, bool of_condition, bool manners) {
  for (std::size_t k = first; k < end; ++k) {
    if (t[k].kind != TokenKind::Word) continue;
    if (const Verdict v = verdict_word(t[k].text); v != Verdict::Untold) return v;
  }
  // The word as written: the reader's spelling mends take "correctly" for "corrected".
  for (std::size_t k = first; k < end && manners; ++k)
    if (const std::optional<std::string_view> manner = lex(Lex::verdict_manners).value_of(python_lower(t[k].raw)))
      return (*manner == "right") == of_condition ? Verdict::Positive : Verdict::Negative;
  return Verdict::Untold;
}

// How a share names its group: "92% of faulty ones", "Of the late ones, 60% ...", "if she guesses she is right
// 25% of the time", "partner leads close 40% of the time". Two shares told alike in one sentence are told in
// parallel, of two groups.
enum class GroupForm { Of, OfBefore, Given, Subject };

// A share stated as a percentage, with the group it is said of.
struct ToldShare {
  std::size_t token;
  double value;  // as a probability
  GroupForm form;
  std::vector<std::string> group;   // the words naming the group
  std::vector<std::string> denied;  // the words it denies: "affected" of "unaffected", "buyers" of "non-buyers"
  bool others = false;              // told as the others: "the rest", "everyone else", "when it doesn't"
  std::vector<std::size_t> others_told_by;  // the tokens that tell it so
  std::size_t clause_first = 0, clause_end = 0;
  std::vector<std::string> clause;  // the words of the clause it stands in
  std::size_t part = 0;             // the number of the sentence, or of its part after a semicolon, it stands in
  std::size_t sentence = 0;         // the number of the sentence it stands in
  std::optional<std::size_t> whole;  // the token of the whole a part is told of ("4 in 100")
  bool stands_in = false;             // said by a word standing for the group just named: "those", "they"
};


// The group phrase from token `k` on ("spam emails", "the days when it does rain", "people who have it"): up to
// the end of its clause, or to a verb of being outside a clause that qualifies it.
std::size_t group_phrase_end(const Tokens& t, std::size_t k) {
  const LexTable& being = lex(Lex::being_verbs);
  bool qualified = false;
  std::size_t end = k;
  for (; end < t.size() && !ends_group_phrase(t[end]); ++end) {
    if (t[end].kind != TokenKind::Word) continue;
    if (!qualified && being.contains(t[end].text)) break;
    qualified = qualified || lex(Lex::given_openers).contains(t[end].text) ||
                lex(Lex::relative_pronouns).contains(t[end].text);
  }
  return end;
}

// The tokens naming the group a share at `k` (its number) is said of, and how they name it.
std::optional<std::tuple<std::size_t, std::size_t, GroupForm>> group_of_share(const Tokens& t, std::size_t k,
                                                                             std::size_t last,
                                                                             std::size_t clause_first) {
  const std::size_t of = last + 1;
  // "4 in 100 claims are fraudulent": the group of a part of a whole is named right after the whole.
  if (last > k + 1 && of < t.size() && t[of].kind == TokenKind::Word && t[of].text != "of")
    return std::tuple{of, group_phrase_end(t, of), GroupForm::Of};
  if (of + 1 < t.size() && t[of].text == "of") {
    const std::size_t end = group_phrase_end(t, of + 1);
    const std::vector<std::string> words = kept_words(t, of + 1, end);
    const bool occasions = std::all_of(words.begin(), words.end(), [](const std::string& w) {
      return lex(Lex::occasion_nouns).contains(w);
    });
    if (!occasions) return std::tuple{of + 1, end, GroupForm::Of};
  }
  // "Of the late ones, 60% ...": the group opens the sentence part before the share's clause.
  if (clause_first >= 2 && t[clause_first - 1].raw == ",") {
    std::size_t open = clause_first - 1;
    while (open > 0 && !ends_sentence(t[open - 1]) && t[open - 1].raw != ",") --open;
    if (t[open].text == "of") return std::tuple{open + 1, clause_first - 1, GroupForm::OfBefore};
  }
  // "if she knows it she answers correctly 100% of the time", "when it's late there's a 0.7 chance", "on rainy days the
  // morning is overcast 80% of the time": the group an "if", "when" or "on" phrase names, up to its comma or the
  // subject of the main clause.
  // An opener in the share's own clause is its group's ("Students who did it pass 90% of the time, while those who
  // skipped it pass 30%"); otherwise the one that opens the sentence.
  // "On any given night juveniles leave before dusk 70% of the time": occasions of every kind name no group.
  const auto any_occasion = [&](std::size_t i) {
    const std::size_t word = i + 1 < k && lex(Lex::articles).contains(t[i + 1].text) ? i + 2 : i + 1;
    return word < k && lex(Lex::any_occasion_words).contains(t[word].text);
  };
  const auto opens_a_group = [&](std::size_t i) {
    return lex(Lex::given_openers).contains(t[i].text) ||
           (lex(Lex::occasion_openers).contains(t[i].text) && !any_occasion(i));
  };
  std::size_t from = sentence_start(t, k);
  for (std::size_t i = std::max(from, clause_first); i < k; ++i)
    if (opens_a_group(i)) {
      from = i;
      break;
    }
  for (std::size_t i = from; i < k; ++i) {
    if (!opens_a_group(i)) continue;
    std::size_t stop = i + 1;
    bool content = false;
    for (; stop < k && !ends_group_phrase(t[stop]); ++stop) {
      if (content && lex(Lex::clause_subject_words).contains(without_apostrophes(t[stop].text))) break;
      content = content || !kept_parts(t[stop].text).empty();
    }
    if (content) return std::tuple{i + 1, stop, GroupForm::Given};
  }
  // "partner leads close 40% of the time", "the rest close 12%": the subject of the share's own clause.
  if (clause_first < k) return std::tuple{clause_first, k, GroupForm::Subject};
  return std::nullopt;
}

// "About 8% of our code modules contain a serious bug": the words after the verb that says what the whole's share
// is or holds name the condition.
std::vector<std::string> condition_told_of_the_whole(const Tokens& t, const ToldShare& whole) {
  const auto verb = std::find_if(t.begin() + static_cast<std::ptrdiff_t>(whole.token),
                                 t.begin() + static_cast<std::ptrdiff_t>(whole.clause_end), [](const Token& word) {
                                   return lex(Lex::being_verbs).contains(word.text) ||
                                          lex(Lex::holding_verbs).contains(word.text);
                                 });
  const auto from = static_cast<std::size_t>(verb - t.begin());
  return from < whole.clause_end ? kept_words(t, from + 1, whole.clause_end) : std::vector<std::string>{};
}

std::vector<ToldShare> told_shares(const Tokens& t, const std::vector<bool>& consumed) {
  std::vector<ToldShare> shares;
  std::size_t sentence = 0, clause_part = 0;
  for (std::size_t k = 0; k + 1 < t.size(); ++k) {
    if (ends_sentence(t[k])) ++clause_part;
    if (ends_sentence(t[k]) && t[k].raw != ";") ++sentence;
    if (consumed[k]) continue;
    const std::optional<ShareValue> told = told_share_at(t, k);
    if (!told) continue;
    ToldShare s{k, told->value, GroupForm::Of, {}, {}, false, {}, k, told->last, {}, clause_part, sentence};
    s.whole = whole_of_part(t, k);
    while (s.clause_first > 0 && !bounds_clause(t[s.clause_first - 1])) --s.clause_first;
    while (s.clause_end < t.size() && !bounds_clause(t[s.clause_end])) ++s.clause_end;
    s.clause = kept_words(t, s.clause_first, s.clause_end);
    const auto group = group_of_share(t, k, told->last, s.clause_first);
    if (!group) {
      shares.push_back(std::move(s));
      continue;
    }
    const auto [first, end, form] = *group;
    s.form = form;
    s.stands_in = form == GroupForm::Subject && lex(Lex::group_stand_ins).contains(t[first].text);
    bool denying = false;
    for (std::size_t i = first; i < end; ++i) {
      if (t[i].kind != TokenKind::Word) continue;
      const auto tells_others = [&] {
        s.others = denying = true;
        if (s.others_told_by.empty() || s.others_told_by.back() != i) s.others_told_by.push_back(i);
      };
      if (tells_the_others(t[i].text)) tells_others();
      // "non-recession years": a negating prefix written with a hyphen, which the word's parts leave out, denies the
      // rest of its word and tells the group as the others.
      const std::size_t dash = t[i].text.find('-');
      if (dash != std::string::npos && lex(Lex::negating_prefixes).contains(t[i].text.substr(0, dash))) {
        s.others = true;
        s.others_told_by.push_back(i);
        for (std::string& part : kept_parts(t[i].text.substr(dash + 1))) s.denied.push_back(std::move(part));
      }
      for (std::string& part : kept_parts(t[i].text)) {
        if (tells_the_others(part)) {
          tells_others();
          continue;
        }
        if (denying) s.denied.push_back(part);
        if (const std::optional<std::string_view> rest = negated_by_prefix(part)) s.denied.emplace_back(*rest);
        s.group.push_back(std::move(part));
      }
    }
    // "8% use the old grease; those draw complaints 15% of the time": the group is the one the share before names.
    if (s.stands_in && !shares.empty()) s.group = condition_told_of_the_whole(t, shares.back());
    shares.push_back(std::move(s));
  }
  return shares;
}

// The words naming `a`'s group that `b`'s does not say: a word both say ("wells" of "contaminated wells" and
// "clean wells") tells neither group apart, nor does the noun that "ones" of `b` stands for ("claims" of
// "fraudulent claims" and "legitimate ones"); a group named by one word ("fraud" and "good ones") has no such noun.
std::vector<std::string> own_group_words(const ToldShare& a, const ToldShare& b) {
  const bool stands_in = holds_any(b.group, Lex::noun_stand_ins) && a.group.size() > 1;
  std::vector<std::string> own;
  for (std::size_t k = 0; k < a.group.size(); ++k)
    if (!holds_stem(b.group, a.group[k]) && !(stands_in && k + 1 == a.group.size())) own.push_back(a.group[k]);
  return own;
}

// How the words tell two shares told in parallel apart as the condition's group and the others': the number of
// signs that `c` is the condition's and `o` the others'.
int signs_of_roles(const ToldShare& c, const ToldShare& o, const std::vector<std::string>& told) {
  const std::vector<std::string> c_own = own_group_words(c, o);
  const std::vector<std::string> o_own = own_group_words(o, c);
  int signs = 0;
  // "the rest", "everyone else" speak of the group just named.
  if (o.others && o.token > c.token) ++signs;
  // "8% use the old grease; those draw complaints 15% of the time, the new grease 4%": the group told first by a
  // word standing for the one just named is the group whose share of the whole was told.
  if (c.stands_in && c.token < o.token) ++signs;
  // "non-buyers" against "real buyers", "unaffected ones" against "affected babies".
  if (holds_any_stem(c.group, o.denied)) ++signs;
  if (holds_any(o_own, Lex::absence_words)) ++signs;
  if (holds_any(c_own, Lex::tested_condition_words)) ++signs;
  // The rest of the question names the condition by a word of `c`'s group that `o`'s does not say.
  if (holds_any_stem(told, c_own) && !o.others && o.denied.empty()) ++signs;
  return signs;
}

// "… have a urinary tract infection … the chance they have a UTI": a word of the asked sentence that spells the
// initials of a run of a group's words names that group.
bool initials_of_the_group(const std::vector<std::string>& asked, const std::vector<std::string>& group) {
  std::string said;
  for (const std::string& w : group) said += w + ' ';
  const auto spells_a_run = [&](const std::string& w) { return initials_run(w, said).has_value(); };
  return std::any_of(asked.begin(), asked.end(), spells_a_run);
}

}  // namespace

// "If I pick a user who has push enabled, what's the probability they're on iOS?", "... that it was NOT a partner
// lead": the asked sentence names one of the two groups the shares were told of, the condition's or the others'
// (a negation turns it round, and is read).
void ReadingSteps::group_asked_of(const std::vector<std::string>& condition_words,
                                  const std::vector<std::string>& others_words) {
  const auto [start, end] = question_span(t_);
  // "what share of the people it flags actually do?": a noun the test's verdict is said of, in a clause right after
  // it, names those given the verdict, no group the shares were told of.
  const auto given_a_verdict = [&](std::size_t k) {
    constexpr std::size_t kClauseWords = 2;  // "it flags", "who test positive"
    for (std::size_t v = k + 1; v < end && v <= k + 1 + kClauseWords && t_[v].kind == TokenKind::Word; ++v)
      if (lex(Lex::positive_verdict_words).contains(t_[v].text) ||
          lex(Lex::negative_verdict_words).contains(t_[v].text))
        return true;
    return false;
  };
  std::vector<std::string> asked;
  for (std::size_t k = start; k < end; ++k)
    if (t_[k].kind == TokenKind::Word && !given_a_verdict(k))
      for (std::string& part : kept_parts(t_[k].text)) asked.push_back(std::move(part));
  // "Overall, how often … on any one name?": a question about any member of the whole asks of no group.
  for (std::size_t k = sentence_start(t_, start); k < end; ++k)
    if (lex(Lex::whole_population_words).contains(t_[k].text)) return;
  const bool condition = holds_any_stem(asked, condition_words) || initials_of_the_group(asked, condition_words);
  const bool others = holds_any_stem(asked, others_words) || initials_of_the_group(asked, others_words);
  if (condition == others) return;
  std::vector<std::size_t> negations;
  for (std::size_t k = start; k < end; ++k)
    if (t_[k].kind == TokenKind::Word && is_negation(t_[k].text)) negations.push_back(k);
  if (negations.size() > 1) return;
  asks_of_the_others_ = others != !negations.empty();
  r_.negations_read.insert(r_.negations_read.end(), negations.begin(), negations.end());
}

// The asked group's event given the told one: of the two results that write the chance of an event and of its
// complement under one condition ("P(A|B)", "P(not A|B)"), the one of the group asked about.
std::optional<std::size_t> whole_of_part(const Tokens& t, std::size_t k) {
  // "a 1-in-10 chance": the link joined by hyphens to both numbers.
  const auto joined = [&](std::size_t i) { return i < t.size() && t[i].raw == "-" && !t[i].space_before; };
  const bool hyphens = joined(k + 1);
  const std::size_t link = phrase_at(t, hyphens ? k + 2 : k + 1, Lex::part_whole_links);
  if (hyphens && (link != 1 || !joined(k + 3))) return std::nullopt;
  const std::size_t whole = hyphens ? k + 4 : k + 1 + link;
  if (!link || whole >= t.size() || t[whole].kind != TokenKind::Number) return std::nullopt;
  const bool part = t[k].value >= 0 && t[k].value <= t[whole].value && t[whole].value >= 2;
  return part ? std::optional{whole} : std::nullopt;
}

std::optional<ShareValue> told_share_at(const Tokens& t, std::size_t k) {
  if (t[k].kind != TokenKind::Number || k + 1 >= t.size()) return std::nullopt;
  const double v = t[k].value;
  if (t[k + 1].raw == "%") return v >= 0 && v <= 100 ? std::optional{ShareValue{v / 100, k + 1}} : std::nullopt;
  if (const std::optional<std::size_t> whole = whole_of_part(t, k)) return ShareValue{v / t[*whole].value, *whole};
  if (!(v > 0 && v < 1)) return std::nullopt;
  const auto chance = [&](std::size_t i) { return lex(Lex::probability_nouns).contains(t[i].text); };
  // "0.4 of smokers", "a 0.7 chance"
  if (t[k + 1].text == "of" || chance(k + 1)) return ShareValue{v, k};
  // "with probability 0.9", "the chance is only 0.1"
  constexpr std::size_t kReach = 3;
  for (std::size_t i = k; i > 0 && k - i < kReach && t[i - 1].kind == TokenKind::Word; --i)
    if (chance(i - 1)) return ShareValue{v, k};
  return std::nullopt;
}

bool ReadingSteps::event_of_the_asked_group() {
  if (!asks_of_the_others_ || notation_asked_) return false;
  const ProcedureOutput* of_event = nullptr;
  const ProcedureOutput* of_complement = nullptr;
  std::optional<std::vector<std::string>> condition;
  // "what share of flagged applicants will actually default?": the verdict the asked sentence tells is the
  // condition of the chance asked, so a result given the other verdict ("P(no condition | negative)") is not it.
  const auto [start, end] = question_span(t_);
  const Verdict told = verdict_told(t_, sentence_start(t_, start), end, true, false);
  for (const ProcedureOutput& out : p_.outputs) {
    const std::optional<WrittenConditional> written = written_conditional(out.meaning);
    if (!written) continue;
    Verdict given = Verdict::Untold;
    for (const std::string& w : written->given)
      if (given == Verdict::Untold) given = verdict_word(w);
    if (told != Verdict::Untold && given != Verdict::Untold && given != told) continue;
    if (condition && written->given != *condition) return false;
    condition = written->given;
    const bool denied = std::any_of(written->event.begin(), written->event.end(),
                                    [](const std::string& w) { return is_negation(w); });
    (denied ? of_complement : of_event) = &out;
  }
  // Given a told verdict, the one result of that verdict's group is asked, written as one minus the event's when
  // no result writes its complement ("1 - PPV"); otherwise both must be written.
  const ProcedureOutput* asked = *asks_of_the_others_ ? of_complement : of_event;
  if (!asked && *asks_of_the_others_ && of_event && told != Verdict::Untold) asked = asked::one_minus(p_, *of_event);
  if (!asked || (told == Verdict::Untold && (!of_event || !of_complement))) return false;
  const auto is_target = [&](const ProcedureOutput* out) { return out && *r_.target == out->symbol; };
  if (r_.target && !is_target(of_event) && !is_target(of_complement)) return false;
  // "The check tripped; what are the chances the bug was NOT the cause?": a result chosen outright by other words
  // that is the other group's event leaves the question read two ways.
  if (r_.target_outright) {
    if (r_.target && *r_.target != asked->symbol) doubt("the question does not name a result this capability gives");
    return false;
  }
  r_.target = asked->symbol;
  r_.target_named = true;
  r_.target_by_default = false;
  r_.target_outright = true;
  return true;
}

void ReadingSteps::group_shares() {
  std::optional<std::size_t> common;
  std::vector<std::pair<std::size_t, ConditionalRole>> conditionals;
  for (std::size_t i = 0; i < p_.inputs.size(); ++i) {
    const ProcedureInput& in = p_.inputs[i];
    if (in.type != "number" || is_assigned(in)) continue;
    if (const std::optional<ConditionalRole> role = conditional_role(in.meaning)) {
      conditionals.emplace_back(i, *role);
    } else if (in.required && states_how_common(in)) {
      if (common) return;
      common = i;
    }
  }
  const auto among = [&](bool denied) {
    return std::any_of(conditionals.begin(), conditionals.end(),
                       [&](const auto& c) { return c.second.condition_denied == denied; });
  };
  if (!among(true) || !among(false)) return;
  std::vector<ToldShare> shares = told_shares(t_, consumed_);
  // "sensitivity 95% and specificity 90%" read for P(B|A) and P(B|not A): a share labelled by the name of another
  // capability's input, which no input of this one is called, is that quantity, told of no group.
  constexpr std::size_t kShortestName = 4;  // input names of a letter or two ("p", "mu") label nothing alone
  const auto called_so_here = [&](const std::string& label) {
    return std::any_of(p_.inputs.begin(), p_.inputs.end(),
                       [&](const ProcedureInput& in) { return words_of(in).contains(label); });
  };
  std::erase_if(shares, [&](const ToldShare& share) {
    if (share.token == 0 || t_[share.token - 1].kind != TokenKind::Word) return false;
    const std::string label = spell_symbol(t_[share.token - 1].text);
    return utf8_length(label) >= kShortestName && index_.symbols.contains(label) && !called_so_here(label);
  });

  // The pair of shares told in parallel whose words tell the condition's group from the others' most plainly.
  struct Roles {
    std::size_t condition, others;
    int signs;
  };
  std::optional<Roles> best;
  bool tie = false;
  for (std::size_t a = 0; a + 1 < shares.size(); ++a) {
    const ToldShare& x = shares[a];
    const ToldShare& y = shares[a + 1];
    // "On rainy days … 80% of the time; on dry days, 35%": groups opened alike may stand in two parts of a sentence.
    const bool told_alike = x.part == y.part || (x.sentence == y.sentence && x.form == GroupForm::Given);
    if (!told_alike || x.form != y.form || (x.group.empty() && !x.others) || (y.group.empty() && !y.others))
      continue;
    // What the other shares' clauses say besides the wholes they are shares of: "0.5% of transactions are
    // fraudulent" says "fraudulent", not "transactions".
    std::vector<std::string> told;
    for (std::size_t c = 0; c < shares.size(); ++c) {
      if (c == a || c == a + 1) continue;
      const ToldShare& other = shares[c];
      const bool whole_named = other.form == GroupForm::Of && !other.group.empty();
      for (const std::string& w : other.clause)
        if (!whole_named || !same_word_stem(w, other.group.front())) told.push_back(w);
    }
    // "detects 92% of leaking units and passes 97% of tight ones", "misses 8% of smugglers and alerts on 4% of
    // travellers": of two shares told with opposite verdicts, a test that tells the groups apart better than chance
    // gives the positive verdict to more of the condition's group than of the others', which makes the shares add
    // up to more than one when the positive verdict is told of the condition's group, less when of the others'.
    const Verdict x_verdict = verdict_told(t_, x.clause_first, x.clause_end, true, false);
    const Verdict y_verdict = verdict_told(t_, y.clause_first, y.clause_end, true, false);
    const bool opposite = x_verdict != y_verdict && x_verdict != Verdict::Untold && y_verdict != Verdict::Untold;
    const double together = x.value + y.value;
    const bool positive_told_of_condition = together > 1;
    const bool x_by_verdicts =
        opposite && together != 1 && (x_verdict == Verdict::Positive) == positive_told_of_condition;
    const bool y_by_verdicts = opposite && together != 1 && !x_by_verdicts;
    int forward = signs_of_roles(x, y, told) + (x_by_verdicts ? 1 : 0);
    int backward = signs_of_roles(y, x, told) + (y_by_verdicts ? 1 : 0);
    // Words said elsewhere in the question may seem to speak for both ways; a group told as the others ("non-recession
    // years", "the rest") settles it.
    if (forward > 0 && backward > 0 && x.others != y.others) (x.others ? forward : backward) = 0;
    if ((forward > 0) == (backward > 0)) continue;
    const Roles roles = forward > 0 ? Roles{a, a + 1, forward} : Roles{a + 1, a, backward};
    if (best && best->signs == roles.signs) tie = true;
    if (!best || roles.signs > best->signs) {
      best = roles;
      tie = false;
    }
  }
  if (!best || tie) return;
  const ToldShare& in_condition = shares[best->condition];
  const ToldShare& in_others = shares[best->others];

  // A verdict not said again ("flags 92% of faulty ones and 4% of good ones") is the one said of the first group;
  // a verb of the share's own that is no verdict ("and calls 90% of good cartons fine") says another one, untold.
  const ToldShare& lead = in_condition.token < in_others.token ? in_condition : in_others;
  const auto verdict_of = [&](const ToldShare& s, const ConditionalRole& role) {
    const bool of_condition = !role.condition_denied;
    const Verdict own = verdict_told(t_, s.clause_first, s.clause_end, of_condition, role.verdict);
    if (own != Verdict::Untold || &s == &lead) return own;
    // "a fair one 15%": the group named before its share is no verb.
    const Token& before = t_[s.token > 0 ? s.token - 1 : 0];
    const bool own_verb = s.token > 0 && before.kind == TokenKind::Word && !is_stop_word(before.text) &&
                          !holds_stem(s.group, before.text) && !lex(Lex::noun_stand_ins).contains(before.text);
    if (own_verb) return Verdict::Untold;
    return verdict_told(t_, lead.clause_first, lead.clause_end, of_condition, role.verdict);
  };
  // "flags 97% of the defective gears and waves through 99% of the good ones. If a gear passes, how sure can I be
  // that it is good?": the chance asked given the other verdict than the event told is no chance of a capability
  // that takes the event's chances and gives chances given the event.
  const bool of_any_event = std::none_of(conditionals.begin(), conditionals.end(),
                                         [](const auto& c) { return c.second.verdict; });
  const Verdict event = verdict_told(t_, lead.clause_first, lead.clause_end, true, false);
  if (of_any_event && event != Verdict::Untold) {
    const auto [asked_from, asked_end] = question_span(t_);
    for (std::size_t k = sentence_start(t_, asked_from); k < asked_end; ++k) {
      const Verdict given = verdict_told(t_, k, k + 1, true, false);
      // "If a gear passes, …" takes the verdict as given, and so does the asked phrase ("of the ones it passes").
      const bool taken_as_given = k >= asked_from || asked::opened_as_given(t_, k, Lex::given_openers);
      if (given != Verdict::Untold && given != event && taken_as_given)
        return doubt("the question takes as given that the told event did not happen, which this capability does "
                     "not take");
    }
  }
  std::vector<std::pair<std::size_t, double>> values;
  std::size_t verdict_values = 0;
  bool told_positive = false, told_negative = false;
  // An event of any kind is the one the first group's share tells, whichever verdict it is ("70% of top performers
  // passed the screen" tells passing); a test's verdict is the one its role names.
  const Verdict told_event = event == Verdict::Untold ? Verdict::Positive : event;
  for (const auto& [i, role] : conditionals) {
    const ToldShare& s = role.condition_denied ? in_others : in_condition;
    Verdict verdict = verdict_of(s, role);
    if (verdict == Verdict::Untold) {
      if (role.verdict) return;
      verdict = told_event;
    }
    const Verdict named = role.verdict ? Verdict::Positive : told_event;
    const bool as_told = (verdict == named) != role.event_denied;
    values.emplace_back(i, as_told ? s.value : share_left(s.value));
    if (role.verdict) ++verdict_values;
    (verdict == Verdict::Positive ? told_positive : told_negative) = true;
  }
  // "flags 90% of cracked tiles and gives a clean result for 96% of sound ones": a story that tells both of a test's
  // verdicts speaks of a test's results; one that tells only what is flagged speaks of one event's chances.
  if (told_positive && told_negative) verdict_values_ = verdict_values;
  for (const auto& [i, value] : values) assign(p_.inputs[i].symbol, InputValue{value});
  for (const ToldShare* told : {&in_condition, &in_others}) {
    consumed_[told->token] = true;
    if (told->whole) consumed_[*told->whole] = true;
  }
  // The share of the whole said of the condition: "About 3% of laptops we ship are faulty", "a condition found
  // in 0.5% of babies".
  std::optional<std::size_t> whole;
  std::vector<std::string> condition_words = in_others.denied;
  for (const std::string& w : in_condition.group)
    if (!holds_stem(in_others.group, w)) condition_words.push_back(w);
  // Two such shares leave the condition's own share untold. When no share's words name the condition ("60% of
  // students do it"), the one share of a whole told besides the pair is the condition's.
  std::vector<std::size_t> naming, besides;
  for (std::size_t c = 0; c < shares.size() && common; ++c) {
    const ToldShare& s = shares[c];
    if (c == best->condition || c == best->others || s.others) continue;
    if (s.form == GroupForm::Of) besides.push_back(c);
    if (holds_any_stem(s.clause, condition_words) || holds_any(s.clause, Lex::tested_condition_words))
      naming.push_back(c);
  }
  if (naming.size() == 1) whole = naming.front();
  if (naming.empty() && besides.size() == 1) whole = besides.front();
  std::vector<std::string> of_condition = own_group_words(in_condition, in_others);
  of_condition.insert(of_condition.end(), in_others.denied.begin(), in_others.denied.end());
  const std::vector<std::string> of_others = own_group_words(in_others, in_condition);
  group_asked_of(of_condition, of_others);
  // When the groups' own words are not said again, the condition is named as the share of the whole told it,
  // by the words after its verb ("About 8% of our modules contain a serious bug … the chance it really has a
  // bug"), and the others by a word of the condition's absence ("how likely it is that the transformer is fine").
  if (!asks_of_the_others_) {
    std::vector<std::string> condition_told = of_condition;
    if (whole)
      for (std::string& w : condition_told_of_the_whole(t_, shares[*whole])) condition_told.push_back(std::move(w));
    std::vector<std::string> others_told = of_others;
    for (const std::string& w : lex(Lex::absence_words).words()) others_told.push_back(w);
    group_asked_of(condition_told, others_told);
  }
  for (const std::string& w : of_condition) told_group_words_.insert(spell_symbol(w));
  for (const std::string& w : of_others) told_group_words_.insert(spell_symbol(w));
  // "6% of divers without the bends": the negation names the others' group, as read.
  r_.negations_read.insert(r_.negations_read.end(), in_others.others_told_by.begin(), in_others.others_told_by.end());
  if (!whole) return;
  assign(p_.inputs[*common].symbol, InputValue{shares[*whole].value});
  consumed_[shares[*whole].token] = true;
  if (shares[*whole].whole) consumed_[*shares[*whole].whole] = true;
  // "40% come from North and 60% from South": the others' share of the whole, told beside it, is what is left.
  constexpr double kRounded = 0.005;
  for (std::size_t c = 0; c < shares.size(); ++c)
    if (c != *whole && c != best->condition && c != best->others && shares[c].part == shares[*whole].part &&
        std::fabs(shares[c].value - share_left(shares[*whole].value)) <= kRounded)
      consumed_[shares[c].token] = true;
}

// "If he is the source the profiles match with probability 1; if not, the random match probability is 0.0001",
// "a DM excess this large has probability 0.2 if the host is star-forming and 0.05 if it isn't": an event's chance
// told with a clause of the condition, and its chance with a clause denying it, are P(B|A) and P(B|not A); the one
// other chance the question tells is how common the condition is.
void ReadingSteps::chances_with_and_without() {
  std::optional<std::size_t> with, without, common;
  for (std::size_t i = 0; i < p_.inputs.size(); ++i) {
    const ProcedureInput& in = p_.inputs[i];
    if (in.type != "number" || is_assigned(in)) continue;
    const std::optional<ConditionalRole> role = conditional_role(in.meaning);
    if (role && (role->verdict || role->event_denied)) return;
    if (role) (role->condition_denied ? without : with) = i;
    else if (in.required && states_how_common(in)) common = i;
  }
  if (!with || !without) return;
  constexpr std::size_t kDenialReach = 3;  // "if not", "if it isn't", "if she isn't"
  const auto chance = [&](std::size_t k) {
    return t_[k].kind == TokenKind::Number && !consumed_[k] &&
           (is_percent(k) || (t_[k].value >= 0 && t_[k].value <= 1));
  };
  const auto ends_part = [&](const Token& t) { return ends_sentence(t) || t.text == "if"; };
  std::optional<std::size_t> granted, denied;
  std::vector<std::size_t> denials;
  for (std::size_t k = 1; k < t_.size(); ++k) {
    if (t_[k].text != "if") continue;
    std::vector<std::size_t> denying;
    for (std::size_t j = k + 1; j < t_.size() && j <= k + kDenialReach && t_[j].kind == TokenKind::Word; ++j)
      if (lex(Lex::other_group_words).contains(without_apostrophes(t_[j].text))) denying.push_back(j);
    // The chance right before the clause is the one it conditions ("0.2 if …"); otherwise the first chance after it,
    // up to the next clause of a condition.
    const std::size_t before = t_[k - 1].raw == "%" && k >= 2 ? k - 2 : k - 1;
    std::optional<std::size_t> told;
    if (chance(before)) told = before;
    for (std::size_t j = k + 1; !told && j < t_.size() && !ends_part(t_[j]); ++j)
      if (chance(j)) told = j;
    if (!told) continue;
    std::optional<std::size_t>& slot = denying.empty() ? granted : denied;
    if (slot) return;
    slot = told;
    denials.insert(denials.end(), denying.begin(), denying.end());
  }
  if (!granted || !denied || *granted == *denied) return;
  // The two are told in one sentence, whose parts a semicolon may part.
  const auto [from, to] = std::minmax(*granted, *denied);
  for (std::size_t k = from; k < to; ++k)
    if (ends_sentence(t_[k]) && t_[k].raw != ";") return;
  std::vector<std::size_t> others;
  for (std::size_t k = 0; k < t_.size(); ++k)
    if (chance(k) && k != *granted && k != *denied) others.push_back(k);
  const auto value_at = [&](std::size_t k) { return is_percent(k) ? t_[k].value / 100 : t_[k].value; };
  assign(p_.inputs[*with].symbol, InputValue{value_at(*granted)});
  assign(p_.inputs[*without].symbol, InputValue{value_at(*denied)});
  consumed_[*granted] = consumed_[*denied] = true;
  r_.negations_read.insert(r_.negations_read.end(), denials.begin(), denials.end());
  if (!common || others.size() != 1) return;
  assign(p_.inputs[*common].symbol, InputValue{value_at(others.front())});
  consumed_[others.front()] = true;
}

}  // namespace qv::reader
