// Choices, the question's own words, assembling the inputs, and the asked result.
#include "ask/asked_output.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

constexpr std::string_view kNoOperationSaid = "the question does not say which operation's result it asks for";
constexpr std::string_view kNoMeasureOfDifference =
    "the question does not say how the difference it asks about is measured";

void ReadingSteps::choices() {
  std::vector<std::string> words = without_articles(split_words(t_));
  // "e^x" writes the exponential as "exp(x)" does.
  for (const FormulaToken& f : formula_tokens(t_, false))
    if (f.key == "exp" && f.token.text == "e") words.push_back("exp");
  for (const ProcedureInput* in : unset_inputs(Family::Choice)) {
    std::vector<const std::string*> found;
    for (const std::string& choice : in->choices) {
      const auto written = [&](const std::vector<std::string>& phrase) {
        if (phrase.empty()) return false;
        const auto at = std::search(words.begin(), words.end(), phrase.begin(), phrase.end());
        if (at == words.end()) return false;
        // "the hyperbolic sine", "the inverse tangent": another function than the one named.
        if (at != words.begin() && makes_another_function(*(at - 1)))
          doubt("the question names another function than " + choice);
        return true;
      };
      const std::vector<std::vector<std::string>> phrases = choice_phrases(choice);
      if (std::any_of(phrases.begin(), phrases.end(), written)) found.push_back(&choice);
    }
    // "2 e^x", "e^-x", "e to the x squared": the exponential with more around it is another function.
    if (found.size() == 1 && *found.front() == "exp" && exponential_stands_alone(t_) == false)
      doubt("the question names another function than exp");
    if (found.size() == 1) {
      assign(in->symbol, InputValue{*found.front()});
      chosen_.push_back(in);
      for (const std::vector<std::string>& phrase : choice_phrases(*found.front()))
        for (const std::string& w : phrase) chosen_words_.insert(spell_symbol(w));
    }
    else if (found.size() > 1) doubt("several values of " + in->symbol + " are written");
  }
}

void ReadingSteps::question_words() {
  q_.extend(split_words(t_));
  for (const std::string& w : q_) spelled_q_.insert(spell_symbol(w));
  said_ = q_;
  for (const std::string& w : spelled_q_) said_.insert(w);
  // "sd" is said as "standard deviation" (and the other way round), "ev" as "expected value".
  std::vector<std::string> spelled_out;
  for (const std::string& w : said_)
    if (const auto spelled = words_of_short_form(w))
      spelled_out.insert(spelled_out.end(), spelled->begin(), spelled->end());
  said_.extend(spelled_out);
  // "standard deviation" says "sd", "Var g(X)" says "variance" as "Var(Y)" does, and a "central" interval leaves
  // equal tails: it says "equal-tailed".
  for (Lex alike : {Lex::words_said_alike, Lex::equal_tailed_words})
    for (const auto& [phrase, word] : lex(alike).pairs())
      if (says_every_word(said_, phrase)) said_.insert(word);
  // "Var(λ | y)" says "variance", "P(H1 | data)" says "probability".
  said_.extend(written_quantities(t_));
  // "Hurwicz scores": a choice named by its value says which input it is a value of ("criterion").
  for (const ProcedureInput* in : chosen_) said_.extend(symbol_parts(in->symbol));
  for (std::size_t i = 0; i + 1 < t_.size(); ++i)
    if (t_[i].kind == TokenKind::Word && (t_[i + 1].raw == "=" || t_[i + 1].raw == "~"))
      assigned_words_.insert(spell_symbol(without_apostrophes(t_[i].text)));
  for (std::size_t k = 0; k < t_.size(); ++k)
    if (const std::optional<std::string> noun = operation_of_named(t_, k)) operations_signed_.insert(*noun);
  // An acronym whose letters begin the words of one of the capability's texts ("HDI", "ESS", "NIG") says
  // those words.
  std::vector<std::string> texts{p_.name, p_.topic};
  for (const ProcedureOutput& out : p_.outputs) texts.push_back(out.meaning);
  for (const ProcedureInput& in : p_.inputs) texts.push_back(in.meaning);
  // "89% hdi": an acronym typed in small letters, a short word whose letters begin the words of the text.
  const auto small_acronym = [&](const Token& t) {
    constexpr std::size_t kShortest = 3, kLongest = 4;
    const std::size_t n = utf8_length(t.raw);
    return t.kind == TokenKind::Word && n >= kShortest && n <= kLongest && in_small_latin_letters(t.raw) &&
           !is_stop_word(t.text);
  };
  for (const Token& t : t_) {
    if (!is_acronym(t) && !small_acronym(t)) continue;
    for (const std::string& text : texts) {
      std::optional<std::vector<std::string>> run = initials_run(t.text, text);
      if (!run) continue;
      spelled_acronyms_.insert(t.text);
      for (std::string& w : *run) said_.insert(std::move(w));
      break;
    }
  }
  thr_ = static_cast<float>(std::log(static_cast<double>(static_cast<float>(index_.entries.size()) / 15.0f + 1.0f)));
}

float ReadingSteps::idf_or(const std::string& w, float missing) const {
  auto it = index_.idf.find(w);
  return it == index_.idf.end() ? missing : it->second;
}

// "Prior Beta(2, 2), posterior Beta(30, 14): KL(posterior ‖ prior)?": a divergence written the other way round
// from the order the distributions are told in, which numbered them, takes them in its own order, when the
// capability's result states none.
void ReadingSteps::distributions_in_the_divergences_order() {
  if (asked::divergence_between_untold_names(t_))
    return doubt("the question does not say which distribution each side of the divergence is");
  if (!asked::divergence_turned_round(p_, t_)) return;
  for (const ProcedureInput& first : p_.inputs) {
    if (!first.symbol.ends_with('1')) continue;
    const std::string second = first.symbol.substr(0, first.symbol.size() - 1) + "2";
    const auto a = assigned_.find(first.symbol), b = assigned_.find(second);
    if (a != assigned_.end() && b != assigned_.end()) std::swap(a->second, b->second);
  }
}

// "Hurwicz optimism coefficient alpha (Hurwicz only)": an input the capability takes only with one choice is needed
// once the question makes that choice.
bool ReadingSteps::needed_by_the_choice(const ProcedureInput& in) const {
  const Tokens meaning = tokenize_question(in.meaning);
  for (std::size_t k = 1; k + 2 < meaning.size(); ++k) {
    if (meaning[k - 1].raw != "(" || meaning[k + 1].text != "only" || meaning[k + 2].raw != ")") continue;
    for (const auto& [symbol, value] : r_.inputs) {
      const std::string* chosen = std::get_if<std::string>(&value);
      if (chosen && python_lower(*chosen) == meaning[k].text) return true;
    }
  }
  return false;
}

void ReadingSteps::assemble() {
  for (const ProcedureInput& in : p_.inputs) {
    if (auto it = assigned_.find(in.symbol); it != assigned_.end()) {
      table_orientation(in);
      table_shape(in, it->second);
      money_on_a_quantity_of_another_kind(in, it->second);
      r_.inputs.emplace_back(in.symbol, std::move(it->second));
      assigned_.erase(it);
    } else if (in.required || needed_by_the_choice(in)) {
      r_.needs.push_back(in.symbol);
    } else if (in.type != "choice") {
      // An optional input the question names without a value takes its default, which the answer shows. The words
      // it shares with the capability's name ("model" of "prior model probabilities" in "Posterior model
      // probabilities ...") speak of the capability, and the words of its default ("default equal") say what is
      // used when it is not given.
      std::size_t default_at = std::string::npos;
      for (const std::string& w : lex(Lex::default_marks).words())
        default_at = std::min(default_at, in.meaning.find(w));
      const std::string meaning = in.meaning.substr(0, default_at);
      const WordSet name = distinctive_word_set(p_.name);
      for (const std::string& w : text_words(meaning)) {
        if (is_generic_noun(w) || !q_.contains(w) || !index_.idf.contains(w) || idf_or(w, 0.0f) < thr_) continue;
        if (name.contains(w)) continue;
        r_.defaults.push_back(in.symbol);
        break;
      }
    }
  }
}

const ProcedureOutput* ReadingSteps::target_output() const {
  if (!r_.target) return nullptr;
  for (const ProcedureOutput& out : p_.outputs)
    if (out.symbol == *r_.target) return &out;
  return nullptr;
}

// "the probability that at least 5 of them sign up" of a capability that gives "P(more than j)": the same
// probability, of a count one less.
void ReadingSteps::count_of_the_asked_bound() {
  const ProcedureOutput* out = target_output();
  if (!out) return;
  const std::optional<std::string> symbol = asked::count_moved_by_the_bound(p_, t_, *out);
  if (!symbol) return;
  for (auto& [name, value] : r_.inputs) {
    if (name != *symbol) continue;
    if (std::int64_t* count = std::get_if<std::int64_t>(&value); count && *count > 0) --*count;
    else if (double* x = std::get_if<double>(&value); x && *x >= 1) *x -= 1;
  }
}

// "treat / do not treat (if p given)": a result given only with an optional input ("p", the probability) is
// asked of a question that must state that input.
void ReadingSteps::optional_input_the_result_needs() {
  const ProcedureOutput* out = target_output();
  if (!out) return;
  const Tokens& meaning = meaning_tokens(*out);
  for (std::size_t k = 0; k + 2 < meaning.size(); ++k) {
    if (meaning[k].text != "if" || meaning[k + 2].text != "given" || meaning[k + 1].kind != TokenKind::Word) continue;
    const std::string& named = meaning[k + 1].text;
    for (const ProcedureInput& in : p_.inputs) {
      const bool stated = std::any_of(r_.inputs.begin(), r_.inputs.end(),
                                      [&](const auto& input) { return input.first == in.symbol; });
      if (!in.required && !stated && python_lower(in.symbol).starts_with(named)) r_.needs.push_back(in.symbol);
    }
  }
}

// A question that asks for no result of its own is answered with the capability's primary one, or with that
// result's twin of the operation the question writes ("the uncertainty of c = n/V").
void ReadingSteps::take_the_primary_result() {
  r_.target = p_.primary;
  r_.target_by_default = true;
  // "How strongly does the sample back the vendor's 1% over the alternative?": a main result that is a Bayes factor
  // for the other hypothesis gives way to the one for the hypothesis the question favours.
  const ProcedureOutput* main = asked::primary_of(p_);
  if (main && asked::is_bayes_factor(*main)) {
    std::vector<const ProcedureOutput*> factors;
    for (const ProcedureOutput& out : p_.outputs) factors.push_back(&out);
    if (const ProcedureOutput* favouring = asked::output_favouring(factors, t_)) r_.target = favouring->symbol;
  }
  const std::optional<const ProcedureOutput*> twin = asked::output_for_division_written(p_, t_, asked::primary_of(p_));
  if (twin && *twin) r_.target = (*twin)->symbol;
}

void ReadingSteps::asked_quantity() {
  // "u(y)/y = ?": the uncertainty over the quantity it is of asks for the relative uncertainty.
  if (!notation_asked_)
    for (std::size_t i = 1; i < t_.size(); ++i)
      if (t_[i].raw == "/" && relative_to_itself(i))
        for (const ProcedureOutput& out : p_.outputs)
          if (holds_any(text_words(out.meaning), Lex::relative_words)) notation_asked_ = out.symbol;
  if (!notation_asked_) notation_asked_ = probability_of_a_named_result();
  if (!notation_asked_) notation_asked_ = update_of_the_stated_prior();
  if (notation_asks_another_result_) return doubt("the question does not name a result this capability gives");
  // An output asked in probability notation is named exactly: no word of the asked phrase needs checking. A
  // logarithm written before the notation ("log P(counts | α)") asks for the result that is its logarithm.
  if (notation_asked_) {
    r_.target = notation_asked_;
    r_.target_named = true;
    r_.target_outright = true;
    const std::optional<const ProcedureOutput*> logarithm = asked::output_for_logarithm(p_, t_, target_output());
    if (logarithm && *logarithm) r_.target = (*logarithm)->symbol;
    const ProcedureOutput* written = target_output();
    if (const ProcedureOutput* extreme = asked::extreme_of_written_call(p_, t_, written)) r_.target = extreme->symbol;
    // "P(M | y) of the winning model": a list written in notation and asked of the chosen item is the value said of
    // that item.
    else if (const ProcedureOutput* of_the_choice = asked::said_of_the_choice_named_after(p_, t_, {written}))
      r_.target = of_the_choice->symbol;
    return;
  }
  const AskedOutput asked = find_asked_output(p_, t_);
  r_.target = asked.symbol;
  r_.target_outright = asked.named_outright;
  r_.target_named = asked.named_by_its_words;
  if (!r_.target_outright) asked_by_slot();
  if (event_of_the_asked_group()) return;
  if (const std::optional<std::string> factor = r_.target ? std::nullopt : factor_favouring_the_value_told()) {
    // "How strongly do the data favour 5% over 2%?" asks for a strength on no scale ("by how much" asks for the
    // factor): a capability that gives the factor's logarithm as well may be asked either.
    const auto its_logarithm = [&](const ProcedureOutput& out) {
      const std::vector<std::string> parts = symbol_parts(out.symbol);
      return out.symbol != *factor && out.symbol.ends_with(*factor) &&
             std::any_of(parts.begin(), parts.end(), [](const std::string& w) { return is_logarithm(w); });
    };
    const auto [asked_from, asked_end] = question_span(t_);
    const bool strength = std::any_of(t_.begin() + static_cast<std::ptrdiff_t>(asked_from),
                                      t_.begin() + static_cast<std::ptrdiff_t>(asked_end),
                                      [](const Token& t) { return lex(Lex::strength_words).contains(t.text); });
    if (strength && std::any_of(p_.outputs.begin(), p_.outputs.end(), its_logarithm))
      return doubt("the question does not say whether it asks for the Bayes factor or its logarithm");
    r_.target = factor;
    r_.target_outright = true;
    return;
  }
  if (!r_.target && asked.not_given) {
    doubt("the question does not name a result this capability gives");
    return;
  }
  // A question that names no result asks for what the capability exists to give.
  if (!r_.target) {
    // "number of ways to arrange 8 books on a shelf": a question that says no word of the capability's own, beyond
    // small and generic ones, asks nothing of it, though a value fits its input.
    const auto own_word = [&](const std::string& w) { return !is_generic_noun(w) && !is_stop_word(w) && mentions(w); };
    if (std::none_of(spelled_q_.begin(), spelled_q_.end(), own_word))
      return doubt("the question says nothing this capability speaks of");
    if (const std::optional<std::string> why = why_no_default_result()) return doubt(*why);
    return take_the_primary_result();
  }
  const ProcedureOutput* out = target_output();
  // "Use a control variate to estimate E[Y]": a result read by the asked word alone, of a kind the question does
  // not say ("plain Monte Carlo mean"), gives way to the main result when the question says the word that heads
  // the main result's meaning ("control-variate estimate"): the asked mean is the one it estimates.
  const auto main_estimates_the_asked = [&] {
    const ProcedureOutput* main = asked::primary_of(p_);
    const std::optional<std::string> main_head = main ? last_head_word(main->meaning) : std::nullopt;
    const std::vector<std::string> asked_head = asked::expanded_asked_words(t_);
    // The main result's head is a word said besides the asked one ("estimate"), not a letter of its formula.
    if (main == out || !main_head || utf8_length(*main_head) < 3 || asked_head.empty() ||
        *main_head == asked_head.back())
      return false;
    const std::vector<std::string> main_words = text_words(main->meaning);
    if (std::find(main_words.begin(), main_words.end(), asked_head.back()) == main_words.end()) return false;
    const auto [start, end] = question_span(t_);
    for (std::size_t k = start; k < end; ++k)
      if (spell_symbol(t_[k].text) == *main_head) return true;
    return false;
  };
  // "95% equal-tailed limits of Beta(24, 76)?", "90% credible bounds": the plural of the head of the main result's
  // meaning or of one of its everyday names, which heads another result's too (the lower and upper limits), asks for
  // them all, which the answer shows with the main one.
  const auto asks_all_of_a_kind = [&] {
    const std::vector<std::string> asked_head = asked_words(t_);
    const ProcedureOutput* main = asked::primary_of(p_);
    if (asked_head.empty() || !main || !asked_head.back().ends_with('s')) return false;
    const std::string said = asked_head.back().substr(0, asked_head.back().size() - 1);
    const std::string kind = spell_symbol(said);
    // The head of a meaning, or the last word of an everyday name ("lower bound").
    const auto of_the_kind = [&](const ProcedureOutput* o) {
      const auto ends_in_it = [&](const std::string& name) {
        return name.ends_with(said) && (name.size() == said.size() || name[name.size() - said.size() - 1] == ' ');
      };
      return last_head_word(o->meaning) == kind || std::any_of(o->words.begin(), o->words.end(), ends_in_it);
    };
    if (!of_the_kind(main)) return false;
    // "the posterior median, and the limits?" asks for another result besides.
    const std::vector<const ProcedureOutput*> mentioned = other_outputs_mentioned(p_, t_);
    if (!std::all_of(mentioned.begin(), mentioned.end(), of_the_kind)) return false;
    return std::any_of(p_.outputs.begin(), p_.outputs.end(),
                       [&](const ProcedureOutput& other) { return &other != main && of_the_kind(&other); });
  };
  const auto unsaid_kind = [&](const std::string& unsaid) {
    if (main_estimates_the_asked() || asks_all_of_a_kind()) {
      r_.target = p_.primary;
      r_.target_by_default = true;
      return;
    }
    r_.target_unsaid = true;
    doubt("the result is the " + quoted(unsaid) + " one, which the question does not say");
  };
  // "The quotient of 8.0 by 2.0: its uncertainty?": the question names another result's operation.
  if (out && !r_.target_named)
    if (const std::optional<std::string> unsaid = operation_another_result_names(*out)) {
      if (const ProcedureOutput* said = same_result_of_said_operation(*out)) {
        r_.target = said->symbol;
        return;
      }
      return unsaid_kind(*unsaid);
    }
  // "… u(rho)?": nor is a result chosen by a word the results of several operations share.
  if (out && !r_.target_named && says_no_operation_of_several()) return doubt(std::string(kNoOperationSaid));
  if (!out || asked.named_outright) return;
  // "halton point": an asked word that is the output's own one-word symbol names it as its meaning would.
  const std::vector<std::string> asked_head = asked_words(t_);
  const std::string own = spell_symbol(python_lower(out->symbol));
  if (std::any_of(asked_head.begin(), asked_head.end(), [&](const std::string& w) { return spell_symbol(w) == own; }))
    return;
  // "Prior Beta(2, 2), 9 heads in 12 flips, posterior?": the capability named, and none of its results, is asked
  // for what it exists to give.
  // "… how different are they?" read as the capability's name says nothing of its measure either.
  if (out->symbol == p_.primary && !r_.target_named) {
    const std::optional<std::string> why = why_no_default_result();
    if (!why) return take_the_primary_result();
    if (*why == kNoMeasureOfDifference) return doubt(*why);
  }
  Tokens meaning = tokenize_question(with_short_forms_spelled(out->meaning));
  // A word of the capability's name is said of every result it gives ("posterior" of the mode of a
  // posterior's approximation).
  WordSet known = said_;
  if (!asks_another_quantity(*out)) known.extend(text_words(p_.name));
  // What a stated prior becomes once the data are in is its posterior: "prior" says "posterior" too, and a
  // "pre-test" probability says "post-test".
  // The asked phrase itself saying "prior" asks for the prior quantity.
  const PhraseWords asked_phrase_words = asked_phrase(t_);
  const auto asked_says = [&](std::string_view w) {
    for (const std::vector<std::string>* part : {&asked_phrase_words.head, &asked_phrase_words.tail})
      for (const std::string& a : *part)
        for (const std::string& piece : split_spelled(a))
          if (piece == w) return true;
    return false;
  };
  for (const auto& [before, after] : lex(Lex::updated_names).pairs())
    if (said_.contains(before) && !asked_says(before) && !asks_another_quantity(*out)) known.insert(after);
  // "E[σ² | data]": a quantity written as given what was seen is the posterior's.
  for (std::size_t k = 0; k < t_.size(); ++k)
    if (t_[k].raw == "|" && inside_call(k)) {
      known.extend(lex(Lex::posterior_words).words());
      break;
    }
  // A logarithm is the natural one unless a base is written, and "ln" says "log" as well.
  const auto& log_names = lex(Lex::log_names).pairs();
  const auto log_said = [&](const auto& name) { return said_.contains(name.first); };
  if (std::any_of(log_names.begin(), log_names.end(), log_said))
    for (const auto& [log, kind] : log_names) {
      known.insert(log);
      known.insert(kind);
    }
  const std::vector<std::string> heads = phrase_words(meaning, 0, meaning.size()).head;
  // "sqrt(3)": a function written into the meaning is notation, not a word a question would say.
  for (std::size_t k = 0; k + 1 < meaning.size(); ++k)
    if (meaning[k].kind == TokenKind::Word && meaning[k + 1].raw == "(" && !meaning[k + 1].space_before)
      known.insert(spell_symbol(meaning[k].text));
  for (const std::string& head : heads) {
    // "prime bases used": a participle after the noun says how the result came about, not which one it is.
    if (heads.size() > 1 && &head == &heads.back() && head.ends_with("ed")) continue;
    // A symbol written into the meaning ("nodes x_i") is notation, not a word a question would say.
    if (head.find_first_of("_0123456789") != std::string::npos) continue;
    std::vector<std::string> parts;
    for (std::string_view rest = head;;) {
      std::size_t at = rest.find('-');
      parts.push_back(spell_symbol(rest.substr(0, at)));
      if (at == std::string_view::npos) break;
      rest.remove_prefix(at + 1);
    }
    std::size_t next = 0;
    if (auto w = first_distinctive_word(parts, next, known)) return unsaid_kind(*w);
  }
  const std::vector<std::string>& prior = lex(Lex::prior_words).words();
  if (std::any_of(prior.begin(), prior.end(), asked_says) && asks_for_a_prior_it_updates(*out))
    doubt("the asked 'prior' quantity comes before the posterior this capability works with");
}

// "density: m = 45.3 ± 0.2 g, V = 16.8 ± 0.3 cm3 … u(rho)?": of a capability whose results are of several operations
// (a product's and a quotient's), the question says none, in words or signs.
bool ReadingSteps::says_no_operation_of_several() const {
  const LexTable& kin = lex(Lex::operation_kin);
  std::vector<const std::vector<std::string>*> operations;
  for (const ProcedureOutput& out : p_.outputs)
    for (const std::string& w : symbol_parts(out.symbol))
      if (const std::vector<std::string>* group = kin.group_of(w);
          group && std::find(operations.begin(), operations.end(), group) == operations.end())
        operations.push_back(group);
  if (operations.size() < 2) return false;
  // "the area", "the density": a quantity that is a product or a quotient says its operation, as "u(AB)" does.
  for (std::size_t k = 0; k < t_.size(); ++k) {
    const Token& t = t_[k];
    const std::optional<std::string_view> sign = lex(Lex::sign_operations).value_of(t.raw);
    const std::vector<std::string>* said = kin.group_of(sign ? *sign : std::string_view(t.text));
    const bool quantity = lex(Lex::product_words).contains(t.text) || lex(Lex::division_words).contains(t.text);
    if (quantity || letters_side_by_side(k) || x_between_operands(k) ||
        (said && std::find(operations.begin(), operations.end(), said) != operations.end()))
      return false;
  }
  return true;
}

// Why a question that singles out none of the capability's results is not asked for its primary one: it asks with a
// word of some result that is no word of this capability's name, and then this capability does not give it; it
// speaks of another result of this one; or the primary result states an order of two things that the question does
// not. None when the primary result is what it asks for ("Posterior?", "work out the A/B test").
std::optional<std::string> ReadingSteps::why_no_default_result() const {
  // "One capacitor just failed. What's the chance it came from each supplier?": a value asked for each item is no
  // main result that is a single value.
  // "… $800,000 or $1,200,000, each with probability one half": "each" before what every item is told with
  // states the items' values, and asks for none.
  const auto [asked_from, asked_end] = question_span(t_);
  const auto says_each = [&](std::size_t k) {
    return lex(Lex::every_item_words).contains(t_[k].text) && !(k + 1 < t_.size() && t_[k + 1].text == "with");
  };
  const ProcedureOutput* main = asked::primary_of(p_);
  // "What does a result from this test tell me about whether the person is infected?", "How much can we trust it?": a
  // question that tells no verdict of the test leaves open which verdict's result is meant, where the main one is a
  // verdict's.
  const auto verdict_at = [&](const Token& t) {
    return lex(Lex::test_results).contains(t.text) || lex(Lex::positive_verdict_words).contains(t.text) ||
           lex(Lex::negative_verdict_words).contains(t.text);
  };
  const Tokens main_meaning = main ? tokenize_question(main->meaning) : Tokens{};
  const auto asked_begin = t_.begin() + static_cast<std::ptrdiff_t>(asked_from);
  const auto asked_stop = t_.begin() + static_cast<std::ptrdiff_t>(asked_end);
  // "catches 90% of bots", "comes back positive for 96% of smokers", "90% of the sick test positive" tell how the
  // test behaves, not the verdict it gave this time ("she tested positive on a test with 90% sensitivity").
  constexpr std::size_t kRateReach = 3;
  const auto tells_a_rate = [&](std::size_t k) {
    for (std::size_t j = k + 1; j < t_.size() && j <= k + kRateReach && !ends_sentence(t_[j]); ++j)
      if (t_[j].kind == TokenKind::Number) return true;
    for (std::size_t j = k; j-- > 0 && !ends_sentence(t_[j]) && t_[j].raw != ",";)
      if (t_[j].raw == "%" || (t_[j].kind == TokenKind::Number && t_[j].value < 1.0)) return true;
    return false;
  };
  const auto verdict_said = [&](std::size_t k) {
    return verdict_at(t_[k]) && ((k >= asked_from && k < asked_end) || !tells_a_rate(k));
  };
  bool verdict_told = false;
  for (std::size_t k = 0; k < t_.size() && !verdict_told; ++k) verdict_told = verdict_said(k);
  if (std::any_of(main_meaning.begin(), main_meaning.end(), verdict_at) && !verdict_told)
    return "the question does not say which verdict of the test it asks about";
  bool each_asked = false;
  for (std::size_t k = asked_from; k < asked_end && !each_asked; ++k) each_asked = says_each(k);
  if (main && !asked::is_list_output(*main) && each_asked)
    return "the question asks for a value of each item, which this capability's main result is not";
  if (says_no_operation_of_several()) return std::string(kNoOperationSaid);
  // "How different are the two lots?", "a single number for how different they are. What is it?": how far apart
  // two things are is measured many ways, and a question that names no result picks none of them.
  const auto unlike = [](const Token& t) { return lex(Lex::unlikeness_words).contains(t.text); };
  bool how_unlike = std::any_of(asked_begin, asked_stop, unlike);
  for (std::size_t k = 0; k + 1 < t_.size() && !how_unlike; ++k) how_unlike = t_[k].text == "how" && unlike(t_[k + 1]);
  if (how_unlike) return std::string(kNoMeasureOfDifference);
  // "How strongly does the data back 'nothing changed' over 'it changed'?", "the factor in favour of no change",
  // "how strongly do the pulls back the supplier's claim?": a question of how the data weigh one side against the
  // other asks for a Bayes factor, which a capability that gives none does not answer by its main result.
  const auto weighs_sides = [&](std::size_t k) {
    if (!lex(Lex::favour_verbs).contains(t_[k].text)) return false;
    for (std::size_t j = k + 1; j < t_.size() && !ends_sentence(t_[j]); ++j)
      if (is_comparing(t_[j].text)) return true;
    for (std::size_t j = k; j-- > sentence_start(t_, k);)
      if (lex(Lex::favour_factor_nouns).contains(t_[j].text) ||
          (t_[j].text == "how" && lex(Lex::strength_words).contains(t_[j + 1].text)))
        return true;
    return false;
  };
  const auto factor = [](const ProcedureOutput& out) { return asked::is_bayes_factor(out); };
  if (std::none_of(p_.outputs.begin(), p_.outputs.end(), factor))
    for (std::size_t k = sentence_start(t_, asked_from); k < t_.size(); ++k)
      if (weighs_sides(k))
        return "the question asks how strongly the data favour one side, which this capability does not give";
  // "On average, what do we now think the miss rate is?" asks for a mean, which a main result that is none is not.
  const auto says_a_mean = [](const std::string& w) {
    return lex(Lex::mean_nouns).contains(w) || lex(Lex::expectation_words).contains(w);
  };
  const std::vector<std::string> main_words = main ? text_words(main->meaning) : std::vector<std::string>{};
  if (mean_said_before(t_, asked_from) && std::none_of(main_words.begin(), main_words.end(), says_a_mean))
    return "the question asks for a mean, which this capability's main result is not";
  // "I put 15% on him bluffing … What's the chance he's bluffing now?" of a capability that takes a chance and
  // gives none: the chance asked, in a sentence that states no value ("turn a chance of 40% into odds" does), is no
  // result of it.
  const auto says_a_chance = [](const std::string& text) { return holds_any(text_words(text), Lex::chance_nouns); };
  const PhraseWords asked_phrase_words = asked_phrase(t_);
  const bool asked_with_a_value = std::any_of(asked_begin, asked_stop, [](const Token& t) {
    return t.kind == TokenKind::Number || t.kind == TokenKind::List;
  });
  const bool gives_a_chance = std::any_of(p_.outputs.begin(), p_.outputs.end(), [&](const ProcedureOutput& out) {
    return says_a_chance(out.meaning) || std::any_of(out.words.begin(), out.words.end(), says_a_chance);
  });
  const bool takes_a_chance = std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
    return says_a_chance(in.meaning) || std::any_of(in.words.begin(), in.words.end(), says_a_chance);
  });
  if (!asked_with_a_value && holds_any(asked_phrase_words.head, Lex::chance_nouns) && takes_a_chance &&
      !gives_a_chance)
    return "the question asks for a chance, which this capability takes and does not give";
  // The words of the name after "from" say what the capability takes ("Posterior model probabilities from log
  // evidences"), not what it gives.
  const WordSet name = distinctive_word_set(p_.name.substr(0, p_.name.find(" from ")));
  std::vector<WordSet> results;
  for (const ProcedureOutput& out : p_.outputs) {
    results.emplace_back();
    results.back().extend(text_words(out.meaning));
    results.back().extend(symbol_parts(out.symbol));
    for (const std::string& phrase : out.words) results.back().extend(text_words(phrase));
  }
  // A word of the name that all of its results say, or none, names the capability as a whole ("posterior" of a
  // conjugate posterior, "interval" of an interval); one that some say names those results.
  const auto names_the_whole = [&](const std::string& s) {
    const auto says = [&](const WordSet& r) { return r.contains(s); };
    return name.contains(s) && (std::all_of(results.begin(), results.end(), says) ||
                                std::none_of(results.begin(), results.end(), says));
  };
  // "halton index 7 dim 4", "k = 3": a word the question gives a value wherever it says it names a stated input,
  // not a result ("log evidences -4.1 …: what is the evidence?" asks for one).
  WordSet stated;
  WordSet said_without_value;
  for (std::size_t i = 0; i < t_.size(); ++i) {
    if (t_[i].kind != TokenKind::Word) continue;
    const Token* next = i + 1 < t_.size() ? &t_[i + 1] : nullptr;
    // "a mean of 0.25" gives its value after "of".
    const bool of_value = next && next->text == "of" && i + 2 < t_.size() && t_[i + 2].kind == TokenKind::Number;
    const bool with_value =
        next && (next->kind == TokenKind::Number || next->raw == "=" || next->raw == "~" || of_value);
    (with_value ? stated : said_without_value).insert(spell_symbol(without_apostrophes(t_[i].text)));
  }
  for (const std::string& w : said_without_value) stated.erase(w);
  // A word of the name that only the primary result says ("halton" of "halton point") asks for the result it is
  // answered with.
  const auto only_the_primary_says = [&](const std::string& s) {
    if (!name.contains(s)) return false;
    for (std::size_t k = 0; k < p_.outputs.size(); ++k)
      if (results[k].contains(s) != (p_.outputs[k].symbol == p_.primary)) return false;
    return true;
  };
  // "the overall defect rate" of a law of total probability: an everyday name of the primary result ("overall
  // rate") said whole in the asked phrase, with the question's words between, asks for it when no other result
  // says the asked word.
  WordSet asked_words_said;
  for (const std::vector<std::string>* part : {&asked_phrase_words.head, &asked_phrase_words.tail})
    for (const std::string& w : *part) asked_words_said.insert(spell_symbol(w));
  // "what fraction of all lots fail": the asked phrase says "overall" as "all" does.
  for (const auto& [phrase, word] : lex(Lex::words_said_alike).pairs())
    if (says_every_word(asked_words_said, phrase)) asked_words_said.insert(word);
  const auto named_whole = [&](const std::string& s) {
    for (const ProcedureOutput& out : p_.outputs)
      if (out.symbol == p_.primary)
        for (const std::string& phrase : out.words) {
          const std::vector<std::string> words = text_words(phrase);
          const auto said = [&](const std::string& w) { return is_stop_word(w) || asked_words_said.contains(w); };
          if (words.size() >= 2 && std::find(words.begin(), words.end(), s) != words.end() &&
              std::all_of(words.begin(), words.end(), said))
            return true;
        }
    return false;
  };
  // "monte carlo runs needed", "the defect rate of the mixed stock": a word of the primary result's everyday names
  // that no other result says asks for it, unless it is a noun any probability may be named by ("probability").
  const auto in_the_primary_names = [&](const std::string& s) {
    if (lex(Lex::chance_nouns).contains(s)) return false;
    for (const ProcedureOutput& out : p_.outputs)
      if (out.symbol == p_.primary)
        for (const std::string& phrase : out.words) {
          const std::vector<std::string> words = text_words(phrase);
          if (std::find(words.begin(), words.end(), s) != words.end()) return true;
        }
    return false;
  };
  const auto said_by_the_primary_alone = [&](const std::string& s) {
    if (!named_whole(s) && !in_the_primary_names(s)) return false;
    for (std::size_t k = 0; k < p_.outputs.size(); ++k)
      if (p_.outputs[k].symbol != p_.primary && results[k].contains(s)) return false;
    return true;
  };
  // "both directions": words that ask for every result at once name none of them, when the results say what tells
  // them apart ("the other direction").
  WordSet every_result;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    const std::size_t n = phrase_at(t_, k, Lex::every_result_phrases);
    bool tells_results_apart = false;
    for (std::size_t j = k; j < k + n; ++j)
      for (const WordSet& r : results)
        tells_results_apart = tells_results_apart || r.contains(spell_symbol(t_[j].text));
    for (std::size_t j = k; j < k + n && tells_results_apart; ++j) every_result.insert(spell_symbol(t_[j].text));
  }
  // "the posterior distribution of θ": a noun for the whole said with a word of the name names the capability.
  const auto said_of_the_name = [&](const std::string& s) {
    if (!lex(Lex::whole_result_nouns).contains(s)) return false;
    const std::vector<std::string>& head = asked_phrase_words.head;
    return std::any_of(head.begin(), head.end(), [&](const std::string& w) { return name.contains(spell_symbol(w)); });
  };
  // "What beta prior fits …": two words or more of the name said in its order name the capability, though one of
  // them ("beta") is also the name of a result.
  WordSet said_as_the_name;
  const std::vector<std::string> name_words = text_words(p_.name);
  const std::vector<std::string>& head_words = asked_phrase_words.head;
  for (std::size_t i = 0; i < head_words.size(); ++i)
    for (std::size_t j = 0; j < name_words.size(); ++j) {
      std::size_t run = 0;
      while (i + run < head_words.size() && j + run < name_words.size() &&
             spell_symbol(head_words[i + run]) == name_words[j + run])
        ++run;
      for (std::size_t k = i; run >= 2 && k < i + run; ++k) said_as_the_name.insert(spell_symbol(head_words[k]));
    }
  // "credible interval …, 80% level": a word of an input the question gives, written right after the value it
  // labels, and of no result, names what is given.
  const auto names_a_given_input = [&](const std::string& s) {
    bool after_a_value = false;
    for (std::size_t k = 1; k < t_.size(); ++k)
      after_a_value = after_a_value || (spell_symbol(t_[k].text) == s &&
                                        (t_[k - 1].kind == TokenKind::Number || t_[k - 1].raw == "%"));
    if (!after_a_value) return false;
    bool given = false;
    for (std::size_t j = 0; j < p_.inputs.size(); ++j)
      given = given || ((*input_words_)[j].contains(s) &&
                        std::any_of(r_.inputs.begin(), r_.inputs.end(),
                                    [&](const auto& v) { return v.first == p_.inputs[j].symbol; }));
    const auto says = [&](const WordSet& r) { return r.contains(s); };
    return given && std::none_of(results.begin(), results.end(), says);
  };
  // "Which beta curve fits?", "which beta shape parameters match?": a distribution's name before the noun of what it
  // is, or of its parameters, names the whole distribution.
  const std::vector<std::string>& said_head = asked_phrase_words.head;
  const auto names_a_whole_distribution = [&](const std::string& s) {
    for (std::size_t k = 0; k < said_head.size(); ++k) {
      const std::size_t n = asked::whole_distribution_words(said_head, k);
      for (std::size_t j = k; j < k + n; ++j)
        if (spell_symbol(said_head[j]) == s) return true;
    }
    return false;
  };
  const auto names_a_result = [&](const std::string& w) {
    const std::string s = spell_symbol(w);
    if (every_result.contains(s) || said_of_the_name(s) || said_as_the_name.contains(s) || names_a_given_input(s) ||
        names_a_whole_distribution(s))
      return false;
    // "HDI" of a highest-density interval names the capability as a whole.
    if (is_stop_word(s) || is_generic_noun(s) || names_the_whole(s) || stated.contains(s) || only_the_primary_says(s) ||
        said_by_the_primary_alone(s) || initials_run(s, p_.name))
      return false;
    // "What's the probability now …?": a word of when the asked value stands names no result.
    if (lex(Lex::now_words).contains(s)) return false;
    // "glacier_depth", "p_hat": a written symbol names a quantity of its own.
    const bool symbol = w.find_first_of("_0123456789") != std::string::npos;
    return symbol || lex(Lex::result_nouns).contains(s) || index_.output_words.contains(s);
  };
  // "u(y) = ?": every quantity the question writes as a call is the one its main result is.
  const std::vector<std::string> written = written_quantities(t_);
  const std::string main_quantity = spell_symbol(python_lower(p_.primary));
  const auto is_main = [&](const std::string& w) { return w == main_quantity; };
  if (!written.empty() && std::all_of(written.begin(), written.end(), is_main)) return std::nullopt;
  const std::vector<std::string>& head = asked_phrase_words.head;
  // "whats the estimate of the rate": the head of the name asked without the word that says its kind ("MAP").
  const std::optional<std::string> name_head = last_head_word(p_.name);
  const auto is_name_head = [&](const std::string& w) { return spell_symbol(w) == name_head; };
  if (name_head && std::any_of(head.begin(), head.end(), is_name_head) && !asked::says_the_kind_of_head(p_.name, t_))
    return "the question does not say which " + *name_head + " it asks for";
  // "the KL divergence between them" says neither order of results that differ only in theirs.
  const bool says_an_order = std::any_of(t_.begin(), t_.end(), [](const Token& t) {
    return lex(Lex::order_words).contains(t.text) || lex(Lex::order_words).contains(t.raw);
  });
  const bool twin = has_twin_in_another_order(p_, p_.primary);
  const bool order_unsaid =
      every_result.empty() && (has_mirror(p_, p_.primary) ||
                               (twin && (!says_an_order || asked::divergence_order_unplaced(t_))));
  // "likelihood ratio?" names the positive and the negative one alike.
  if (std::any_of(head.begin(), head.end(), names_a_result) || order_unsaid ||
      twin_of_the_opposite_case_unsaid(p_, t_))
    return "the question does not name a result this capability gives";
  // "Posterior Var(θ_i) for each i?": a quantity written as a call names a result as its word would, unless the
  // main result is named so too ("Q ± u(Q)").
  const auto named_by_another = [&](const std::string& w) {
    for (std::size_t k = 0; k < p_.outputs.size(); ++k)
      if (p_.outputs[k].symbol == p_.primary && results[k].contains(w)) return false;
    return names_a_result(w);
  };
  if (std::any_of(written.begin(), written.end(), named_by_another))
    return "the question does not name a result this capability gives";
  // Only the asked part of the question counts, without the values its notation states ("Beta(2, 2)" says no
  // "beta" result), the words it states a value with ("dimension 3") or those it sets aside ("rather than the
  // first-order one").
  const auto [start, end] = question_span(t_);
  Tokens asked;
  for (std::size_t k = start; k < end; ++k)
    if (!notation_tokens_[k] && !(k + 1 < t_.size() && t_[k + 1].kind == TokenKind::Number) &&
        !set_aside_by_a_contrast(t_, k))
      asked.push_back(t_[k]);
  if (const std::vector<const ProcedureOutput*> other = other_outputs_mentioned(p_, asked);
      !other.empty() && every_result.empty())
    return "the question speaks of the " + other.front()->symbol + " result without asking for it plainly";
  // "The nurses keep asking what fraction of positive screens are false alarms. What should I tell them?": a
  // sentence before the asked one that states no value and says a word only other results' names say asks
  // for one of them in words the reader does not take as the asked phrase.
  const std::size_t primary = static_cast<std::size_t>(
      std::find_if(p_.outputs.begin(), p_.outputs.end(), [&](const auto& out) { return out.symbol == p_.primary; }) -
      p_.outputs.begin());
  const auto names_another_result = [&](const std::string& w) {
    const std::string s = spell_symbol(w);
    if (is_stop_word(s) || is_generic_noun(s) || utf8_length(s) < 3 || names_the_whole(s)) return false;
    if (primary < results.size() && results[primary].contains(s)) return false;
    return std::any_of(results.begin(), results.end(), [&](const WordSet& r) { return r.contains(s); });
  };
  bool states_a_value = false, speaks_of_another = false;
  for (std::size_t k = 0; k < start; ++k) {
    const Token& tok = t_[k];
    if (tok.kind == TokenKind::Symbol && (tok.raw == "." || tok.raw == "?" || tok.raw == "!")) {
      if (speaks_of_another && !states_a_value)
        return "the question speaks of another result without asking for it plainly";
      states_a_value = speaks_of_another = false;
      continue;
    }
    states_a_value = states_a_value || tok.kind == TokenKind::Number || tok.kind == TokenKind::List;
    if (tok.kind != TokenKind::Word) continue;
    for (const std::string& part : kept_parts(tok.text))
      speaks_of_another = speaks_of_another || names_another_result(part);
  }
  return std::nullopt;
}

}  // namespace qv::reader
