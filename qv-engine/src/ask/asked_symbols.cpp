// Results asked for by their symbol with "= ?": written as the model writes it ("laplace_sd = ?"), with its digits as
// a subscript ("S_2 = ?"), by the Greek letter of the parameter it holds ("σ ≈ ?"), or by a letter the question gave
// it ("Sure amount c … c = ?").
#include <algorithm>
#include <string>
#include <vector>

#include "ask/asked_output.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/utf8.hpp"

namespace qv::asked {

namespace {

// Whether `written` (words joined by "_", Greek letters spelled out) writes `symbol` in another way: "S_2" of S2, a
// subscript of digits belonging to its letter; "σ_Laplace" of laplace_sd, a Greek letter standing for the parameter
// it names and the parts in any order.
bool writes_symbol_otherwise(std::string_view written, std::string_view symbol) {
  std::vector<std::string> parts;
  for (std::string& part : split_at(written, '_', false)) {
    const bool digits = std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits && !parts.empty()) parts.back() += part;
    else parts.push_back(std::move(part));
  }
  std::vector<std::string> own = split_at(symbol, '_', false);
  if (parts.size() != own.size()) return false;
  const LexTable& parameters = lex(Lex::parameter_names);
  const auto writes_part = [&](const std::string& w, const std::string& part) {
    const std::vector<std::string>* names = parameters.words_of(part);
    return w == part || (names && utf8_length(w) > 1 && std::find(names->begin(), names->end(), w) != names->end());
  };
  for (const std::string& w : parts) {
    const auto match =
        std::find_if(own.begin(), own.end(), [&](const std::string& part) { return writes_part(w, part); });
    if (match == own.end()) return false;
    own.erase(match);
  }
  return true;
}

// "σ = ?" of a capability whose one result with a spread in its symbol is laplace_sd: the Greek letter alone
// names the parameter the symbol holds.
const ProcedureOutput* only_output_with_parameter(const Procedure& p, const std::string& letter) {
  const ProcedureOutput* found = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    const std::vector<std::string> parts = split_at(python_lower(out.symbol), '_', false);
    const bool holds = std::any_of(parts.begin(), parts.end(), [&](const std::string& part) {
      const std::vector<std::string>* names = lex(Lex::parameter_names).words_of(part);
      return names && std::find(names->begin(), names->end(), letter) != names->end();
    });
    if (!holds) continue;
    if (found) return nullptr;
    found = &out;
  }
  return found;
}

// "Sure amount c with u(c) = E[u(X)], c = ?": a letter asked for (at `asked`) that the question wrote right after a
// result's everyday name stands for that result.
const ProcedureOutput* output_the_letter_was_given_to(const Procedure& p, const Tokens& t, std::size_t asked) {
  if (utf8_length(t[asked].text) != 1) return nullptr;
  for (std::size_t j = 1; j < asked; ++j) {
    if (t[j].text != t[asked].text) continue;
    for (const ProcedureOutput& out : p.outputs)
      for (const std::string& phrase : out.words) {
        const std::vector<std::string> name = split_at(phrase, ' ', false);
        if (name.size() > j) continue;
        bool same = true;
        for (std::size_t w = 0; w < name.size() && same; ++w) same = t[j - name.size() + w].text == name[w];
        if (same) return &out;
      }
  }
  return nullptr;
}

}  // namespace

const ProcedureOutput* output_asked_by_symbol(const Procedure& p, const Tokens& t) {
  constexpr std::size_t kLongestSymbol = 3;  // words of a symbol written apart: "log10 BF10" of log10_bf10
  // "First-order Sobol index S_1?": a symbol with its number closing the question writes the result as "S1 = ?"
  // would.
  for (std::size_t k = 0; k + 1 < t.size(); ++k) {
    const bool numbered_symbol = t[k].kind == TokenKind::Word && t[k].text.find('_') != std::string::npos &&
                                 t[k].text.find_first_of("0123456789") != std::string::npos;
    if (!numbered_symbol || t[k + 1].raw != "?") continue;
    for (const ProcedureOutput& out : p.outputs)
      if (writes_symbol_otherwise(t[k].text, python_lower(out.symbol))) return &out;
  }
  for (std::size_t k = 0; k + 2 < t.size(); ++k) {
    if (t[k].kind != TokenKind::Word || t[k + 1].raw != "=" || t[k + 2].raw != "?") continue;
    // The longest run of words before the sign that writes a result's symbol.
    for (std::size_t words = std::min(kLongestSymbol, k + 1); words > 0; --words) {
      std::string written, spelled;
      bool all_words = true;
      for (std::size_t i = k + 1 - words; i <= k; ++i) {
        all_words = all_words && t[i].kind == TokenKind::Word;
        written += (written.empty() ? "" : "_") + t[i].text;
        spelled += (spelled.empty() ? "" : "_") + spell_greek(t[i].text);
      }
      // "u(P) = ?" read as "uncertainty of product = ?": a run after "of" is what the asked quantity is of.
      const std::size_t first = k + 1 - words;
      if (!all_words || (first > 0 && t[first - 1].text == "of")) continue;
      // "ν_eff = ?": a symbol may be one of the result's everyday names ("nu_eff") rather than its own.
      for (const ProcedureOutput& out : p.outputs) {
        const std::string symbol = python_lower(out.symbol);
        const bool everyday = std::find(out.words.begin(), out.words.end(), spelled) != out.words.end();
        if (symbol == written || symbol == spelled || writes_symbol_otherwise(spelled, symbol) || everyday) return &out;
      }
    }
    if (const ProcedureOutput* out = only_output_with_parameter(p, spell_greek(t[k].text))) return out;
    if (const ProcedureOutput* out = output_the_letter_was_given_to(p, t, k)) return out;
  }
  return nullptr;
}

}  // namespace qv::asked
