// The choice among the readings of the candidate road: which complete reading answers the question, which
// readings it cannot be told from (an ambiguous question), and which form to show when none reads it completely.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "ask/reading_steps.hpp"
#include "candidates.hpp"
#include "qv/ask.hpp"
#include "qv/ask_lexicon.hpp"

namespace qv {
namespace {

constexpr std::size_t kMaxAlternatives = 4;
// Two readings whose scores are within this ratio are alike: the words alone do not tell them apart.
constexpr float kAlikeScoreRatio = 1.5f;

void remove_answer(json::Value& result) {
  std::erase_if(result.members(), [](const json::Member& m) { return m.first == "answer"; });
}

std::vector<std::string> keys_of(const std::vector<const Reading*>& readings) {
  std::vector<std::string> keys;
  for (const Reading* r : readings) keys.push_back(r->key);
  return keys;
}

// Among readings that give the asked result alike, a word of one capability's name that the question says and
// the others' names lack ("exponential data" beside a gamma prior) tells which one the question means. It
// decides only between results the question names outright.
std::vector<const Reading*> readings_the_question_names(const ModelPack& model, std::vector<const Reading*> close,
                                                        const WordSet& said) {
  if (close.size() < 2) return close;
  std::vector<WordSet> names;
  for (const Reading* r : close) names.push_back(distinctive_word_set(capability_kind(model, r->key).first));
  std::vector<std::size_t> named(close.size(), 0);
  for (std::size_t i = 0; i < close.size(); ++i)
    for (const std::string& w : names[i]) {
      const bool own = std::none_of(names.begin(), names.end(), [&](const WordSet& other) {
        return &other != &names[i] && other.contains(w);
      });
      if (own && said.contains(w)) ++named[i];
    }
  const std::size_t most = *std::max_element(named.begin(), named.end());
  if (most == 0) return close;
  std::vector<const Reading*> kept;
  for (std::size_t i = 0; i < close.size(); ++i)
    if (named[i] == most) kept.push_back(close[i]);
  const bool outright = std::all_of(kept.begin(), kept.end(), [](const Reading* r) { return r->target_named; });
  return outright ? kept : close;
}

// When nothing reads the question completely, its asker finishes it on a form. Of two capabilities whose
// readings score alike, one that has no place for a word the question says ("the product" to a sum) is about
// another question: the form shown is the best-scoring alike one that mentions every word and takes as many
// of the stated values, when there is one. One that leaves a value unplaced and still needs an input the
// question never states gives way to an alike one that places every value and needs nothing.
const Reading& form_to_show(const std::vector<Reading>& readings) {
  const Reading& best = readings.front();
  const auto alike = [&](const Reading& r) { return r.score > 0.0f && best.score < kAlikeScoreRatio * r.score; };
  if (!best.mentions_a_foreign_word) {
    if (best.needs.empty() || best.unread == 0) return best;
    const auto takes_all = std::find_if(readings.begin(), readings.end(), [&](const Reading& r) {
      return alike(r) && r.needs.empty() && r.unread == 0;
    });
    return takes_all == readings.end() ? best : *takes_all;
  }
  const auto fitting = std::find_if(readings.begin(), readings.end(), [&](const Reading& r) {
    return alike(r) && !r.mentions_a_foreign_word && r.unread <= best.unread;
  });
  return fitting == readings.end() ? best : *fitting;
}

}  // namespace

std::optional<std::vector<std::string>> target_head_words(const ModelPack& model, const Reading& reading) {
  const Procedure* p = find_by_key(model.procedures, reading.key);
  if (!p || p->outputs.empty() || !reading.target) return std::nullopt;
  for (const ProcedureOutput& out : p->outputs) {
    if (out.symbol != *reading.target) continue;
    Tokens tokens = tokenize_question(out.meaning);
    std::vector<std::string> words = phrase_words(tokens, 0, tokens.size()).head;
    for (std::string& w : words) w = spell_symbol(w);
    return words;
  }
  return std::nullopt;
}

// How plainly a reading's target is what the question asks: named by its own words, symbol or notation
// first, then the result its capability exists to give. "What is the posterior mean?" names the posterior mean
// of a conjugate update, its headline result, and of a MAP estimate, which gives it beside the mode.
int how_plainly_asked(const ModelPack& model, const Reading& r) {
  if (!names_its_target(r)) return 0;
  const Procedure* p = find_by_key(model.procedures, r.key);
  const bool primary = p && r.target && *r.target == p->primary;
  return 1 + (r.target_named ? 2 : 0) + (primary ? 1 : 0);
}

// "Beta(2, 5) prior, 14 successes in 40: the 90% credible interval": a capability that takes the prior and the
// counts as told reads the question more plainly than one that takes the posterior worked out from them. So
// does one that takes the two values of "P = V·I" as told beside one that also takes the powers it implies.
std::vector<const Reading*> readings_of_the_values_as_told(std::vector<const Reading*> readings) {
  const auto not_as_told = [](const Reading* r) { return !r->worked_out.empty() || !r->implied.empty(); };
  if (std::all_of(readings.begin(), readings.end(), not_as_told)) return readings;
  std::erase_if(readings, not_as_told);
  return readings;
}

std::vector<const Reading*> plainest_readings(const ModelPack& model, std::vector<const Reading*> readings) {
  int plainest = 0;
  for (const Reading* r : readings) plainest = std::max(plainest, how_plainly_asked(model, *r));
  std::erase_if(readings, [&](const Reading* r) { return how_plainly_asked(model, *r) < plainest; });
  return readings;
}

std::vector<const Reading*> competing_readings(const ModelPack& model, const Reading& first,
                                               const std::vector<const Reading*>& rest) {
  std::vector<const Reading*> out;
  for (const Reading* x : rest) {
    const bool within_double = x->score + x->score >= first.score;
    if (1.2f * x->score >= first.score) {
      out.push_back(x);
    } else if (x->target_outright && !names_its_target(first)) {
      // "Which machine is now the most likely culprit?": a reading that finds the asked result competes with one
      // that gives its main result only because the question names none of its own.
      if (within_double) out.push_back(x);
    } else if (x->target && first.target && *x->target == *first.target) {
      if (within_double) out.push_back(x);
    } else if (auto wx = target_head_words(model, *x)) {
      auto wc = target_head_words(model, first);
      if (wc && *wc == *wx && within_double) out.push_back(x);
    }
  }
  return out;
}

namespace reader {

void sort_readings(std::vector<Reading>& readings) {
  std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
    return a.score != b.score ? a.score > b.score : a.key < b.key;
  });
}

// A capability that only its name tells from a rival is doubted while the rival could be what the question
// means. A rival whose own reading of the question leaves a required input empty, or finds no result the question
// asks or misses the operation it is named after ("the question does not say how its values are combined") where
// this capability finds the asked result, reads another question: the doubt passes to the next rival, or goes.
void set_aside_unfit_rivals(const ModelPack& model, const CapabilityIndex& index, const Tokens& tokens,
                            std::vector<Reading>& readings) {
  struct RivalReading {
    bool fills_inputs, says_its_operation, finds_result;
    std::optional<std::string> side_result;  // a result found that is not the rival's main one
  };
  const auto fit_of = [&](const Reading& r) {
    const Procedure* p = find_by_key(model.procedures, r.key);
    const bool side = names_its_target(r) && p && *r.target != p->primary;
    return RivalReading{r.needs.empty(), !r.operation_unsaid, names_its_target(r),
                        side ? r.target : std::nullopt};
  };
  std::unordered_map<std::string, RivalReading> rivals;
  const auto rival_reading = [&](const std::string& key) {
    if (auto known = rivals.find(key); known != rivals.end()) return known->second;
    RivalReading found{true, true, true};
    const auto read = std::find_if(readings.begin(), readings.end(), [&](const Reading& r) { return r.key == key; });
    if (read != readings.end()) {
      found = fit_of(*read);
    } else if (const Procedure* rival = find_by_key(model.procedures, key)) {
      found = fit_of(read_against_capability(model, index, *rival, tokens));
    }
    return rivals[key] = found;
  };
  for (Reading& r : readings) {
    // Reading a rival costs as much as reading the question: it is done only where the rival's doubt is the
    // one thing that keeps a reading from its answer.
    if (r.rival_doubts.empty() || !r.needs.empty() || r.unread != 0 || r.doubts.size() != 1) continue;
    const auto shown = std::find(r.doubts.begin(), r.doubts.end(), r.rival_doubts.front().second);
    if (shown == r.doubts.end()) continue;
    // "On average, what monthly rate should I expect now?": a rival that gives the asked result only beside its own
    // main one (a MAP estimate's posterior mean) reads the question less plainly than the capability whose main
    // result it is.
    const Procedure* own = find_by_key(model.procedures, r.key);
    const bool main_result = r.target && own && *r.target == own->primary;
    const auto fitting = std::find_if(r.rival_doubts.begin(), r.rival_doubts.end(), [&](const auto& rival) {
      const RivalReading read = rival_reading(rival.first);
      if (main_result && read.side_result == r.target) return false;
      return read.fills_inputs && ((read.finds_result && read.says_its_operation) || !names_its_target(r));
    });
    if (fitting == r.rival_doubts.end()) r.doubts.erase(shown);
    else *shown = fitting->second;
  }
  // "the chance that letter B's screening uptake is higher" of two beta posteriors: a word of the question naming
  // another capability ("Morris screening") is the question's own word for its story when none of the capabilities
  // it names can fill its inputs from the question and find a result it asks for ("pin the power down" beside
  // "how many simulation runs").
  for (Reading& r : readings) {
    if (r.foreign_word_names.empty() || !r.needs.empty() || r.unread != 0 || r.doubts.size() != 1 ||
        r.doubts.front() != r.foreign_doubt)
      continue;
    const auto named_reads_it = [&](const std::string& key) {
      const RivalReading read = rival_reading(key);
      return key != r.key && read.fills_inputs && read.finds_result;
    };
    if (std::none_of(r.foreign_word_names.begin(), r.foreign_word_names.end(), named_reads_it)) r.doubts.clear();
  }
}

json::Value choose(const ModelPack& model, const std::vector<Reading>& readings,
                   const std::vector<ScoredDoc>& scored, const CapabilityIndex& index,
                   const std::vector<std::string>& notes, const WordSet& said) {
  if (readings.empty()) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < scored.size() && i < kMaxAlternatives; ++i)
      keys.push_back(index.entries[scored[i].entry].key);
    // The wording the formula reader could not read is the reason nothing read the question.
    const std::string reasons = notes.empty() ? std::string() : " (" + join(notes, "; ") + ")";
    json::Value result = ask_failure("OUT_OF_SCOPE", "No capability of this model reads this question" + reasons +
                                                         ". Search the capabilities, or use a documented example.");
    return set_entry(result, "alternatives", alternatives_list(model, keys));
  }
  const Reading& best = readings.front();
  auto complete = std::find_if(readings.begin(), readings.end(), is_complete);
  if (complete == readings.end()) {
    const Reading& shown = form_to_show(readings);
    std::vector<std::string> keys;
    for (auto it = readings.begin(); it != readings.end() && keys.size() < kMaxAlternatives; ++it)
      if (it->key != shown.key) keys.push_back(it->key);
    return answer_reading(model, shown, "reader", alternatives_list(model, keys));
  }
  std::vector<const Reading*> rest;
  for (auto it = complete + 1; it != readings.end(); ++it)
    if (is_complete(*it)) rest.push_back(&*it);
  // Among the complete readings that score alike, the question means those that give what it asks most
  // plainly.
  std::vector<const Reading*> close = competing_readings(model, *complete, rest);
  // Readings that name no result are told apart by nothing but their scores: alike, they are all what the
  // question may mean.
  if (!names_its_target(*complete))
    for (const Reading* r : rest)
      if (!names_its_target(*r) && kAlikeScoreRatio * r->score >= complete->score &&
          std::find(close.begin(), close.end(), r) == close.end())
        close.push_back(r);
  close.insert(close.begin(), &*complete);
  close = readings_of_the_values_as_told(std::move(close));
  close = plainest_readings(model, std::move(close));
  close = readings_the_question_names(model, std::move(close), said);
  const Reading& c = *close.front();
  const std::vector<const Reading*> rivals(close.begin() + 1, close.end());
  if (!rivals.empty()) {
    json::Value result = answer_reading(model, c, "reader", alternatives_list(model, keys_of(rivals)));
    std::vector<std::string> all{c.key};
    for (const std::string& k : keys_of(rivals)) all.push_back(k);
    set_entry(result, "outcome", json::Value::string("AMBIGUOUS"));
    remove_answer(result);
    return set_entry(result, "message",
                     json::Value::string("This question can be read by several capabilities (" + join(all, ", ") +
                                         "): choose one."));
  }
  // A better-scoring reading that finds no asked result among its own and leaves a stated value unplaced or a
  // required input empty, that leaves both with a doubt besides, that leaves several stated values unplaced beside a
  // complete reading without doubts, that takes inputs the question says are unknown ("no idea how likely each
  // scenario is"), or that cannot read the function the question writes ("y = x1 - x2" of a product of powers), is
  // about another question than the complete one, which places every value and gives the asked result.
  // So is one that finds no result asked, or whose one doubt is that its result is of a kind the question does not
  // say, where the complete one gives the result the question asks outright ("which supplier most likely made it?")
  // or gives its result with no doubt at all ("given it arrived damaged, the probability for each centre?"),
  // and one named after an operation the question never says ("the product") beside a complete one that is not.
  // One that gives the same result from a posterior worked out of the prior and counts told reads them less plainly
  // than one that takes them as told. One whose only doubt is that it takes values told as seen for what is still
  // to come reads another question than a complete one without doubts.
  const bool best_works_out_what_c_takes = !best.worked_out.empty() && c.worked_out.empty() && best.target &&
                                           c.target && *best.target == *c.target;
  const bool best_misses_the_result = !best.target || (best.doubts.size() == 1 && best.target_unsaid);
  // "With a Beta(2, 2) prior and 4 failures in 30 runs, the single most probable failure rate?": one that lacks only
  // the counts of what is still to come, in a question that speaks of nothing to come, with every value placed,
  // asks another question than the complete one that names the result asked.
  const Procedure* best_procedure = find_by_key(model.procedures, best.key);
  const auto of_what_is_to_come = [&](const std::string& symbol) {
    const ProcedureInput* in = best_procedure ? reader::find_input(*best_procedure, symbol) : nullptr;
    if (!in) return false;
    const std::vector<std::string> meaning = text_words(in->meaning);
    return std::any_of(meaning.begin(), meaning.end(), reader::says_what_is_to_come);
  };
  const bool best_lacks_what_the_question_never_tells =
      !best.needs.empty() && best.unread == 0 && best.doubts.empty() && c.target_named && c.target_outright &&
      std::all_of(best.needs.begin(), best.needs.end(), of_what_is_to_come) &&
      std::none_of(said.begin(), said.end(), reader::says_what_is_to_come);
  const bool best_reads_another = (!names_its_target(best) && (best.unread > 0 || !best.needs.empty())) ||
                                  (!best.needs.empty() && best.unread > 0 && !best.doubts.empty()) ||
                                  best.inputs_said_unknown ||
                                  best.function_unread ||
                                  (best_misses_the_result && (c.target_outright || (c.target && c.doubts.empty()))) ||
                                  (best.unread >= 2 && c.unread == 0 && c.doubts.empty()) ||
                                  (best.operation_unsaid && !c.operation_unsaid) || best_works_out_what_c_takes ||
                                  best_lacks_what_the_question_never_tells ||
                                  (best.seen_read_as_to_come && best.doubts.size() == 1 && c.doubts.empty());
  // "… we model that with exponential utility. What's the certainty equivalent?": a better-scoring reading that
  // names the result asked and only lacks an input is the question's own when the question says the family its
  // capability's name has alone ("exponential") and none of the family the complete one's name has alone ("log");
  // the complete one answers another question, and the asker finishes this one on its form.
  const WordSet best_name = distinctive_word_set(capability_kind(model, best.key).first);
  const WordSet c_name = distinctive_word_set(capability_kind(model, c.key).first);
  const auto families_alone = [](const WordSet& own, const WordSet& other) {
    std::vector<std::string> families;
    for (const std::string& w : own)
      if (!other.contains(w) && lex(Lex::family_words).contains(w)) families.push_back(w);
    return families;
  };
  const std::vector<std::string> best_families = families_alone(best_name, c_name);
  const std::vector<std::string> c_families = families_alone(c_name, best_name);
  const auto is_said = [&](const std::string& w) { return said.contains(w); };
  const bool best_named_over_c = best.target_named && best.unread == 0 && best.doubts.empty() && !best.needs.empty() &&
                                 std::any_of(best_families.begin(), best_families.end(), is_said) &&
                                 !c_families.empty() && std::none_of(c_families.begin(), c_families.end(), is_said);
  if (best.key != c.key && best_named_over_c)
    return answer_reading(model, best, "reader", alternatives_list(model, {c.key}));
  if (best.key == c.key || best.score < kAlikeScoreRatio * c.score || best_reads_another)
    return answer_reading(model, c, "reader", json::Value::array());
  json::Value result = answer_reading(model, best, "reader", alternatives_list(model, {c.key}));
  set_entry(result, "outcome", json::Value::string("AMBIGUOUS"));
  remove_answer(result);
  return set_entry(result, "message",
                   json::Value::string("This could be " + capability_kind(model, best.key).first + " or " +
                                       capability_kind(model, c.key).first + ": choose one."));
}

}  // namespace reader
}  // namespace qv
