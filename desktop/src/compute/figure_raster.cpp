#include "figure_raster.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <span>

#include "compute/svg_sanitize.hpp"
#include "data/embedded.hpp"

namespace desktop {

namespace {

constexpr std::uint32_t kMaxSide = 4096;

// The figures ask for "system-ui, sans-serif" and "ui-monospace,Menlo,Consolas,monospace"; the generic names
// lead to the embedded faces, and anything else falls back to DejaVu Sans.
constexpr const char* kFontRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern">
    <edit name="family" mode="append_last"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";

// Fontconfig and the text shaper open faces by file name only. Each embedded face becomes an anonymous
// in-memory file, named through this process's descriptor table: the name lives exactly as long as the
// process, so no run leaves fonts behind, also when it is killed.
std::optional<std::string> memory_font_file(FontFace face) {
  const int fd = memfd_create("zumbel-font", MFD_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const std::span<const std::byte> bytes = embedded_font(face);
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return std::nullopt;
    }
    written += static_cast<std::size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);  // the descriptor stays open for the process's life
}

bool install_private_fonts() {
  FcConfig* config = FcConfigCreate();
  if (!config) return false;
  const auto rules = reinterpret_cast<const FcChar8*>(kFontRules);
  bool ok = FcConfigParseAndLoadFromMemory(config, rules, FcTrue) == FcTrue;
  for (FontFace face : {FontFace::Sans, FontFace::SansBold, FontFace::SansMono}) {
    const std::optional<std::string> path = ok ? memory_font_file(face) : std::nullopt;
    ok = path && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path->c_str())) == FcTrue;
  }
  // The renderer's font map takes the current configuration when it is first made, which is after this.
  ok = ok && FcConfigSetCurrent(config) == FcTrue;
  FcConfigDestroy(config);
  return ok;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// ceil(size x scale) in single precision, saturated into an unsigned 32-bit count, then limited to 1..4096.
std::uint32_t pixel_side(double declared, float scale) {
  const float scaled = std::ceil(static_cast<float>(declared) * scale);
  std::uint32_t side = 0;
  if (scaled >= static_cast<float>(std::numeric_limits<std::uint32_t>::max())) {
    side = std::numeric_limits<std::uint32_t>::max();
  } else if (scaled > 0.0f) {
    side = static_cast<std::uint32_t>(scaled);
  }
  return std::clamp<std::uint32_t>(side, 1, kMaxSide);
}

struct DocumentSize {
  double width = 0.0;
  double height = 0.0;
};

DocumentSize declared_size(RsvgHandle* handle) {
  DocumentSize size;
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &size.width, &size.height)) return size;
  gboolean has_width = FALSE, has_height = FALSE, has_view_box = FALSE;
  RsvgLength width{}, height{};
  RsvgRectangle view_box{};
  rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &width, &has_height, &height, &has_view_box, &view_box);
  if (has_view_box) return {view_box.width, view_box.height};
  return size;
}

struct HandleRelease {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

}  // namespace

bool svg_font_database() {
  static std::once_flag once;
  static bool installed = false;
  std::call_once(once, [] { installed = install_private_fonts(); });
  return installed;
}

std::string recolour_for_dark(std::string svg) {
  replace_all(svg, "#85828f", "#b4b1bf");
  replace_all(svg, "#7f7c8a", "#b9b6c4");
  replace_all(svg, "#8a8794", "#a19eac");
  // The values of a heat map, black on the light card, white on the dark one.
  replace_all(svg, "#000001", "#ffffff");
  return svg;
}

void unpremultiply(std::uint8_t pixel[4]) {
  const std::uint8_t alpha = pixel[3];
  if (alpha == 255) return;
  for (int channel = 0; channel < 3; ++channel) {
    if (alpha == 0) {
      pixel[channel] = 0;
      continue;
    }
    const double straight = static_cast<double>(pixel[channel]) * 255.0 / static_cast<double>(alpha) + 0.5;
    pixel[channel] = static_cast<std::uint8_t>(std::clamp(straight, 0.0, 255.0));
  }
}

std::optional<FigureImage> rasterize_figure(std::string_view svg, bool dark, float scale) {
  if (svg.empty()) return std::nullopt;
  std::string text = sanitize_svg(svg);
  if (dark) text = recolour_for_dark(std::move(text));
  svg_font_database();

  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, HandleRelease> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error));
  if (error) g_error_free(error);
  if (!handle) return std::nullopt;

  const DocumentSize size = declared_size(handle.get());
  FigureImage image;
  image.width = pixel_side(size.width, scale);
  image.height = pixel_side(size.height, scale);
  std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  std::unique_ptr<cairo_t, ContextRelease> cr(cairo_create(surface.get()));
  cairo_scale(cr.get(), scale, scale);
  const RsvgRectangle viewport{0.0, 0.0, size.width, size.height};
  const bool drawn = rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error);
  if (error) g_error_free(error);
  if (!drawn) return std::nullopt;
  cairo_surface_flush(surface.get());

  // Cairo keeps each pixel as one native-endian 32-bit word, alpha in the top byte, colours premultiplied.
  const int stride = cairo_image_surface_get_stride(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  std::uint8_t* out = image.pixels.data();
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (std::uint32_t x = 0; x < image.width; ++x, out += 4) {
      std::uint32_t word = 0;
      std::memcpy(&word, row + static_cast<std::size_t>(x) * 4, 4);
      out[0] = static_cast<std::uint8_t>(word >> 16);
      out[1] = static_cast<std::uint8_t>(word >> 8);
      out[2] = static_cast<std::uint8_t>(word);
      out[3] = static_cast<std::uint8_t>(word >> 24);
      unpremultiply(out);
    }
  }
  return image;
}

}  // namespace desktop
