// Building the capability index and keeping it per model.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "ask/asked_output.hpp"
#include "ask/reading_steps.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_index.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

// Turns a model's relations and procedures into one searchable index and shares finished indexes
// between callers. The build makes the entries first, then word rarities and a sorted vocabulary
// from them, then tables that lead from words, symbols and input signatures to procedure keys.
// Postings come last, because they number the vocabulary in its final order. The cached path
// hashes the model, looks for a record with the same address and hash under a mutex, and builds
// only when none matches. This bound caps the records held.
constexpr std::size_t kMaxCachedIndexes = 64;

// Bytes gather into 64-bit words, low byte first; each full word is mixed in with one round, and
// the end adds three more. The result depends on the order of the calls as well as on their data.
class SipHash13 {
 public:
  void bytes(std::string_view data) {
    for (char c : data) byte(static_cast<unsigned char>(c));
  }
  // The closing 0xFF, a byte that valid UTF-8 does not contain, marks where a string ends. Without
  // it "ab" then "c" would hash like "a" then "bc".
  void text(std::string_view s) {
    bytes(s);
    byte(0xFF);
  }
  // Shifting the bytes out low end first gives the same hash whatever the byte order of the
  // machine.
  void count(std::uint64_t n) {
    for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(n >> (8 * i)));
  }
  // Mixes the leftover bytes into the state, so it is called once, after the last input.
  std::uint64_t finish() {
    // At most seven bytes are pending here, which leaves the top byte free for the length modulo
    // 256. After 10 bytes the top byte is 10 and the two leftover bytes sit at the bottom.
    std::uint64_t last = (length_ << 56) | pending_;
    compress(last);
    v2_ ^= 0xFF;
    for (int i = 0; i < 3; ++i) round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

 private:
  // `b` must lie between 1 and 63: a shift by 64 is undefined.
  static std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }
  void round() {
    v0_ += v1_; v1_ = rotl(v1_, 13); v1_ ^= v0_; v0_ = rotl(v0_, 32);
    v2_ += v3_; v3_ = rotl(v3_, 16); v3_ ^= v2_;
    v0_ += v3_; v3_ = rotl(v3_, 21); v3_ ^= v0_;
    v2_ += v1_; v1_ = rotl(v1_, 17); v1_ ^= v2_; v2_ = rotl(v2_, 32);
  }
  void compress(std::uint64_t m) {
    v3_ ^= m;
    round();
    v0_ ^= m;
  }
  void byte(unsigned char b) {
    // The byte's place follows from the running length: the tenth byte has length_ 9, so it is
    // shifted by 8. This relies on pending_ being cleared after each full word.
    pending_ |= static_cast<std::uint64_t>(b) << (8 * (length_ % 8));
    ++length_;
    if (length_ % 8 == 0) {
      compress(pending_);
      pending_ = 0;
    }
  }

  // Zero keys: the constants alone.
  std::uint64_t v0_ = 0x736f6d6570736575ULL, v1_ = 0x646f72616e646f6dULL;
  std::uint64_t v2_ = 0x6c7967656e657261ULL, v3_ = 0x7465646279746573ULL;
  std::uint64_t pending_ = 0, length_ = 0;
};

std::string underscores_to_spaces(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// All the texts share one word set, so a word repeated among them counts once for the field.
void add_weighted_words(std::vector<WeightedWords>& fields, float weight, const std::vector<std::string>& texts) {
  WeightedWords field{weight, {}};
  for (const std::string& text : texts)
    for (std::string& w : text_words(text)) field.words.insert(std::move(w));
  fields.push_back(std::move(field));
}

// The weights fall from the name (4.0) to the assumptions (0.7). A word found in several fields is
// later scored by its highest weight alone.
IndexEntry relation_entry(const Relation& r) {
  // The fallback "formulas" only fills this slot. The weighted field below is made from the family
  // itself, so an empty family adds no searchable words.
  IndexEntry e{r.key, r.name, r.family.empty() ? "formulas" : underscores_to_spaces(r.family), {}, {}, {}, r.equation,
               "formula"};
  std::vector<std::string> symbol_texts;
  for (const RelationSymbol& s : r.symbols) symbol_texts.push_back(s.desc + " " + underscores_to_spaces(s.kind));
  add_weighted_words(e.fields, 4.0f, {r.name});
  add_weighted_words(e.fields, 3.5f, {underscores_to_spaces(r.key)});
  add_weighted_words(e.fields, 2.0f, {underscores_to_spaces(r.family)});
  add_weighted_words(e.fields, 1.5f, symbol_texts);
  add_weighted_words(e.fields, 1.0f, r.examples);
  add_weighted_words(e.fields, 0.7f, r.assumptions);
  e.questions = r.examples;
  e.questions.push_back(r.equation);
  return e;
}

IndexEntry procedure_entry(const Procedure& p) {
  IndexEntry e{p.key, p.name, p.topic.empty() ? "other" : underscores_to_spaces(p.topic), {}, {}, {}, p.method,
               "procedure"};
  std::vector<std::string> meanings;
  for (const ProcedureInput& in : p.inputs) meanings.push_back(in.meaning);
  for (const ProcedureOutput& out : p.outputs) meanings.push_back(out.meaning);
  // This list feeds the field of weight 1.0 before the method text is appended to the entry's
  // questions, so the method's words enter the fields at 0.7 only.
  std::vector<std::string> questions = p.templates;
  questions.insert(questions.end(), p.questions.begin(), p.questions.end());
  add_weighted_words(e.fields, 4.0f, {p.name});
  add_weighted_words(e.fields, 3.5f, {underscores_to_spaces(p.key)});
  add_weighted_words(e.fields, 3.0f, p.keywords);
  add_weighted_words(e.fields, 2.0f, {underscores_to_spaces(p.topic)});
  add_weighted_words(e.fields, 1.5f, meanings);
  add_weighted_words(e.fields, 1.0f, questions);
  add_weighted_words(e.fields, 0.7f, {p.method});
  e.questions = std::move(questions);
  e.questions.push_back(p.method);
  return e;
}

// Appends to the index, so it runs once, after the entries are complete and the vocabulary is
// sorted.
void add_postings(CapabilityIndex& index) {
  for (IndexEntry& e : index.entries) {
    for (const std::string& q : e.questions) {
      // One word set is pushed per question, so question_words[i] belongs to questions[i].
      WordSet words;
      for (std::string& w : text_words(q)) words.insert(std::move(w));
      e.question_words.push_back(std::move(words));
    }
  }
  for (std::uint32_t d = 0; d < index.entries.size(); ++d) {
    // Keeps one weight per word and entry: a word in both the name (4.0) and an example (1.0)
    // gives a single posting of 4.0.
    std::unordered_map<std::string, float> best;
    for (const WeightedWords& f : index.entries[d].fields)
      for (const std::string& w : f.words) best[w] = std::max(best[w], f.weight);
    // Entries are visited in rising order, so each word's postings are sorted by entry number.
    for (auto& [w, weight] : best) index.postings[w].push_back(Posting{d, weight});
  }
  for (const std::string& term : index.vocabulary) {
    std::u32string chars;
    // utf8_next moves `pos` forward itself, which is why the loop has no step.
    for (std::size_t pos = 0; pos < term.size();) chars += utf8_next(term, pos);
    // Terms longer than kComparedTermChars share the last bucket, which bounds the number of
    // buckets.
    const std::size_t length = std::min<std::size_t>(chars.size(), kComparedTermChars);
    if (index.terms_by_length.size() <= length) index.terms_by_length.resize(length + 1);
    // The number is taken before the characters are pushed, so it is the term's position in
    // vocabulary, vocabulary_letters and vocabulary_chars alike. The three must grow in step.
    index.terms_by_length[length].push_back(static_cast<std::uint32_t>(index.vocabulary_chars.size()));
    index.vocabulary_letters.push_back(letters_held(chars));
    index.vocabulary_chars.push_back(std::move(chars));
  }
}

// The model is not owned; its address is only compared. The fingerprint tells apart different
// models that occupy the same address at different times.
struct CacheRecord {
  const ModelPack* model;
  std::uint64_t fingerprint;
  std::shared_ptr<const CapabilityIndex> index;
};

std::mutex& cache_mutex() {
  static std::mutex m;
  return m;
}
// Read and changed only while cache_mutex is held.
std::vector<CacheRecord>& cache_records() {
  static std::vector<CacheRecord> records;
  return records;
}

// Lists `key` under `phrase`, once.
void list_under(PhraseKeys& table, const std::vector<std::string>& phrase, const std::string& key) {
  auto at = std::find_if(table.begin(), table.end(), [&](const auto& known) { return known.first == phrase; });
  // A new phrase goes at the end, so the table keeps the order in which phrases were first seen.
  if (at == table.end()) at = table.insert(at, {phrase, {}});
  if (std::find(at->second.begin(), at->second.end(), key) == at->second.end()) at->second.push_back(key);
}

}  // namespace

// Reads keys, names and counts rather than every text, since it runs on each lookup, cached or
// not.
std::uint64_t model_fingerprint(const ModelPack& model) {
  SipHash13 h;
  h.text(model.model);
  h.text(model.version);
  h.count(model.forms.size());
  for (const Relation& r : model.relations) h.text(r.key);
  for (const Procedure& p : model.procedures) {
    h.text(p.key);
    h.text(p.name);
    h.count(p.templates.size());
    h.count(p.inputs.size());
  }
  return h.finish();
}

CapabilityIndex build_capability_index(const ModelPack& model) {
  CapabilityIndex index;
  for (const Relation& r : model.relations) index.entries.push_back(relation_entry(r));
  for (const Procedure& p : model.procedures) index.entries.push_back(procedure_entry(p));
  for (IndexEntry& e : index.entries) {
    e.key_lowered = python_lower(e.key);
    e.name_lowered = python_lower(e.name);
  }

  // The number of entries that hold each word. The set per entry below keeps a word in several
  // fields from being counted twice.
  std::unordered_map<std::string, std::uint32_t> df;
  for (const IndexEntry& e : index.entries) {
    WordSet distinct;
    for (const WeightedWords& f : e.fields)
      for (const std::string& w : f.words) distinct.insert(w);
    for (const std::string& w : distinct) ++df[w];
  }
  const float n = index.entries.empty() ? 1.0f : static_cast<float>(index.entries.size());
  for (const auto& [w, count] : df) {
    // The added 1 keeps the logarithm above zero even for a word in every entry. With 100 entries,
    // a word in 4 of them gets ln 26, about 3.26, and a word in all gets ln 2, about 0.69.
    const float ratio = n / static_cast<float>(count) + 1.0f;
    index.idf[w] = static_cast<float>(std::log(static_cast<double>(ratio)));
    index.vocabulary.push_back(w);
  }
  // The hash map gives words in no fixed order; sorting makes term numbers repeatable between
  // builds.
  sort_strings(index.vocabulary);
  WordSet result_names;
  for (const Procedure& p : model.procedures)
    for (const ProcedureOutput& out : p.outputs)
      for (const std::string& phrase : out.words)
        for (std::string& w : text_words(phrase))
          if (!df.contains(w)) result_names.insert(std::move(w));
  index.result_name_words.assign(result_names.begin(), result_names.end());
  sort_strings(index.result_name_words);
  for (const Procedure& p : model.procedures)
    for (const ProcedureInput& in : p.inputs) index.input_symbols.insert(python_lower(in.symbol));
  for (const Procedure& p : model.procedures)
    for (const ProcedureOutput& out : p.outputs)
      for (const std::string& phrase : out.words) {
        // A name of one word ("logit") names the result; a word of a longer name ("sure" of "sure amount") does not.
        const std::vector<std::string> words = text_words(phrase);
        // Words that already occur in an entry's fields were kept out of result_names, so they get
        // no keys here either.
        if (words.size() != 1 || !result_names.contains(words.front())) continue;
        std::vector<std::string>& keys = index.result_name_keys[words.front()];
        if (std::find(keys.begin(), keys.end(), p.key) == keys.end()) keys.push_back(p.key);
      }
  // Everyday names of two words or more, each under its first word; and, for a name that says the value is the most
  // probable one ("most probable value"), its words before "value".
  for (const Procedure& p : model.procedures)
    for (const ProcedureOutput& out : p.outputs)
      for (const std::string& phrase : out.words) {
        std::vector<std::string> words = reader::without_articles(name_words(phrase));
        if (words.size() >= 2) list_under(index.result_phrase_keys[words.front()], words, p.key);
        // The check for three words comes first: it makes the second-last index valid and leaves
        // at least two words once "value" is dropped.
        const bool most_probable_value = words.size() >= 3 && words.back() == "value" &&
                                         lex(Lex::probable_words).contains(words[words.size() - 2]);
        if (!most_probable_value) continue;
        words.pop_back();
        list_under(index.value_name_keys, words, p.key);
      }
  for (const Procedure& p : model.procedures)
    for (const ProcedureOutput& out : p.outputs) {
      index.output_words.extend(text_words(out.meaning));
      index.output_words.extend(symbol_parts(out.symbol));
      for (const std::string& phrase : out.words) index.output_words.extend(text_words(phrase));
    }

  // A form for which nothing is prepared is left out, so positions in index.forms need not match
  // those in the model.
  for (const json::Value& form : model.forms)
    if (auto prepared = index_documented_forms(model, form)) index.forms.push_back(std::move(*prepared));

  for (const Relation& r : model.relations)
    for (const RelationSymbol& s : r.symbols) index.symbols.insert(python_lower(s.name));
  for (const Procedure& p : model.procedures)
    for (const ProcedureInput& in : p.inputs) index.symbols.insert(python_lower(in.symbol));

  for (const IndexEntry& e : index.entries) {
    NameWords nw{text_words(e.name), 0.0f};
    sort_strings(nw.words);
    // unique drops only neighbours that are equal, so the sort must come first. A word repeated in
    // a name then adds its idf once.
    nw.words.erase(std::unique(nw.words.begin(), nw.words.end()), nw.words.end());
    for (const std::string& w : nw.words) {
      auto it = index.idf.find(w);
      nw.idf_sum += it == index.idf.end() ? 0.0f : it->second;
    }
    // Pushed once per entry in entry order, so name_words[i] describes entries[i].
    index.name_words.push_back(std::move(nw));
  }

  for (const Procedure& p : model.procedures) {
    // A bar in the meaning, as in "P(B | A)", marks a number as a conditional probability. Two
    // such inputs are needed below.
    const auto conditional = [](const ProcedureInput& in) {
      return in.type == "number" && in.meaning.find('|') != std::string::npos;
    };
    // "priors (sum to 1)" with "likelihoods" or "conditional probabilities" per part: the chances of a partition.
    const auto partition = [](const ProcedureInput& in) {
      // Every word of the table must occur, and as a plain substring, so a longer word containing
      // it also counts. The test per part below compares whole words instead.
      const std::vector<std::string>& says = lex(Lex::probability_list_meaning).words();
      return in.type == "vector" && std::all_of(says.begin(), says.end(), [&](const std::string& w) {
               return in.meaning.find(w) != std::string::npos;
             });
    };
    const auto per_part = [](const ProcedureInput& in) {
      const std::vector<std::string> words = text_words(in.meaning);
      return in.type == "vector" && std::any_of(words.begin(), words.end(), [](const std::string& w) {
               return lex(Lex::likelihood_meanings).contains(w);
             });
    };
    const bool of_a_partition = std::any_of(p.inputs.begin(), p.inputs.end(), partition) &&
                                std::any_of(p.inputs.begin(), p.inputs.end(), per_part);
    if (std::count_if(p.inputs.begin(), p.inputs.end(), conditional) >= 2 || of_a_partition)
      index.conditional_keys.push_back(p.key);
    if (p.name.find(" = ") != std::string::npos) index.formula_keys.push_back(p.key);
    const std::vector<std::string> name = text_words(p.name);
    if (reader::holds_any(name, Lex::lognormal_names)) index.lognormal_keys.push_back(p.key);
    for (const auto& [sign, kind] : lex(Lex::formula_sign_kinds).pairs()) {
      // The list is created before the name is checked, so each kind in the table has an entry
      // even when no procedure is of that kind.
      std::vector<std::string>& keys = index.formula_kind_keys[std::string(kind)];
      const bool says_kind = std::find(name.begin(), name.end(), kind) != name.end();
      // Several signs can lead to the same kind, so the key is looked for before it is added.
      if (says_kind && std::find(keys.begin(), keys.end(), p.key) == keys.end()) keys.push_back(p.key);
    }
    const auto table_of_actions = [](const ProcedureInput& in) {
      // The meaning may write the table's layout in brackets: "[[action 1 in state 1, in state 2], …]".
      const auto names = [&](const std::string& noun) { return in.meaning.find(noun) != std::string::npos; };
      const std::vector<std::string>& actions = lex(Lex::numbered_action_nouns).words();
      return in.type == "matrix" && std::any_of(actions.begin(), actions.end(), names);
    };
    if (std::any_of(p.inputs.begin(), p.inputs.end(), table_of_actions)) index.decision_keys.push_back(p.key);
    // "the best worst case" chooses maximin: a phrase of two words or more written in full for a choice of an input
    // names the capability that takes it.
    for (const ProcedureInput& in : p.inputs)
      for (const std::string& choice : in.choices)
        for (const std::vector<std::string>& phrase : reader::choice_phrases(choice))
          if (phrase.size() >= 2) list_under(index.choice_phrase_keys, phrase, p.key);
    // Distinct leaders only: two outputs with the same leader count once, and a comparison needs
    // two different ones.
    std::vector<std::string> leaders;
    for (const ProcedureOutput& out : p.outputs)
      if (const std::optional<std::string> leader = asked::leader_of(out))
        if (std::find(leaders.begin(), leaders.end(), *leader) == leaders.end()) leaders.push_back(*leader);
    if (leaders.size() >= 2) index.comparison_keys.push_back(p.key);
    // The symbol must match exactly, case included, and the input must be an integer.
    const auto takes = [&](std::string_view symbol) {
      return std::any_of(p.inputs.begin(), p.inputs.end(),
                         [&](const ProcedureInput& in) { return in.symbol == symbol && in.type == "integer"; });
    };
    if (takes("successes") && takes("trials")) index.count_keys.push_back(p.key);
    index.signature_groups[input_signature(p.inputs, true)].push_back(p.key);
    InputSignature all = input_signature(p.inputs, false);
    // The marker keeps these signatures apart from the ones made with `true`, since both sorts are
    // keys of the same table. Whoever looks up a full signature must append the same pair.
    all.emplace_back("*", "all");
    index.signature_groups[all].push_back(p.key);
    std::vector<WordSet> words;
    for (const ProcedureInput& in : p.inputs) {
      for (const std::string& phrase : in.words)
        for (const std::string& w : split_words(tokenize_question(python_lower(phrase)))) {
          index.everyday_words.insert(w);
          // Both the word as written and its spelled form are kept, so a question may use either.
          index.everyday_words.insert(spell_symbol(w));
        }
      // One set per input in input order, so the position in the list identifies the input.
      words.push_back(input_words(in));
    }
    index.placing_words.emplace(p.key, std::move(words));
  }
  WordSet known;
  known.extend(lexicon_words());
  for (const std::string& w : index.everyday_words) known.insert(w);
  // Leaves out what the vocabulary and the result names already hold, so the three word lists do
  // not overlap.
  for (const std::string& w : known)
    if (!df.contains(w) && !result_names.contains(w)) index.known_words.push_back(w);
  sort_strings(index.known_words);
  add_postings(index);
  return index;
}

// The shared pointer keeps an index alive for its callers after its record has left the cache.
std::shared_ptr<const CapabilityIndex> capability_index(const ModelPack& model) {
  // Hashed before the lock is taken, so other threads do not wait for it.
  const std::uint64_t fingerprint = model_fingerprint(model);
  {
    std::lock_guard lock(cache_mutex());
    // Both address and fingerprint must match. A model changed in a way the fingerprint sees gets
    // a new record, and the old one stays until it is pushed out.
    for (const CacheRecord& r : cache_records())
      if (r.model == &model && r.fingerprint == fingerprint) return r.index;
  }
  // Built without the lock: two first uses at once may both build, and each gets a complete index.
  auto index = std::make_shared<const CapabilityIndex>(build_capability_index(model));
  std::lock_guard lock(cache_mutex());
  std::vector<CacheRecord>& records = cache_records();
  // New records go to the back, so the front one is the oldest by insertion; being found again
  // does not renew a record.
  if (records.size() >= kMaxCachedIndexes) records.erase(records.begin());
  records.push_back(CacheRecord{&model, fingerprint, index});
  return index;
}

}  // namespace qv
