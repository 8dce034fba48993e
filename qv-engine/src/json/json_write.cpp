// The JSON writer: one routine for the compact and the indented form, so the two never disagree on
// anything but white space.
#include <array>

#include "qv/json.hpp"

namespace qv::json {
namespace {

// The bytes a JSON string writes escaped: the control characters, the quote and the backslash.
constexpr std::array<bool, 256> kEscaped = [] {
  std::array<bool, 256> escaped{};
  for (std::size_t c = 0; c < 0x20; ++c) escaped[c] = true;
  escaped['"'] = escaped['\\'] = true;
  return escaped;
}();

void write_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (!kEscaped[c]) continue;
    out.append(s, run, i - run);
    run = i + 1;
    out += '\\';
    switch (c) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '\b': out += 'b'; break;
      case '\f': out += 'f'; break;
      case '\n': out += 'n'; break;
      case '\r': out += 'r'; break;
      case '\t': out += 't'; break;
      default:
        out += "u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s, run);
  out += '"';
}

class Writer {
 public:
  explicit Writer(bool pretty) : pretty_(pretty) {}

  std::string take(const Value& v) {
    value(v, 0);
    return std::move(out_);
  }

 private:
  // Before an item (at depth + 1) or a closing bracket (at depth) in the indented form.
  void newline(std::size_t depth) {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(2 * depth, ' ');
  }

  void value(const Value& v, std::size_t depth) {
    switch (v.kind()) {
      case Kind::Null: out_ += "null"; break;
      case Kind::Bool: out_ += v.as_bool() ? "true" : "false"; break;
      case Kind::Number: out_ += v.number_text(); break;
      case Kind::String: write_string(out_, v.as_string()); break;
      case Kind::Array: {
        out_ += '[';
        const Array& items = v.items();
        for (std::size_t i = 0; i < items.size(); ++i) {
          if (i > 0) out_ += ',';
          newline(depth + 1);
          value(items[i], depth + 1);
        }
        if (!items.empty()) newline(depth);
        out_ += ']';
        break;
      }
      case Kind::Object: {
        out_ += '{';
        const Object& members = v.members();
        for (std::size_t i = 0; i < members.size(); ++i) {
          if (i > 0) out_ += ',';
          newline(depth + 1);
          write_string(out_, members[i].first);
          out_ += pretty_ ? ": " : ":";
          value(members[i].second, depth + 1);
        }
        if (!members.empty()) newline(depth);
        out_ += '}';
        break;
      }
    }
  }

  bool pretty_;
  std::string out_;
};

}  // namespace

std::string write(const Value& v) { return Writer(false).take(v); }

std::string write_pretty(const Value& v) { return Writer(true).take(v); }

}  // namespace qv::json
