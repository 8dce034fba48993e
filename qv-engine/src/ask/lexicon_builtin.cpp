// The lexicon built into the program: checked and compacted at build time, parsed once on first use.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ranges>
#include <string>
#include <string_view>

#include "qv/ask_lexicon.hpp"

extern "C" const unsigned char qv_lexicon_json[];
extern "C" const unsigned long long qv_lexicon_json_size;

namespace qv {

const Lexicon& lexicon() {
  static const Lexicon built_in = [] {
    const std::string_view text(reinterpret_cast<const char*>(qv_lexicon_json), qv_lexicon_json_size);
    auto parsed = Lexicon::parse(text);
    if (!parsed) {
      std::fprintf(stderr, "the bundled lexicon is valid: %s\n", parsed.error().c_str());
      std::abort();
    }
    return std::move(*parsed);
  }();
  return built_in;
}

const std::vector<std::string>& lexicon_words() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> all;
    const auto add = [&](Lex table) {
      // English words the mender leaves as written are no words it reads others as.
      if (table == Lex::words_of_their_own) return;
      for (const std::string& entry : lex(table).words())
        for (const auto part : std::views::split(entry, ' ')) all.emplace_back(std::string_view(part));
    };
#define QV_ADD_LEXICON_WORDS_(name, shape) add(Lex::name);
    QV_LEXICON_TABLES(QV_ADD_LEXICON_WORDS_)
#undef QV_ADD_LEXICON_WORDS_
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
  }();
  return words;
}

bool text_holds_all(std::string_view text, Lex table) {
  const std::vector<std::string>& words = lex(table).words();
  return std::all_of(words.begin(), words.end(),
                     [&](const std::string& w) { return text.find(w) != std::string_view::npos; });
}

}  // namespace qv
