// lexicon-compact <lexicon.json> <out.json>: checks the question reader's lexicon as the program loads it and
// writes it compactly. The build runs it before embedding the lexicon, so a fault in the data stops the build with
// the table and the fault named.
#include <fstream>
#include <iostream>
#include <sstream>

#include "qv/ask_lexicon.hpp"
#include "qv/json.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: lexicon-compact <lexicon.json> <out.json>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  if (const auto lexicon = qv::Lexicon::parse(text.str()); !lexicon) {
    std::cerr << argv[1] << ": " << lexicon.error() << "\n";
    return 1;
  }
  const std::string out = argv[2];
  {
    std::ofstream file(out + ".tmp", std::ios::binary | std::ios::trunc);
    file << qv::json::write(*qv::json::parse(text.str()));
    if (!file) return 1;
  }
  return std::rename((out + ".tmp").c_str(), out.c_str()) == 0 ? 0 : 1;
}
