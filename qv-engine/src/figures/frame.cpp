#include <string>

#include "qv/figures.hpp"
#include "qv/figures_text.hpp"

namespace qv {

namespace {

// The three greys #85828f, #7f7c8a and #8a8794 are written exactly so: the desktop's dark theme replaces
// their text wherever it occurs, alpha suffix or not. It also turns the heat map's values, #000001, from
// black to white: a cell is the card tinted by its shade, and of black and white, black stands out more from
// every shade of either sign on the light card (at least 5.4:1) and white on the dark card (at least 5:1).
constexpr std::string_view kStyleSheet =
    ".qvp-g{stroke:#8a879455;stroke-width:1}"
    ".qvp-f{fill:none;stroke:#8a8794}"
    ".qvp-t{fill:#85828f;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px}"
    ".qvp-l{fill:#7f7c8a;font-size:15px;font-weight:600}"
    ".qvp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
    ".qvp-c2,.qvp-c3,.qvp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
    ".qvp-c2{stroke:#18a874}"
    ".qvp-c3{stroke:#7a5cf0}"
    ".qvp-c4{stroke:#8a8794;stroke-width:1.8}"
    ".qvp-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
    ".qvp-mt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600}"
    ".qvp-d{fill:#e0306f}"
    ".qvp-d2{fill:#18a874}"
    ".qvp-d3{fill:#7a5cf0}"
    ".qvp-d4{fill:#8a8794}"
    ".qvp-b{fill:#e0306f99}"
    ".qvp-b2{fill:#18a87499}"
    ".qvp-b3{fill:#7a5cf099}"
    ".qvp-b4{fill:#8a879473}"
    ".qvp-s{fill:#e0306f40}"
    ".qvp-s2{fill:#18a87440}"
    ".qvp-s3{fill:#7a5cf040}"
    ".qvp-s4{fill:#8a879440}"
    ".qvp-bt{fill:#7f7c8a;font-size:13px;font-weight:600}"
    ".qvp-lt{fill:#7f7c8a;font-size:13px}"
    ".qvp-k{fill:none;stroke:#8a8794;stroke-width:2}"
    ".qvp-vt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}"
    ".qvp-hp{fill:#e0306f}"
    ".qvp-hn{fill:#7a5cf0}"
    ".qvp-ht{fill:#000001;font-family:ui-monospace,Menlo,Consolas,monospace}";

constexpr std::size_t kMaxFigures = 4;

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at; (at = text.find(from, pos)) != std::string_view::npos; pos = at + from.size()) {
    out.append(text, pos, at - pos);
    out += to;
  }
  out.append(text, pos);
  return out;
}

}  // namespace

std::string_view figure_style_sheet() { return kStyleSheet; }

void frame_figure(std::string_view caption_suffix, std::string_view id_stem, std::vector<Figure>& figures,
                  std::optional<FigureDraft> draft) {
  if (!draft || figures.size() >= kMaxFigures) return;
  const std::string n = std::to_string(figures.size() + 1);
  const std::string id = "qvr-" + std::string(id_stem) + "-" + n;
  std::string caption = draft->description + std::string(caption_suffix);
  const std::string body = replace_all(draft->body, "CLIPID", id + "-k");
  std::string svg;
  svg.reserve(kStyleSheet.size() + body.size() + 512);
  svg += "<svg class=\"qvp\" viewBox=\"0 0 520 340\" role=\"img\" aria-labelledby=\"" + id + "-t\" aria-describedby=\"" +
         id + "-d\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, sans-serif\" font-size=\"12\" "
         "width=\"520\" height=\"340\">";
  svg += "<style>";
  svg += kStyleSheet;
  svg += "</style>";
  svg += "<title id=\"" + id + "-t\">" + xml_escape(draft->title) + "</title>";
  svg += "<desc id=\"" + id + "-d\">" + xml_escape(caption) + "</desc>";
  svg += body;
  svg += "</svg>";
  figures.push_back(Figure{std::string(id_stem) + "-live-" + n, std::move(draft->title), std::move(svg),
                           std::move(caption)});
}

}  // namespace qv
