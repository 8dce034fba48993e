// Group letters typed in lower case: "version a got 132 clicks from 1,050 sends, version b 158 from 1,080". The
// lone "a" is otherwise the article.
#include <string>

#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/ask_words.hpp"

namespace qv {

namespace {

// Whether the group noun at `noun` is said again with the letter "b" after it.
bool names_group_b_too(const Tokens& tokens, std::size_t noun) {
  for (std::size_t j = 1; j < tokens.size(); ++j)
    if (tokens[j].text == "b" && spell_symbol(tokens[j - 1].text) == spell_symbol(tokens[noun].text)) return true;
  return false;
}

// Whether the "a" at `i` can be no article: nothing follows it, or a mark, a verb of being or a comparison
// ("a beats b", "b is better than a?").
bool stands_alone(const Tokens& tokens, std::size_t i) {
  if (i + 1 >= tokens.size() || tokens[i + 1].kind != TokenKind::Word) return true;
  const std::string& next = tokens[i + 1].text;
  return lex(Lex::leading_comparisons).contains(next) || lex(Lex::being_verbs).contains(next);
}

}  // namespace

Tokens with_group_letters_read(const Tokens& tokens) {
  Tokens read = tokens;
  const LexTable& group_nouns = lex(Lex::group_nouns);
  bool letters_named = false;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const Token& before = tokens[i - 1];
    if (tokens[i].raw != "a" || before.kind != TokenKind::Word || !group_nouns.contains(spell_symbol(before.text)))
      continue;
    if (!names_group_b_too(tokens, i - 1)) continue;
    read[i].raw = "A";
    letters_named = true;
  }
  // Once the groups are named by letters, an "a" that is no article is group A too.
  for (std::size_t i = 0; i < tokens.size() && letters_named; ++i)
    if (tokens[i].raw == "a" && stands_alone(tokens, i)) read[i].raw = "A";
  return read;
}

}  // namespace qv
