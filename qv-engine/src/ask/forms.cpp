// Documented question forms: which stated values a form's question may vary (confirmed by its checks), and
// matching a question token for token with those values read from it.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "py/py_str_case.hpp"
#include "qv/ask_forms.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_values.hpp"
#include "qv/decimal.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

// Used through near to decide that a number in the question is the one an input states. It leaves
// room for rounding when a percentage or a converted unit is compared with the stated value.
constexpr double kLocateTolerance = 1e-9;
// Just below 2^53 (9007199254740992), so every whole double up to this size is exact and fits a
// 64-bit integer when whole_number casts it.
constexpr double kLargestWholeSlot = 9e15;
// Counts entries from the front of the checks array, including those examine_checks skips as
// unusable.
constexpr std::size_t kMaxChecks = 32;

bool is_final_mark(const Token& t) {
  return t.kind == TokenKind::Symbol && (t.raw == "." || t.raw == "?" || t.raw == "!");
}

// A JSON number written as a whole number within the 64-bit range.
bool is_whole_text(const json::Value& v) {
  // Works on the number as written, so 5 is whole while 5.0 and 1e3 are not. SlotExact and
  // SlotListElement keep the answer, and read_slot then hands back an integer or a double to suit.
  if (!v.is_number()) return false;
  const std::string& t = v.number_text();
  std::string_view digits = t;
  if (digits.starts_with('-')) digits.remove_prefix(1);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  if (read_i64_text(t)) return true;
  // Without a sign, the unsigned 64-bit range.
  return !t.starts_with('-') && (digits.size() < 20 || (digits.size() == 20 && digits <= "18446744073709551615"));
}

bool near(double a, double b) { return close_within(a, b, kLocateTolerance); }

// One possible place for an input's value. The position indexes the form's trimmed tokens, and
// element is set only when the input is a single number inside a list token, which lets several
// inputs share that token.
struct Candidate {
  std::string name;
  std::size_t position;
  std::optional<std::size_t> element;
  SlotKind kind;
};

// Null means the key names no relation of the model. Callers then compare inputs as plain JSON
// values instead of as quantities in SI.
const Relation* formula_relation(const ModelPack& model, const std::string& key) {
  return model.relations.empty() ? nullptr : find_by_key(model.relations, key);
}

// Null both for a name the relation lacks and for a symbol whose kind the model lacks. The result
// points into model.kinds, so it lasts only as long as the model does.
const QuantityKind* symbol_kind(const ModelPack& model, const Relation& relation, std::string_view name) {
  for (const RelationSymbol& s : relation.symbols) {
    if (s.name != name) continue;
    auto it = model.kinds.find(s.kind);
    return it == model.kinds.end() ? nullptr : &it->second;
  }
  return nullptr;
}

// A stated number in SI through the unit written after it, for a formula's quantity of this kind.
std::optional<std::pair<double, std::string>> si_value(const Tokens& tokens, std::size_t i, const QuantityKind& kind) {
  double t = tokens[i].value;
  auto unit = read_unit_after(tokens, i);
  // The offset is left out for a difference: with factor 1 and offset 273.15, a stated 20 becomes
  // 293.15 as a level but stays 20 as a difference.
  if (unit && same_dimensions(unit->unit.dim, kind.dim))
    return std::pair{t * unit->unit.factor + (kind.difference ? 0.0 : unit->unit.offset), unit->unit_text};
  // A dimensionless quantity takes the bare number with an empty unit text, even when a unit of
  // other dimensions follows it.
  if (is_dimensionless(kind.dim)) return std::pair{t, std::string()};
  return std::nullopt;
}

// Tries the ways a token can state an input that belongs to no relation, and records which one
// fits so that read_slot can later repeat it on another number. A number token gives at most one
// candidate per input, because the readings are tried in order: as it stands, as a percentage,
// then converted by its unit.
void plain_candidates(const Tokens& tokens, std::size_t i, const std::string& name, const json::Value& v,
                      std::vector<Candidate>& out) {
  const Token& tok = tokens[i];
  if (tok.kind == TokenKind::Number && v.is_number()) {
    auto x = json_finite_number(v);
    if (!x) return;
    if (near(tok.value, *x)) {
      out.push_back({name, i, std::nullopt, SlotExact{is_whole_text(v)}});
    } else if (i + 1 < tokens.size() && tokens[i + 1].raw == "%" && near(tok.value / 100, *x)) {
      out.push_back({name, i, std::nullopt, SlotPercent{}});
    } else if (auto unit = read_unit_after(tokens, i);
               unit && near(tok.value * unit->unit.factor + unit->unit.offset, *x)) {
      out.push_back({name, i, std::nullopt, SlotConverted{unit->unit_text}});
    }
    return;
  }
  if (tok.kind == TokenKind::Number && v.is_string()) {
    // An input such as "5 kg" must open with the token's number, and what remains after that
    // number must be exactly the unit text read after the token. A string holding the number alone
    // gives no candidate.
    Tokens vt = tokenize_question(v.as_string());
    if (vt.empty() || vt.front().kind != TokenKind::Number || !near(vt.front().value, tok.value)) return;
    std::string_view s = trim_unicode_space(v.as_string());
    const std::size_t n = vt.front().raw.size();
    if (n > s.size()) return;
    std::string rest(trim_unicode_space(s.substr(n)));
    auto unit = read_unit_after(tokens, i);
    if (!rest.empty() && unit && unit->unit_text == rest)
      out.push_back({name, i, std::nullopt, SlotWithUnit{rest, false}});
    return;
  }
  if (tok.kind != TokenKind::List) return;
  auto list = parse_list_value(tok.raw);
  if (v.is_array()) {
    if (list && values_close(*list, v)) out.push_back({name, i, std::nullopt, SlotListArray{}});
  } else if (v.is_string()) {
    std::string s(trim_unicode_space(v.as_string()));
    // The text may state its list with or without brackets. Brackets are added for parsing when
    // missing, and the slot remembers which style to write back.
    const bool bracketed = s.starts_with('[');
    auto stated = parse_list_value(bracketed ? s : "[" + s + "]");
    if (list && stated && values_close(*list, *stated)) out.push_back({name, i, std::nullopt, SlotListText{bracketed}});
  } else if (auto x = json_finite_number(v); x && list) {
    // Each equal element becomes a candidate. An input of 3 against [3, 3] gives two under one
    // name, and select_candidates then drops both because the place is ambiguous.
    for (std::size_t e = 0; e < list->items().size(); ++e) {
      auto y = json_finite_number(list->items()[e]);
      if (y && near(*y, *x)) out.push_back({name, i, e, SlotListElement{e, is_whole_text(v)}});
    }
  }
}

// The counterpart of plain_candidates for a relation's inputs, which state their value under "si".
// The number and its unit are converted to SI and compared with that, so an input without a finite
// "si" or a known kind gets no candidate.
void formula_candidates(const ModelPack& model, const Relation& relation, const Tokens& tokens, std::size_t i,
                        const std::string& name, const json::Value& v, std::vector<Candidate>& out) {
  if (tokens[i].kind != TokenKind::Number) return;
  const QuantityKind* kind = symbol_kind(model, relation, name);
  const json::Value* si = v.find("si");
  auto s = si ? json_finite_number(*si) : std::nullopt;
  if (!kind || !s) return;
  auto read = si_value(tokens, i, *kind);
  if (!read) return;
  if (near(read->first, *s)) out.push_back({name, i, std::nullopt, SlotWithUnit{read->second, false}});
  else if (near(-read->first, *s)) out.push_back({name, i, std::nullopt, SlotWithUnit{read->second, true}});
}

// Keeps a candidate only when its position, its name and its token's text are each its own.
std::map<std::string, Slot> select_candidates(const std::vector<Candidate>& cands, const Tokens& tokens) {
  std::map<std::string, Slot> slots;
  for (const Candidate& c : cands) {
    bool alone = true;
    for (const Candidate& o : cands) {
      if (&o == &c) continue;
      // Two candidates may share a token only when they are different elements of its list;
      // otherwise it is unclear whose value the token holds, and both go.
      if (o.position == c.position && !(c.element && o.element && *c.element != *o.element)) alone = false;
      if (o.name == c.name) alone = false;
    }
    // If the same value stands elsewhere in the question, varying only one of the places could
    // change the meaning, so the candidate is dropped. Exponents are passed over, so the 2 of "^2"
    // does not block a stated 2.
    for (std::size_t j = 0; j < tokens.size() && alone; ++j) {
      if (j == c.position || (j > 0 && tokens[j - 1].raw == "^")) continue;
      if (tokens[j].kind == tokens[c.position].kind && tokens[j].text == tokens[c.position].text) alone = false;
    }
    if (alone) slots[c.name] = Slot{c.kind, c.position};
  }
  return slots;
}

// Brings a value read from a slot into the shape a check states it in. Plain inputs convert
// directly. For a relation, the text that SlotWithUnit yields, such as "5 kg", is tokenized again
// and turned into an object with "si"; values that are not text give nothing.
std::optional<json::Value> read_back(const ModelPack& model, const Relation* relation, const std::string& name,
                                     const InputValue& r) {
  if (!relation) return input_value_to_json(r);
  const QuantityKind* kind = symbol_kind(model, *relation, name);
  const std::string* text = std::get_if<std::string>(&r);
  if (!kind || !text) return std::nullopt;
  Tokens t = tokenize_question(*text);
  if (t.empty() || t.front().kind != TokenKind::Number) return std::nullopt;
  double x = t.front().value;
  if (auto unit = read_unit_after(t, 0)) x = x * unit->unit.factor + (kind->difference ? 0.0 : unit->unit.offset);
  return json::Value::object({{"si", json::Value::number(x)}});
}

bool check_confirms(const ModelPack& model, const PreparedForm& form, const Relation* relation,
                    const std::string& name, const Slot& slot, const Tokens& check_tokens,
                    const json::Value& check_inputs) {
  // A form of one slot is built from the check's own tokens, so matching it against those same
  // tokens can fail only at the slot. This runs the same reading a real question would get, and
  // front() is that single input.
  PreparedForm one{check_tokens, std::vector<bool>(check_tokens.size(), false), "SOLVED", form.key, "",
                   {PreparedInput{name, slot}}, std::nullopt};
  auto read = match_documented_form(one, check_tokens);
  if (!read) return false;
  auto value = read_back(model, relation, name, read->front().second);
  const json::Value* stated = check_inputs.find(name);
  return value && stated && values_agree(*value, *stated, relation != nullptr);
}

// Uses the checks as experiments: a check that differs from the form in exactly one token shows
// which inputs that token controls. If 5 becomes 7 at the slot of one input, only that input may
// change, and reading 7 through the slot must give the check's stated value.
void examine_checks(const ModelPack& model, const PreparedForm& form, const Relation* relation,
                    const json::Value& inputs, const json::Value& checks, std::map<std::string, Slot>& slots) {
  std::set<std::string> confirmed, refuted;
  for (std::size_t c = 0; c < checks.items().size() && c < kMaxChecks; ++c) {
    const json::Value& check = checks.items()[c];
    const json::Value* q = check.find("q");
    const json::Value* check_inputs = check.find("inputs");
    if (!q || !q->is_string() || !check_inputs || !check_inputs->is_object()) continue;
    Tokens all = tokenize_question(q->as_string());
    auto [first, end] = trim_question(all);
    Tokens tokens(all.begin() + first, all.begin() + end);
    // Tokens are compared by position, so a check with another token count shows nothing about a
    // slot. It is skipped and neither confirms nor refutes.
    if (tokens.size() != form.tokens.size()) continue;
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < tokens.size(); ++i)
      if (tokens[i].raw != form.tokens[i].raw) differing.push_back(i);
    if (differing.size() != 1) continue;
    std::vector<std::string> at_p;
    for (const auto& [name, slot] : slots)
      if (slot.position == differing.front()) at_p.push_back(name);
    if (at_p.empty()) continue;
    // Inputs that changed, vanished or were added all count as changed, so a side effect on an
    // input without a slot at this token refutes the slots here.
    std::set<std::string> changed;
    for (const auto& [name, v] : inputs.members()) {
      const json::Value* w = check_inputs->find(name);
      if (!w || !values_agree(v, *w, relation != nullptr)) changed.insert(name);
    }
    for (const auto& [name, v] : check_inputs->members())
      if (!inputs.find(name)) changed.insert(name);
    // Equal sizes, together with each name being contained below, mean the two sets are the same.
    // Inputs that share a list token are therefore confirmed or refuted together.
    bool confirms = at_p.size() == changed.size();
    for (const std::string& name : at_p)
      confirms = confirms && changed.contains(name) &&
                 check_confirms(model, form, relation, name, slots.at(name), tokens, *check_inputs);
    (confirms ? confirmed : refuted).insert(at_p.begin(), at_p.end());
  }
  // One refutation outweighs any number of confirmations, and a slot no usable check touched goes
  // as well. An empty checks array therefore leaves no slots. Dropped inputs keep their stated
  // value as a fixed one.
  std::erase_if(slots, [&](const auto& s) { return !confirmed.contains(s.first) || refuted.contains(s.first); });
}

std::optional<json::Value> list_at(const Token& t) {
  if (t.kind != TokenKind::List) return std::nullopt;
  return parse_list_value(t.raw);
}

std::optional<std::int64_t> whole_number(double x) {
  // Finiteness and size are tested before the cast, because converting a double outside the
  // integer's range is undefined behaviour. 2.0 gives 2, while 2.5 gives nothing.
  if (!std::isfinite(x) || std::floor(x) != x || std::fabs(x) > kLargestWholeSlot) return std::nullopt;
  return static_cast<std::int64_t>(x);
}

// Picks out words whose letter case carries meaning, so that matching compares them as written.
// These are words of one or two characters, or with a capital after the first character: "BMI"
// counts, while "Mass" does not, since a leading capital may only open a sentence.
bool is_symbol_like(const Token& t) {
  if (t.kind != TokenKind::Word || is_stop_word(t.text)) return false;
  if (utf8_length(t.raw) < 3) return true;
  std::size_t pos = 0;
  utf8_next(t.raw, pos);
  while (pos < t.raw.size()) {
    std::size_t at = pos;
    char32_t c = utf8_next(t.raw, pos);
    std::string one = t.raw.substr(at, pos - at);
    if (is_unicode_alpha(c) && python_lower(one) != one) return true;
  }
  return false;
}

std::string without_spaces(std::string_view s) {
  std::string out;
  for (std::size_t pos = 0; pos < s.size();) {
    std::size_t at = pos;
    if (!is_unicode_space(utf8_next(s, pos))) out += s.substr(at, pos - at);
  }
  return out;
}

// "-" before the number without its plus signs, and a double minus dropped, so negating "-5" gives "5".
std::string negated_text(std::string_view raw) {
  std::string s(1, '-');
  // A text of plus signs alone makes the search return npos, which substr would reject with an
  // exception; the min turns that into an empty remainder.
  s.append(raw.substr(std::min(raw.find_first_not_of('+'), raw.size())));
  for (std::size_t at; (at = s.find("--")) != std::string::npos;) s.erase(at, 2);
  return s;
}

// Repeats on the question's token q the reading that located the slot in the form. The form's
// token f serves only to compare list depth. An empty result makes match_documented_form reject
// the whole question.
std::optional<InputValue> read_slot(const Slot& slot, const Token& f, const Token& q) {
  const double t = q.value;
  return std::visit(
      [&](const auto& kind) -> std::optional<InputValue> {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, SlotExact>) {
          if (!std::isfinite(t)) return std::nullopt;
          if (!kind.whole) return InputValue{t};
          // An input stated as a whole number accepts only whole numbers, so a question saying 2.5
          // does not match the form.
          auto n = whole_number(t);
          return n ? std::optional<InputValue>(*n) : std::nullopt;
        } else if constexpr (std::is_same_v<K, SlotPercent>) {
          return InputValue{t / 100};
        } else if constexpr (std::is_same_v<K, SlotConverted>) {
          auto unit = parse_unit(kind.unit_text);
          if (!unit) return std::nullopt;
          return InputValue{t * unit->factor + unit->offset};
        } else if constexpr (std::is_same_v<K, SlotWithUnit>) {
          // The number keeps the question's own spelling, and the unit comes from the form. That
          // is sound only because match_documented_form requires the unit's tokens to be the same
          // as the form's.
          std::string s = kind.negated ? negated_text(q.raw) : q.raw;
          if (!kind.unit_text.empty()) {
            s += ' ';
            s += kind.unit_text;
          }
          return InputValue{std::move(s)};
        } else if constexpr (std::is_same_v<K, SlotListElement>) {
          auto list = list_at(q);
          if (!list || kind.element >= list->items().size()) return std::nullopt;
          auto x = json_finite_number(list->items()[kind.element]);
          if (!x) return std::nullopt;
          if (!kind.whole) return InputValue{*x};
          auto n = whole_number(*x);
          return n ? std::optional<InputValue>(*n) : std::nullopt;
        } else {
          auto ql = list_at(q);
          auto fl = list_at(f);
          // A flat list cannot fill the place of a nested one, nor the reverse; the number of
          // items may differ.
          if (!ql || !fl || list_depth(*ql) != list_depth(*fl)) return std::nullopt;
          if constexpr (std::is_same_v<K, SlotListArray>) {
            return InputValue{std::move(*ql)};
          } else {
            std::string_view raw = trim_unicode_space(q.raw);
            std::string inner(raw.substr(1, raw.size() - 2));
            return InputValue{kind.bracketed ? "[" + inner + "]" : inner};
          }
        }
      },
      slot.kind);
}

}  // namespace

// Returns a half-open range. After each cut the openers are tried again from the start of the
// list, so several in a row are removed in whatever order they stand. Forms and their checks are
// trimmed alike, which keeps their token positions comparable.
std::pair<std::size_t, std::size_t> trim_question(const Tokens& tokens) {
  const std::vector<std::string>& openers = lex(Lex::question_openers).words();
  std::size_t first = 0;
  for (bool cut = true; cut;) {
    cut = false;
    for (const std::string& opener : openers) {
      // An opener is cut only while a token stays after it.
      const std::size_t w = phrase_length_at(tokens, first, opener);
      if (w == 0 || w >= tokens.size() - first) continue;
      first += w;
      cut = true;
      break;
    }
  }
  std::size_t end = tokens.size();
  while (end > first && is_final_mark(tokens[end - 1])) --end;
  return {first, end};
}

// Prepares a form for match_documented_form: candidates are gathered for each number or list
// token, thinned to unambiguous slots, tested against the checks, and written out beside the fixed
// inputs. Nothing is returned for a form without a question text, or for a solved one without a
// key or an inputs object.
std::optional<PreparedForm> index_documented_forms(const ModelPack& model, const json::Value& form) {
  const json::Value* q = form.find("q");
  if (!q || !q->is_string()) return std::nullopt;
  Tokens all = tokenize_question(q->as_string());
  auto [first, end] = trim_question(all);
  PreparedForm prepared;
  prepared.tokens.assign(all.begin() + first, all.begin() + end);
  prepared.unit_tokens.assign(prepared.tokens.size(), false);
  const json::Value* outcome = form.find("outcome");
  prepared.outcome = outcome && outcome->is_string() ? outcome->as_string() : "";
  const json::Value* key = form.find("key");
  // Other outcomes carry no inputs or slots, so such a form matches only a question with
  // equivalent tokens, and the match yields an empty list of values.
  if (prepared.outcome != "SOLVED") {
    if (key && key->is_string()) prepared.named_key = key->as_string();
    return prepared;
  }

  const json::Value* inputs = form.find("inputs");
  if (!key || !key->is_string() || key->as_string().empty() || !inputs || !inputs->is_object()) return std::nullopt;
  prepared.key = key->as_string();
  const Relation* relation = formula_relation(model, prepared.key);

  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < prepared.tokens.size(); ++i) {
    // An exponent is part of a unit or an expression, so the 2 after "^" never becomes a slot and
    // must stay the same in a matching question.
    if (i > 0 && prepared.tokens[i - 1].raw == "^") continue;
    if (prepared.tokens[i].kind != TokenKind::Number && prepared.tokens[i].kind != TokenKind::List) continue;
    for (const auto& [name, v] : inputs->members()) {
      if (relation) formula_candidates(model, *relation, prepared.tokens, i, name, v, candidates);
      else plain_candidates(prepared.tokens, i, name, v, candidates);
    }
  }
  std::map<std::string, Slot> slots = select_candidates(candidates, prepared.tokens);
  if (const json::Value* checks = form.find("checks"); checks && checks->is_array())
    examine_checks(model, prepared, relation, *inputs, *checks, slots);

  for (const auto& [name, v] : inputs->members()) {
    if (auto it = slots.find(name); it != slots.end()) {
      const Slot& slot = it->second;
      const std::string* unit_text = nullptr;
      if (auto* u = std::get_if<SlotWithUnit>(&slot.kind)) unit_text = &u->unit_text;
      if (auto* u = std::get_if<SlotConverted>(&slot.kind)) unit_text = &u->unit_text;
      // Marks each token of the unit after the number, so matching compares them as written. The
      // slot always applies the form's unit, and a unit differing only in letter case would
      // otherwise be accepted with the wrong scale.
      if (unit_text && !unit_text->empty())
        if (auto unit = read_unit_after(prepared.tokens, slot.position))
          for (std::size_t k = 1; k <= unit->token_count && slot.position + k < prepared.tokens.size(); ++k)
            prepared.unit_tokens[slot.position + k] = true;
      prepared.inputs.push_back({name, slot});
    } else if (relation) {
      // An input of a relation that has no slot is fixed at its SI number. Without a finite one
      // the whole form is given up, since it could not supply all its inputs.
      const json::Value* si = v.find("si");
      auto s = si ? json_finite_number(*si) : std::nullopt;
      if (!s) return std::nullopt;
      prepared.inputs.push_back({name, json::Value::number(*s)});
    } else {
      prepared.inputs.push_back({name, v});
    }
  }
  if (const json::Value* target = form.find("target"); target && target->is_string())
    prepared.target = target->as_string();
  return prepared;
}

// Works in two passes: the first compares every token and lets only slots vary, the second reads
// the values in the order of the form's inputs. It does no trimming itself, so the tokens must
// already be cut as trim_question cuts the form's.
std::optional<RequestInputs> match_documented_form(const PreparedForm& form, const Tokens& tokens) {
  if (tokens.size() != form.tokens.size()) return std::nullopt;
  // A multimap, because several inputs may be elements of one list token.
  std::unordered_multimap<std::size_t, const Slot*> at;
  for (const PreparedInput& in : form.inputs)
    if (const Slot* s = std::get_if<Slot>(&in.value)) at.emplace(s->position, s);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& f = form.tokens[i];
    const Token& q = tokens[i];
    auto [lo, hi] = at.equal_range(i);
    if (lo != hi) {
      if (f.kind != q.kind) return std::nullopt;
      std::set<std::size_t> elements;
      for (auto it = lo; it != hi; ++it)
        if (auto* e = std::get_if<SlotListElement>(&it->second->kind)) elements.insert(e->element);
      // Slots that take the whole token need only the same kind here; read_slot judges the value
      // itself in the second pass.
      if (elements.empty()) continue;
      auto fl = list_at(f);
      auto ql = list_at(q);
      if (!fl || !ql || fl->items().size() != ql->items().size()) return std::nullopt;
      for (std::size_t e = 0; e < ql->items().size(); ++e) {
        // Elements without a slot must still equal the form's. With a slot on the second element
        // of [2, 3, 5], the list [2, 4, 5] matches and [2, 4, 6] does not.
        if (!elements.contains(e) && !values_close(fl->items()[e], ql->items()[e])) return std::nullopt;
        if (!ql->items()[e].is_number()) return std::nullopt;
      }
      continue;
    }
    bool same = (form.unit_tokens[i] || is_symbol_like(f) || is_symbol_like(q))
                    ? f.raw == q.raw
                    : f.kind == q.kind && f.text == q.text;
    // Lists differing only in spacing are the same, so "[1,2]" matches "[1, 2]".
    const bool same_list =
        f.kind == TokenKind::List && q.kind == TokenKind::List && without_spaces(f.text) == without_spaces(q.text);
    if (!same && !same_list) return std::nullopt;
  }
  RequestInputs values;
  for (const PreparedInput& in : form.inputs) {
    if (const json::Value* fixed = std::get_if<json::Value>(&in.value)) {
      values.emplace_back(in.name, input_value_from_json(*fixed));
      continue;
    }
    const Slot& slot = std::get<Slot>(in.value);
    auto v = read_slot(slot, form.tokens[slot.position], tokens[slot.position]);
    // One unreadable slot rejects the whole match, so a caller never gets a partial set of inputs.
    if (!v) return std::nullopt;
    values.emplace_back(in.name, std::move(*v));
  }
  return values;
}

json::Value input_value_to_json(const InputValue& value) {
  return std::visit(
      [](const auto& v) -> json::Value {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, json::Value>) return v;
        else if constexpr (std::is_same_v<V, std::string>) return json::Value::string(v);
        else if constexpr (std::is_same_v<V, std::int64_t>) return json::Value::number(v);
        else return json::Value::number(v);
      },
      value);
}

}  // namespace qv
