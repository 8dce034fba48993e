#include "app/widgets/fitted_text.hpp"

#include <imgui.h>

#include "qv/utf8.hpp"

namespace desktop {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

float text_width(std::string_view text) {
  return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
}

}  // namespace

FittedText fit_to_width(std::string_view text, float width) {
  if (text_width(text) <= width) return {std::string(text), false};
  // One pass over the characters, adding up their advances as the toolkit lays text out.
  ImFont* font = ImGui::GetFont();
  const float scale = ImGui::GetFontSize() / font->FontSize;
  const float room = width - text_width(kEllipsis);
  float used = 0.0f;
  std::size_t word_end = 0;  // the end of the last whole word that fits
  std::size_t char_end = 0;  // the end of the last character that fits
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t next = pos;
    const char32_t c = qv::utf8_next(text, next);
    used += font->GetCharAdvance(static_cast<ImWchar>(c <= 0xFFFF ? c : U'?')) * scale;
    if (used > room) break;
    if (qv::is_unicode_space(c) && pos > 0) word_end = pos;
    char_end = next;
    pos = next;
  }
  std::string_view kept = text.substr(0, word_end > 0 ? word_end : char_end);
  while (!kept.empty() && (kept.back() == ' ' || kept.back() == ',' || kept.back() == ':')) kept.remove_suffix(1);
  return {std::string(kept) + std::string(kEllipsis), true};
}

}  // namespace desktop
