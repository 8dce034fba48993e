// Figure pixels as toolkit textures. The window's graphics layer uploads and frees them; a frame run without
// a window (tests, headless checks) has no such layer, and its figures simply get no texture.
#pragma once

#include <memory>
#include <string>

#include <imgui.h>

#include "compute/rendered_figure.hpp"

namespace desktop {

struct TextureBackend {
  // Straight-alpha RGBA, linear filtering both ways (from smaller copies when shown smaller), clamped edges.
  ImTextureID (*upload)(const FigureImage& image) = nullptr;
  void (*release)(ImTextureID texture) = nullptr;
};

// Called by the window once its graphics context exists, and with an empty backend before it goes away.
void set_texture_backend(TextureBackend backend);

// One uploaded texture; freed with its last holder.
class FigureTexture {
 public:
  FigureTexture(ImTextureID id, void (*release)(ImTextureID)) : id_(id), release_(release) {}
  ~FigureTexture();
  FigureTexture(const FigureTexture&) = delete;
  FigureTexture& operator=(const FigureTexture&) = delete;
  ImTextureID id() const { return id_; }

 private:
  ImTextureID id_;
  void (*release_)(ImTextureID);
};

// None without an image or without a backend.
std::shared_ptr<const FigureTexture> upload_figure_texture(const RenderedFigure& figure);

}  // namespace desktop
