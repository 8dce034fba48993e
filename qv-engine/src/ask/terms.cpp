/*
 * Reads a question as one of the model's formulas: which quantity is asked for, and which stated
 * number goes to which input. read_by_terms gathers what holds for the whole question (numbers,
 * situation tags, asked label, notes), then tries the relations of the leading scored documents
 * against it. A relation is dropped when it has no single target, when a situation it excludes is
 * stated, or when a number finds no input. Missing inputs and unstated requirements stay in the
 * reading as needs and doubts. The notes must be complete before the relations are tried, since
 * each reading copies them into its doubts.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "qv/ask_terms.hpp"
#include "qv/ask_values.hpp"
#include "qv/py_repr.hpp"
#include "qv/result_checks.hpp"

namespace qv {

namespace {

// Counts scored documents, not readings: a document whose key names no relation uses up one of the
// places too.
constexpr std::size_t kMaxTermsDocuments = 40;
constexpr float kMarginRatio = 1.25f;
// A unit that only one input's kind can take places its number even without a matching word.
constexpr float kUniqueDimensionBonus = 1.0f;
// A one-word "sign" or "refine" phrase this long also matches the words it begins ("negative" in
// "negatively").
constexpr std::size_t kPrefixPhraseBytes = 6;

// One number stated in the question.
struct StatedQuantity {
  std::string text;  // as handed to the engine: the number, and its unit after a blank
  std::vector<ContextWord> context;
  // Stays as value-initialised when no unit follows the number.
  Dimension dim;
};

const json::Value* terms_entry(const ModelPack& model, std::string_view key) { return model.terms.find(key); }

// The entries of a "terms" list; nothing for a missing key or another JSON type.
const json::Array& terms_list(const ModelPack& model, std::string_view key) {
  // Returned by reference, so it has to outlive the call.
  static const json::Array kEmpty;
  const json::Value* v = terms_entry(model, key);
  return v && v->is_array() ? v->items() : kEmpty;
}

// The fallback stands in for a missing key and for a member that is not a string.
std::string text_member(const json::Value& object, std::string_view key, std::string fallback = {}) {
  const json::Value* v = object.find(key);
  return v && v->is_string() ? v->as_string() : fallback;
}

// Whether the phrase's words occur as a run of consecutive words; an empty phrase never occurs.
bool occurs_in(const std::vector<std::string>& phrase, const std::vector<std::string>& words) {
  // Without the test for emptiness, std::search would find an empty phrase at the start of the
  // words and report a match.
  if (phrase.empty() || phrase.size() > words.size()) return false;
  return std::search(words.begin(), words.end(), phrase.begin(), phrase.end()) != words.end();
}

bool phrase_occurs(std::string_view phrase, const std::vector<std::string>& words) {
  return occurs_in(name_words(phrase), words);
}

// A long single-word phrase also matches a question word that begins with it.
bool begins_a_word(std::string_view phrase, const std::vector<std::string>& words) {
  // The length is measured in bytes of the phrase's single word: "negative" has 8 and may match by
  // its beginning, while a five-letter word such as "minus" has to occur whole.
  const std::vector<std::string> parts = name_words(phrase);
  if (words.empty() || parts.size() != 1 || parts.front().size() < kPrefixPhraseBytes) return false;
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return w.starts_with(parts.front()); });
}

// A matching entry does not stop the reading. It leaves a note, which read_relation later adds to
// the doubts of each reading it returns.
void note_unread_wording(const ModelPack& model, std::string_view key, bool by_prefix,
                         const std::vector<std::string>& words, std::vector<std::string>& notes) {
  for (const json::Value& entry : terms_list(model, key)) {
    if (!entry.is_string()) continue;
    const std::string& phrase = entry.as_string();
    if (phrase_occurs(phrase, words) || (by_prefix && begins_a_word(phrase, words)))
      notes.push_back("the wording '" + phrase + "' is not read by this reader");
  }
}

// Walks the tokens once, taking each number together with the unit read after it. A list of values
// gives no quantity, only a note.
std::vector<StatedQuantity> stated_quantities(const Tokens& tokens, std::vector<std::string>& notes) {
  std::vector<StatedQuantity> stated;
  std::size_t i = 0;
  while (i < tokens.size()) {
    const Token& t = tokens[i];
    if (t.kind == TokenKind::List) notes.push_back("a list of values");
    // A number right after "^" is an exponent, not a stated quantity.
    if (t.kind != TokenKind::Number || (i > 0 && tokens[i - 1].raw == "^")) {
      ++i;
      continue;
    }
    StatedQuantity q{t.raw, {}, {}};
    std::size_t covered = 0;
    if (auto unit = read_unit_after(tokens, i)) {
      q.text += " " + unit->unit_text;
      q.dim = unit->unit.dim;
      covered = unit->token_count;
    }
    q.context = context_words(tokens, i, covered);
    stated.push_back(std::move(q));
    // Goes on after the number and its unit's tokens: a number at token 4 with a unit of two
    // tokens continues the walk at token 7.
    i += covered + 1;
  }
  return stated;
}

// Tags come from two sources: a "context" phrase that occurs in the words, and a stated number
// whose dimension is that of a kind listed in "kind_tags". The stated quantities must therefore be
// read first.
WordSet situation_tags(const ModelPack& model, const std::vector<std::string>& words,
                       const std::vector<StatedQuantity>& stated) {
  WordSet tags;
  for (const json::Value& entry : terms_list(model, "context")) {
    if (!entry.is_object()) continue;
    if (phrase_occurs(text_member(entry, "phrase"), words)) tags.insert(text_member(entry, "tag"));
  }
  const json::Value* kind_tags = terms_entry(model, "kind_tags");
  if (kind_tags && kind_tags->is_object()) {
    for (const auto& [kind_name, tag] : kind_tags->members()) {
      auto kind = model.kinds.find(kind_name);
      // A plain-number kind would match every number without a unit: it never tags a situation.
      if (kind == model.kinds.end() || is_dimensionless(kind->second.dim)) continue;
      // Dimensions are compared, not kinds, so one number can set the tags of several kinds that
      // share its dimension.
      const bool stated_kind = std::any_of(stated.begin(), stated.end(), [&](const StatedQuantity& q) {
        return same_dimensions(q.dim, kind->second.dim);
      });
      if (stated_kind) tags.insert(tag.is_string() ? tag.as_string() : std::string());
    }
  }
  return tags;
}

// The same asked words in two forms: the ordered list is searched for label names, which need
// consecutive words, and the set is compared with descriptions, where order does not matter.
struct AskedQuantity {
  std::vector<std::string> words;  // the asked words, hyphenated ones split
  WordSet set;                      // their spelled forms without stop words
};

AskedQuantity asked_quantity(const Tokens& tokens) {
  AskedQuantity asked;
  const std::size_t verb = question_span(tokens).first;
  // Put in front of the other words so that a label name beginning with "how" can match as a run.
  if (verb < tokens.size() && tokens[verb].text == "how") asked.words.push_back("how");
  for (const std::string& w : asked_words(tokens)) {
    std::size_t start = 0;
    // Splits at hyphens: "half-life" gives "half" from 0 to 4, then "life" from 5 to 9, and start
    // becomes 10, past the size, which ends the loop. Empty pieces, as from a doubled or leading
    // hyphen, are dropped.
    while (start <= w.size()) {
      std::size_t dash = w.find('-', start);
      if (dash == std::string::npos) dash = w.size();
      if (dash > start) asked.words.push_back(w.substr(start, dash - start));
      start = dash + 1;
    }
  }
  for (const std::string& w : asked.words) {
    std::string spelled = spell_symbol(w);
    if (!is_stop_word(spelled)) asked.set.insert(std::move(spelled));
  }
  return asked;
}

struct Label {
  std::string name, kind, role;
};

// The label whose name is the longest run of the asked words; none when two of that length disagree.
std::optional<Label> asked_label(const ModelPack& model, const std::vector<std::string>& asked) {
  std::vector<Label> labels;
  for (const auto& [name, kind_role] : model.labels) labels.push_back({name, kind_role.first, kind_role.second});
  // Sorted so that the choice among equally long names does not depend on the order in which the
  // model's labels are walked: the first by name wins when kind and role agree.
  std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
    return std::tie(a.name, a.kind, a.role) < std::tie(b.name, b.kind, b.role);
  });
  const Label* best = nullptr;
  std::size_t best_length = 0;
  bool ambiguous = false;
  for (const Label& label : labels) {
    const std::vector<std::string> words = name_words(label.name);
    if (words.size() < best_length || words.empty() || words.size() > asked.size() || !occurs_in(words, asked))
      continue;
    // A longer name replaces a shorter one and clears any disagreement among the shorter: for
    // "kinetic energy", a label of both words beats one named "energy", even if two labels
    // disagreed on "energy".
    if (words.size() > best_length) {
      best = &label;
      best_length = words.size();
      // Equal length is reached only once best is set, because empty names are skipped above and
      // best_length starts at 0.
      ambiguous = false;
    } else if (label.kind != best->kind || label.role != best->role) {
      ambiguous = true;
    }
  }
  if (!best || ambiguous) return std::nullopt;
  return *best;
}

WordSet words_of(std::string_view text) {
  WordSet set;
  set.extend(text_words(text));
  return set;
}

// The relation's quantity the label names; none when no quantity, or no single best-described one, fits.
const RelationSymbol* target_symbol(const Relation& relation, const Label& label, const WordSet& asked) {
  // Each symbol of the label's kind is paired with the number of asked words its description
  // shares. A label of role "plain" accepts a symbol of any role; another role has to be equal.
  std::vector<std::pair<std::size_t, const RelationSymbol*>> fitting;
  for (const RelationSymbol& s : relation.symbols)
    if (s.kind == label.kind && (label.role == "plain" || s.role == label.role))
      fitting.push_back({count_common_words(asked, words_of(s.desc)), &s});
  if (fitting.empty()) return nullptr;
  // A single fitting symbol is taken even if its description shares no word with the question.
  if (fitting.size() == 1) return fitting.front().second;
  std::stable_sort(fitting.begin(), fitting.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Shared-word counts of 2 and 1 pick the first symbol; 2 and 2, or 0 and 0, leave the target
  // undecided, and the relation gives no reading.
  if (fitting[0].first == 0 || fitting[0].first == fitting[1].first) return nullptr;
  return fitting.front().second;
}

// Null for a kind the model does not list; placement_scores then leaves that input's column at
// zero.
const Dimension* kind_dimension(const ModelPack& model, std::string_view kind) {
  auto it = model.kinds.find(std::string(kind));
  return it == model.kinds.end() ? nullptr : &it->second.dim;
}

// Rows: stated quantities; columns: the inputs.
std::vector<std::vector<float>> placement_scores(const ModelPack& model, const CapabilityIndex& index,
                                                 const std::vector<StatedQuantity>& stated,
                                                 const std::vector<const RelationSymbol*>& inputs,
                                                 const std::vector<WordSet>& vocabularies) {
  std::vector<std::vector<float>> scores(stated.size(), std::vector<float>(inputs.size(), 0.0f));
  for (std::size_t s = 0; s < stated.size(); ++s) {
    // Counts the inputs this number could fill by dimension. With one mass and two lengths among
    // the inputs, a number in kilograms gets the bonus for the mass, while one in metres has only
    // its context to tell the lengths apart.
    std::size_t same_dimension = 0;
    for (const RelationSymbol* input : inputs) {
      const Dimension* d = kind_dimension(model, input->kind);
      if (d && same_dimensions(*d, stated[s].dim)) ++same_dimension;
    }
    for (std::size_t j = 0; j < inputs.size(); ++j) {
      const Dimension* d = kind_dimension(model, inputs[j]->kind);
      if (!d || !same_dimensions(*d, stated[s].dim)) continue;
      scores[s][j] = context_score(stated[s].context, vocabularies[j], index.idf);
      if (same_dimension == 1) scores[s][j] += kUniqueDimensionBonus;
    }
  }
  return scores;
}

bool any_tag_stated(const std::vector<std::string>& tags, const WordSet& situation) {
  return std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return situation.contains(t); });
}

// Holds references to locals of read_by_terms, so it must not outlive that call.
struct QuestionTerms {
  const ModelPack& model;
  const CapabilityIndex& index;
  const std::vector<std::string>& words;
  const std::vector<StatedQuantity>& stated;
  const WordSet& situation;
  const AskedQuantity& asked;
  const Label& label;
  const std::vector<std::string>& asked_terms;  // asked words not in the label, sorted
  const std::vector<std::string>& notes;
};

// Tries one relation: finds the target, checks situations, places the stated numbers, fills
// implied values, then lists what is still needed. The score is passed through unchanged.
std::optional<Reading> read_relation(const QuestionTerms& q, const Relation& relation, float score) {
  const RelationSymbol* target = target_symbol(relation, q.label, q.asked.set);
  if (!target) return std::nullopt;
  Reading r;
  r.key = relation.key;
  r.target = target->name;
  for (const std::string& tag : relation.required_symbols)
    if (!q.situation.contains(tag)) r.doubts.push_back("the situation '" + spaced_name(tag) + "' is not stated");
  if (any_tag_stated(relation.excludes, q.situation)) return std::nullopt;

  // Parallel lists: position j in both, and in the score columns and values below, means the same
  // input.
  std::vector<const RelationSymbol*> inputs;
  std::vector<WordSet> vocabularies;
  for (const RelationSymbol& s : relation.symbols) {
    if (s.name == target->name) continue;
    // An input can be recognised by the words of its description and by the names of labels that
    // have its exact kind and role.
    WordSet vocabulary = words_of(s.desc);
    for (const auto& [name, kind_role] : q.model.labels)
      if (kind_role.first == s.kind && kind_role.second == s.role) vocabulary.extend(text_words(name));
    inputs.push_back(&s);
    vocabularies.push_back(std::move(vocabulary));
  }
  const Assignment placed =
      assign_values(placement_scores(q.model, q.index, q.stated, inputs, vocabularies), kMarginRatio);
  // A formula reading places every stated number.
  if (!placed.free_rows.empty()) return std::nullopt;
  // An empty slot means no value was told for that input.
  std::vector<std::optional<std::string>> values(inputs.size());
  for (const auto& [row, column] : placed.pairs) values[column] = q.stated[row].text;

  // Runs after placement so that a stated number is never overwritten by an implied one. Each
  // entry fills at most one input, the first empty one of its kind and role; here "plain" matches
  // only the role "plain", unlike in target_symbol.
  for (const json::Value& entry : terms_list(q.model, "implied")) {
    if (!entry.is_object() || !phrase_occurs(text_member(entry, "phrase"), q.words)) continue;
    const std::string kind = text_member(entry, "kind");
    const std::string role = text_member(entry, "role", "plain");
    const json::Value* value = entry.find("value");
    const double number = value ? json_finite_number(*value).value_or(std::numeric_limits<double>::quiet_NaN())
                                : std::numeric_limits<double>::quiet_NaN();
    for (std::size_t j = 0; j < inputs.size(); ++j) {
      if (inputs[j]->kind != kind || inputs[j]->role != role || values[j]) continue;
      values[j] = float_repr(number) + " " + text_member(entry, "unit");
      break;
    }
  }
  for (std::size_t j = 0; j < inputs.size(); ++j) {
    if (values[j]) continue;
    // A default the engine fills needs no value, unless the question states a situation it does not hold in.
    const auto& d = inputs[j]->default_value;
    if (!d || any_tag_stated(d->unless, q.situation)) r.needs.push_back(inputs[j]->name);
  }
  // Inputs left to a default are not written into the reading.
  for (std::size_t j = 0; j < inputs.size(); ++j)
    if (values[j]) r.inputs.emplace_back(inputs[j]->name, InputValue(*values[j]));

  r.score = score;
  r.doubts.insert(r.doubts.end(), q.notes.begin(), q.notes.end());
  if (!q.asked_terms.empty()) {
    WordSet target_words = words_of(target->desc);
    add_split_spelled(target_words, target->kind);
    add_split_spelled(target_words, target->role);
    // The terms are sorted, so the one doubt raised here is the first unmatched word in that
    // order; the rest are not reported.
    for (const std::string& w : q.asked_terms) {
      if (target_words.contains(w) || is_generic_noun(w)) continue;
      r.doubts.push_back("the asked '" + w + "' is not part of " + target->desc);
      break;
    }
  }
  return r;
}

}  // namespace

// Gives one reading for each relation that fits, in the order of the scored documents. Each
// document's entry must be a valid position in index.entries.
TermsResult read_by_terms(const ModelPack& model, const CapabilityIndex& index, const Tokens& tokens,
                          const std::vector<ScoredDoc>& scored) {
  TermsResult result;
  const std::vector<std::string> words = split_words(tokens);
  note_unread_wording(model, "unsupported", false, words, result.notes);
  note_unread_wording(model, "sign", true, words, result.notes);
  note_unread_wording(model, "refine", true, words, result.notes);
  const std::vector<StatedQuantity> stated = stated_quantities(tokens, result.notes);
  const WordSet situation = situation_tags(model, words, stated);
  for (const json::Value& tag : terms_list(model, "role_default_tags"))
    if (situation.contains(tag.is_string() ? tag.as_string() : std::string()))
      result.notes.push_back("the wording sets which state a stated quantity belongs to");

  const AskedQuantity asked = asked_quantity(tokens);
  const std::optional<Label> label = asked_label(model, asked.words);
  // Without a label no target can be chosen, so the result holds notes and no readings.
  if (!label) {
    result.notes.push_back("the asked quantity is not named");
    return result;
  }
  // Spelled in the same way as the asked set, so that the two can be compared word by word.
  WordSet label_words;
  for (const std::string& w : name_words(label->name)) label_words.insert(spell_symbol(w));
  std::vector<std::string> asked_terms;
  for (const std::string& w : asked.set)
    if (w != "how" && !label_words.contains(w)) asked_terms.push_back(w);
  sort_strings(asked_terms);

  const QuestionTerms q{model, index, words, stated, situation, asked, *label, asked_terms, result.notes};
  for (std::size_t i = 0; i < scored.size() && i < kMaxTermsDocuments; ++i) {
    const Relation* relation = find_by_key(model.relations, index.entries[scored[i].entry].key);
    if (!relation) continue;
    if (auto reading = read_relation(q, *relation, scored[i].score)) result.readings.push_back(std::move(*reading));
  }
  return result;
}

// Keeps the readings whose key names a relation of the model, in their given order.
std::vector<Reading> keep_formula_readings(const ModelPack& model, std::vector<Reading> readings) {
  std::erase_if(readings, [&](const Reading& r) { return find_by_key(model.relations, r.key) == nullptr; });
  return readings;
}

}  // namespace qv
