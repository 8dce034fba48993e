/*
 * Gives out read-only views of data linked into the program. A macro declares each symbol and its
 * size, and the accessors pair the two without copying, as bytes for fonts and the icon and as
 * characters for the JSON texts. There is no state to set up, so the accessors can be called in
 * any order and from any thread.
 */
#include "data/embedded.hpp"

// Each symbol is laid down by the build (qv_embed) with its size beside it.
#define DESKTOP_EMBEDDED(symbol)              \
  extern "C" const unsigned char symbol[];    \
  extern "C" const unsigned long long symbol##_size;

// C linkage keeps these names unmangled; they must match the build's symbols exactly, or linking
// fails.
DESKTOP_EMBEDDED(desktop_font_sans)
DESKTOP_EMBEDDED(desktop_font_sans_bold)
DESKTOP_EMBEDDED(desktop_font_sans_mono)
DESKTOP_EMBEDDED(desktop_font_serif)
DESKTOP_EMBEDDED(desktop_font_serif_italic)
DESKTOP_EMBEDDED(desktop_font_serif_bold)
DESKTOP_EMBEDDED(desktop_icon_png)
DESKTOP_EMBEDDED(desktop_catalog_json)
DESKTOP_EMBEDDED(desktop_domain_pack_json)

#undef DESKTOP_EMBEDDED

namespace desktop {
namespace {

std::span<const std::byte> bytes(const unsigned char* data, unsigned long long size) {
  return {reinterpret_cast<const std::byte*>(data), static_cast<std::size_t>(size)};
}

}  // namespace

std::span<const std::byte> embedded_font(FontFace face) {
  switch (face) {
    case FontFace::Sans: return bytes(desktop_font_sans, desktop_font_sans_size);
    case FontFace::SansBold: return bytes(desktop_font_sans_bold, desktop_font_sans_bold_size);
    case FontFace::SansMono: return bytes(desktop_font_sans_mono, desktop_font_sans_mono_size);
    case FontFace::Serif: return bytes(desktop_font_serif, desktop_font_serif_size);
    case FontFace::SerifItalic: return bytes(desktop_font_serif_italic, desktop_font_serif_italic_size);
    case FontFace::SerifBold: return bytes(desktop_font_serif_bold, desktop_font_serif_bold_size);
  }
  // Reached only by a value outside the enumerators, which gets an empty span.
  return {};
}

std::span<const std::byte> embedded_icon_png() { return bytes(desktop_icon_png, desktop_icon_png_size); }

std::string_view embedded_catalog_text() {
  // The length comes from the size symbol, so the text needs no terminating zero.
  return {reinterpret_cast<const char*>(desktop_catalog_json), static_cast<std::size_t>(desktop_catalog_json_size)};
}

std::string_view embedded_domain_pack_text() {
  return {reinterpret_cast<const char*>(desktop_domain_pack_json),
          static_cast<std::size_t>(desktop_domain_pack_json_size)};
}

}  // namespace desktop
