// Files built into the program's read-only data: the DejaVu fonts, the window icon, the catalog index and
// the domain pack.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace desktop {

enum class FontFace { Sans, SansBold, SansMono, Serif, SerifItalic, SerifBold };

// The whole TrueType file of one face; the bytes live for the whole run.
std::span<const std::byte> embedded_font(FontFace face);

// The window icon, a 256 x 256 RGBA PNG file.
std::span<const std::byte> embedded_icon_png();

// The catalog index, compact JSON text.
std::string_view embedded_catalog_text();

// The domain pack of the Bayesian statistics model, compact JSON text.
std::string_view embedded_domain_pack_text();

}  // namespace desktop
