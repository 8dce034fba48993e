// json-compact <in.json> <out.json>: reads a readable JSON source strictly and writes it compactly. The build
// runs it on built-in data before embedding, so a fault in the data stops the build with its line and column.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "qv/json.hpp"

namespace {

std::optional<std::string> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

// Written beside the target and renamed into place, so a failed write never leaves a partial file that
// looks up to date to the build.
bool write_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: json-compact <in.json> <out.json>\n";
    return 2;
  }
  const auto text = read_file(argv[1]);
  if (!text) {
    std::cerr << argv[1] << ": cannot read the file\n";
    return 1;
  }
  const auto value = qv::json::parse(*text);
  if (!value) {
    std::cerr << argv[1] << ": " << value.error().to_string() << '\n';
    return 1;
  }
  if (!write_file(argv[2], qv::json::write(*value))) {
    std::cerr << argv[2] << ": cannot write the file\n";
    return 1;
  }
  return 0;
}
