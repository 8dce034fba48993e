#include "app/figure_textures.hpp"

namespace desktop {

namespace {

// Set and read on the GUI thread only: the window installs it before its first frame.
TextureBackend g_backend;

}  // namespace

void set_texture_backend(TextureBackend backend) { g_backend = backend; }

FigureTexture::~FigureTexture() {
  if (release_) release_(id_);
}

std::shared_ptr<const FigureTexture> upload_figure_texture(const RenderedFigure& figure) {
  if (!figure.image || !g_backend.upload) return nullptr;
  const FigureImage& image = *figure.image;
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) return nullptr;
  return std::make_shared<const FigureTexture>(g_backend.upload(image), g_backend.release);
}

}  // namespace desktop
