// spelling-mends: the word the question reader reads each word as, one word per input line.
//
//   printf 'winter\nprobabilty\n' | spelling-mends
//
// Prints "<word> <read as>" for each word the reader's spelling mender changes, and nothing for a word it keeps.
// The lexicon's generator of the words of their own runs every word of an English word list through it.
#include <iostream>
#include <string>

#include "ask/candidates.hpp"
#include "bayes/model.hpp"
#include "qv/ask_index.hpp"
#include "qv/ask_words.hpp"

int main() {
  const std::shared_ptr<const qv::CapabilityIndex> index = qv::capability_index(bayes::bundled_model());
  std::ios::sync_with_stdio(false);
  std::string word;
  while (std::getline(std::cin, word)) {
    const qv::Tokens tokens = qv::tokenize_question(word);
    if (tokens.size() != 1 || tokens.front().kind != qv::TokenKind::Word) continue;
    const qv::Tokens mended = qv::reader::with_spelling_mended(*index, tokens);
    if (mended.front().text != tokens.front().text) std::cout << word << ' ' << mended.front().text << '\n';
  }
  return 0;
}
