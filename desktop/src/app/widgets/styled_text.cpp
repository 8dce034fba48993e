/*
 * Lays out mixed-font text in passes: runs are cut into measured words, words get a line and an x
 * position, lines get their height and ascent, and only then are glyphs drawn. Pieces hold views
 * and pointers into the caller's runs, so nothing may change the runs during the call. Drawing
 * goes straight to the window's draw list; the single Dummy at the end reserves the space and
 * gives the hover result.
 */
#include "app/widgets/styled_text.hpp"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "qv/utf8.hpp"

namespace desktop {
namespace {

struct Piece {
  std::string_view text;
  const TextRun* run;
  ImFont* font;
  float size;
  float width;
};

struct Placed {
  Piece piece;
  float x;
  int line;
};

float piece_width(ImFont* font, float size, std::string_view text) {
  return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

// Words with their trailing blanks, so a line break falls after the blank.
void split_words(const TextRun& run, ImFont* font, float size, std::vector<Piece>& out) {
  std::string_view text = run.text;
  std::size_t start = 0;
  while (start < text.size()) {
    // "a  b" gives "a  " and "b"; blanks at the very start of a run become a piece of their own.
    std::size_t end = text.find(' ', start);
    end = end == std::string_view::npos ? text.size() : text.find_first_not_of(' ', end);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    out.push_back({word, &run, font, size, piece_width(font, size, word)});
    start = end;
  }
}

// The longest leading part of `text` (whole code points, at least one) that fits in `width`.
std::size_t fitting_prefix(const Piece& p, float width) {
  std::size_t pos = 0, fit = 0;
  while (pos < p.text.size()) {
    std::size_t next = pos;
    qv::utf8_next(p.text, next);
    // The first code point passes whatever the width, so a cut always takes something and the
    // layout loop moves forward.
    if (fit > 0 && piece_width(p.font, p.size, p.text.substr(0, next)) > width) break;
    fit = pos = next;
  }
  return fit;
}

}  // namespace

bool styled_text(std::span<const TextRun> runs, float wrap_width, bool centred) {
  if (wrap_width <= 0.0f) wrap_width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  std::vector<Piece> pieces;
  for (const TextRun& run : runs) {
    ImFont* font = run.font ? run.font : ImGui::GetFont();
    const float size = run.size > 0.0f ? run.size : font->FontSize;
    split_words(run, font, size, pieces);
  }

  std::vector<Placed> placed;
  std::vector<float> line_widths{0.0f};
  float x = 0.0f;
  int line = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // A copy, because the insert below may reallocate `pieces`.
    Piece p = pieces[i];
    // The width includes trailing blanks, so a blank alone can push its word down. A piece made
    // only of blanks causes no break and hangs past the edge instead.
    if (x > 0.0f && x + p.width > wrap_width && p.text.find_first_not_of(' ') != std::string_view::npos) {
      ++line;
      x = 0.0f;
      line_widths.push_back(0.0f);
    }
    // Only a piece at the start of a line is cut. The rest is inserted right after it and goes
    // through the same tests on the next turn, so a very long word is cut again as often as
    // needed.
    if (x == 0.0f && p.width > wrap_width) {
      const std::size_t cut = fitting_prefix(p, wrap_width);
      if (cut < p.text.size()) {
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      Piece{p.text.substr(cut), p.run, p.font, p.size, piece_width(p.font, p.size, p.text.substr(cut))});
        p.text = p.text.substr(0, cut);
        p.width = piece_width(p.font, p.size, p.text);
      }
    }
    placed.push_back({p, x, line});
    x += p.width;
    line_widths[static_cast<std::size_t>(line)] = x;
  }

  // Each line is as tall as its largest run; runs sit on a shared baseline unless aligned otherwise.
  const std::size_t lines = line_widths.size();
  std::vector<float> heights(lines, 0.0f), ascents(lines, 0.0f), tops(lines, 0.0f);
  if (placed.empty()) heights[0] = ImGui::GetTextLineHeight();
  for (const Placed& p : placed) {
    const std::size_t l = static_cast<std::size_t>(p.line);
    heights[l] = std::max(heights[l], p.piece.size);
    // A font's ascent is stated at its own FontSize: 15 at size 20 becomes 7.5 for text drawn at
    // size 10.
    ascents[l] = std::max(ascents[l], p.piece.font->Ascent * p.piece.size / p.piece.font->FontSize);
  }
  float total_height = 0.0f;
  for (std::size_t l = 0; l < lines; ++l) {
    tops[l] = total_height;
    // One point separates lines, with none after the last: heights 16 and 20 give tops 0 and 17
    // and a total of 37.
    total_height += heights[l] + (l + 1 < lines ? 1.0f : 0.0f);
  }

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImU32 default_colour = ImGui::GetColorU32(ImGuiCol_Text);
  for (const Placed& p : placed) {
    const std::size_t l = static_cast<std::size_t>(p.line);
    const float h = p.piece.size;
    float y = 0.0f;
    switch (p.piece.run->align) {
      // Moves a smaller run down by the difference in ascent: 9 on a line whose ascent is 15
      // starts 6 lower.
      case RunAlign::Baseline: y = ascents[l] - p.piece.font->Ascent * h / p.piece.font->FontSize; break;
      case RunAlign::Top: y = 0.0f; break;
      case RunAlign::Bottom: y = heights[l] - h; break;
      case RunAlign::Centre: y = (heights[l] - h) / 2.0f; break;
    }
    const float shift = centred ? (wrap_width - line_widths[l]) / 2.0f : 0.0f;
    const ImU32 colour = p.piece.run->colour ? p.piece.run->colour : default_colour;
    const ImVec2 at(origin.x + shift + p.x, origin.y + tops[l] + y);
    const int first_vertex = draw->VtxBuffer.Size;
    draw->AddText(p.piece.font, h, at, colour, p.piece.text.data(), p.piece.text.data() + p.piece.text.size());
    if (p.piece.run->underline) {
      const float under = at.y + p.piece.font->Ascent * h / p.piece.font->FontSize + 1.5f;
      draw->AddLine(ImVec2(at.x, under), ImVec2(at.x + p.piece.width, under), colour, 1.0f);
    }
    if (p.piece.run->italic) {
      // Shears around the baseline: a vertex 10 above it moves 2 to the right, one below it moves
      // left.
      const float baseline = at.y + p.piece.font->Ascent * h / p.piece.font->FontSize;
      for (int v = first_vertex; v < draw->VtxBuffer.Size; ++v)
        draw->VtxBuffer[v].pos.x += (baseline - draw->VtxBuffer[v].pos.y) * 0.2f;
    }
  }
  // Centred lines are shifted within the whole wrap width, so the item claims all of it; otherwise
  // it is only as wide as its widest line.
  const float width = centred ? wrap_width : *std::max_element(line_widths.begin(), line_widths.end());
  ImGui::Dummy(ImVec2(std::max(width, 1.0f), total_height));
  return ImGui::IsItemHovered();
}

void label(std::string_view text, ImU32 colour, FontChoice font) {
  const TextRun run{std::string(text), font.font, font.pixels, colour, RunAlign::Baseline};
  styled_text(std::span(&run, 1));
}

}  // namespace desktop
