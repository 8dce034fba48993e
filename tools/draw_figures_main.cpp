// Draws the figures of every capability's worked example into a folder, as SVG and as PNG at scale 2 (as the
// desktop rasterises them), and prints one line per capability: figures, solves made and milliseconds; then
// every text that runs past its frame or over another text, and how many figures have such texts.
//   draw-figures <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bayes/model.hpp"
#include "figures/example_figures.hpp"
#include "figures/svg_raster.hpp"
#include "figures/text_layout.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw-figures <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const qv::ModelPack& model = bayes::bundled_model();
  int failures = 0;
  std::size_t figures = 0, past_frame = 0, overprinted = 0;
  for (const qv::Procedure& p : model.procedures) {
    const tools::ExampleFigures drawn = tools::draw_example_figures(model, p);
    std::printf("%-48s %zu figures %4llu solves %7.1f ms\n", p.key.c_str(), drawn.figures.size(),
                static_cast<unsigned long long>(drawn.solves), drawn.millis);
    if (drawn.figures.empty()) ++failures;
    for (const qv::Figure& f : drawn.figures) {
      ++figures;
      bool past = false, over = false;
      for (const std::string& fault : tools::text_layout_faults(f.svg)) {
        std::printf("  %s: %s\n", f.slug.c_str(), fault.c_str());
        (fault.starts_with("runs past") ? past : over) = true;
      }
      past_frame += past ? 1 : 0;
      overprinted += over ? 1 : 0;
      std::ofstream(folder / (f.slug + ".svg")) << f.svg;
      const auto image = tools::rasterise_svg(f.svg, 2.0);
      if (!image || !tools::write_png(*image, (folder / (f.slug + ".png")).string())) {
        std::fprintf(stderr, "%s: could not rasterise\n", f.slug.c_str());
        ++failures;
      }
    }
  }
  std::printf("%zu figures: %zu with text past the frame, %zu with texts over each other\n", figures, past_frame,
              overprinted);
  return failures == 0 ? 0 : 1;
}
