// Losses said after their amount ("it would leave us $3,000 out of pocket", "we'd end the year $500 in the red") or
// by a noun they are of ("a loss of $50k").
#include <algorithm>
#include <cmath>
#include <string>

#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/ask_words.hpp"

namespace qv {

// An amount a phrase after it says is lost, or a noun of loss before it, is read as "lose $3,000" would say it: the
// readers of payoffs and outcomes take a loss by its verb.
Tokens with_losses_said_after_read(const Tokens& tokens) {
  const std::vector<std::string>& phrases = lex(Lex::loss_phrases_after_amounts).words();
  // The length of the phrase of loss right after the amount at `k`, if one is.
  const auto lost_after = [&](std::size_t k) {
    for (const std::string& phrase : phrases)
      if (const std::size_t length = phrase_length_at(tokens, k + 1, phrase)) return length;
    return std::size_t{0};
  };
  Tokens read;
  read.reserve(tokens.size() + 2);
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    const std::size_t phrase = t.kind == TokenKind::Number ? lost_after(k) : 0;
    const bool verb_before = k > 0 && lex(Lex::loss_verbs).contains(tokens[k - 1].text);
    // "leave us $3,000 out of pocket": the verb of a person the amount is told of is the loss's own ("lose us").
    const bool told_of_a_person = k >= 2 && lex(Lex::object_pronouns).contains(tokens[k - 1].text) &&
                                  tokens[k - 2].kind == TokenKind::Word;
    // "a loss of $50k": the amount a noun of loss is of is lost, as after a verb of loss ("a loss lose $50k").
    const bool loss_of = t.kind == TokenKind::Number && k >= 2 && tokens[k - 1].text == "of" &&
                         lex(Lex::loss_nouns).contains(tokens[k - 2].text);
    if (loss_of) {
      read.back().text = read.back().raw = lex(Lex::loss_verbs).words().front();
    } else if (phrase > 0 && told_of_a_person) {
      read[read.size() - 2].text = read[read.size() - 2].raw = lex(Lex::loss_verbs).words().front();
    } else if (phrase > 0 && !verb_before) {
      Token verb = t;
      verb.kind = TokenKind::Word;
      verb.text = verb.raw = lex(Lex::loss_verbs).words().front();
      verb.value = std::nan("");
      verb.spelled = verb.money = false;
      read.push_back(std::move(verb));
    }
    read.push_back(t);
    // The phrase has said its part: the amount is followed by what came after it ("… if they don't").
    k += phrase;
  }
  return read;
}

}  // namespace qv
