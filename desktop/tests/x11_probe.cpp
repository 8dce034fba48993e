// Looks at the program's window from outside, the way a window manager would: waits (bounded) for a
// viewable top-level window with the given title and for its first drawn frame, checks its size, saves a
// screenshot as PNG and asks the window to close (WM_DELETE_WINDOW).
//
//   x11_probe --title TEXT [--timeout SECONDS] [--size WxH] [--wait-colour RRGGBB] [--pixel X,Y,RRGGBB]...
//             [--pixels-within SECONDS] [--region X,Y,W,H] [--find-colour RRGGBB] [--no-fill RRGGBB]
//             [--absent-colour RRGGBB] [--clipboard] [--screenshot FILE] [--close] [--times] [--add-keys TEXT]
//
// --wait-colour waits (bounded by the timeout) until some pixel of the window has that colour, give or take
// 2 per channel: a way to wait for something drawn in a colour of its own, such as a result's heading.
// --pixel checks the colour (the same tolerance) at a point of the window, after the wait; with
// --pixels-within the checks are repeated until all pass or that many seconds have passed (a way to see a
// change complete without any input reaching the window).
//
// --region waits until the pixels of that rectangle stay the same for 0.2 s, then prints "region=HASH", a
// hash of them: two regions with the same hash look the same.
//
// --find-colour prints "box=X,Y,W,H", the smallest rectangle that holds the pixels of that colour (the same
// tolerance) on rows where it fills at least 40 of them, after the waits; none such fails. --no-fill fails while
// such a fill of that colour shows, and --absent-colour while any pixel of it does, after the waits (with
// --pixels-within, once that long has passed with it still there). They look at the window as it is on
// screen, so what they find is in view.
//
// --clipboard prints "clipboard=TEXT", the text the CLIPBOARD selection holds (asked for as UTF-8 from its
// owner, the program), or fails when no owner answers within 10 seconds.
//
// --add-keys puts each letter of TEXT that no key gives on a spare key of its own, and leaves it there, as a
// keyboard layout of that letter's script would: xdotool then types it with that key. Left to itself, xdotool
// maps a spare key to such a letter only for the moment of its press, and a busy program that looks the key up
// after that moment gets nothing.
//
// --times prints "mapped_ns=N frame_ns=N" (CLOCK_REALTIME) when the window was first seen viewable and when
// its first frame was seen. Exit code 0 when every requested check passed, 1 otherwise (reason on stderr).
// The display is taken from DISPLAY; the root window should start black (Xvfb -br), since a window counts
// as drawn once it shows any pixel that is not black.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Options {
  std::string title;
  double timeout_s = 30;
  double pixels_within_s = 0;
  std::optional<std::pair<int, int>> size;
  std::string screenshot;
  bool close = false;
  bool times = false;
  std::optional<std::uint32_t> wait_colour;
  struct PixelCheck {
    int x, y;
    std::uint32_t colour;
  };
  std::vector<PixelCheck> pixels;
  struct Region {
    int x, y, width, height;
  };
  std::optional<Region> region;
  std::optional<std::uint32_t> find_colour;
  std::optional<std::uint32_t> absent_colour;
  std::optional<std::uint32_t> no_fill;
  bool clipboard = false;
  std::string add_keys;
};



[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "x11_probe: %s\n", message.c_str());
  std::exit(1);
}

std::uint32_t parse_colour(const std::string& hex) {
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    fail("a colour is six hex digits, not " + hex);
  return static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
}

Options parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail("missing value after " + a);
      return argv[++i];
    };
    if (a == "--title") o.title = value();
    else if (a == "--timeout") o.timeout_s = std::atof(value().c_str());
    else if (a == "--pixels-within") o.pixels_within_s = std::atof(value().c_str());
    else if (a == "--region") {
      Options::Region r{};
      if (std::sscanf(value().c_str(), "%d,%d,%d,%d", &r.x, &r.y, &r.width, &r.height) != 4)
        fail("--region wants X,Y,W,H");
      o.region = r;
    }
    else if (a == "--size") {
      int w = 0, h = 0;
      if (std::sscanf(value().c_str(), "%dx%d", &w, &h) != 2) fail("--size wants WxH");
      o.size = {w, h};
    } else if (a == "--screenshot") o.screenshot = value();
    else if (a == "--close") o.close = true;
    else if (a == "--times") o.times = true;
    else if (a == "--wait-colour") o.wait_colour = parse_colour(value());
    else if (a == "--find-colour") o.find_colour = parse_colour(value());
    else if (a == "--absent-colour") o.absent_colour = parse_colour(value());
    else if (a == "--no-fill") o.no_fill = parse_colour(value());
    else if (a == "--clipboard") o.clipboard = true;
    else if (a == "--add-keys") o.add_keys = value();
    else if (a == "--pixel") {
      int x = 0, y = 0;
      char hex[7] = {};
      if (std::sscanf(value().c_str(), "%d,%d,%6s", &x, &y, hex) != 3) fail("--pixel wants X,Y,RRGGBB");
      o.pixels.push_back({x, y, parse_colour(hex)});
    }
    else fail("unknown argument " + a);
  }
  if (o.title.empty()) fail("--title is required");
  return o;
}

// Windows come and go while we look; a vanished window must not end the probe.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

long long realtime_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string window_title(Display* d, Window w) {
  Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

bool viewable(Display* d, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// The top-level window with this title: a child of the root, or (under a reparenting window manager) a
// child of one.
std::optional<Window> find_window(Display* d, Window parent, const std::string& title, int depth) {
  Window root_return, parent_return, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, parent, &root_return, &parent_return, &children, &n)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < n && !found; ++i)
    if (window_title(d, children[i]) == title && viewable(d, children[i])) found = children[i];
  for (unsigned int i = 0; i < n && !found && depth > 0; ++i) found = find_window(d, children[i], title, depth - 1);
  if (children) XFree(children);
  return found;
}

struct Rgb {
  std::vector<std::uint8_t> pixels;  // width * height * 3
  int width = 0, height = 0;
};

int mask_shift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// The window's pixels, or with `square` > 0 only a square of that side at its centre (a cheap look while
// polling for the first frame).
std::optional<Rgb> capture(Display* d, Window w, int square = 0) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return std::nullopt;
  const int width = square > 0 ? std::min(square, a.width) : a.width;
  const int height = square > 0 ? std::min(square, a.height) : a.height;
  XImage* image = XGetImage(d, w, (a.width - width) / 2, (a.height - height) / 2, width, height, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  Rgb out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height * 3);
  const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      for (int c = 0; c < 3; ++c) {
        unsigned long max = masks[c] >> mask_shift(masks[c]);
        unsigned long v = (p & masks[c]) >> mask_shift(masks[c]);
        out.pixels[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
            static_cast<std::uint8_t>(max ? v * 255 / max : 0);
      }
    }
  }
  XDestroyImage(image);
  return out;
}

bool drawn(const Rgb& image) {
  for (std::uint8_t v : image.pixels)
    if (v != 0) return true;
  return false;
}

bool near(const std::uint8_t* rgb, std::uint32_t colour) {
  for (int c = 0; c < 3; ++c) {
    const int want = static_cast<int>((colour >> (16 - 8 * c)) & 0xff);
    if (std::abs(rgb[c] - want) > 2) return false;
  }
  return true;
}

bool has_colour(const Rgb& image, std::uint32_t colour) {
  for (std::size_t i = 0; i + 2 < image.pixels.size(); i += 3)
    if (near(&image.pixels[i], colour)) return true;
  return false;
}

// The smallest rectangle holding the pixels of the colour that belong to a fill (x, y, width, height): only rows
// with at least 40 of them count, so the odd pixel of a smoothed edge elsewhere that happens to match does not.
std::optional<std::array<int, 4>> colour_box(const Rgb& image, std::uint32_t colour) {
  constexpr int kFillRow = 40;
  int left = image.width, top = image.height, right = -1, bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    int count = 0, row_left = image.width, row_right = -1;
    for (int x = 0; x < image.width; ++x)
      if (near(&image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3], colour)) {
        ++count;
        row_left = std::min(row_left, x);
        row_right = std::max(row_right, x);
      }
    if (count < kFillRow) continue;
    left = std::min(left, row_left);
    right = std::max(right, row_right);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  if (right < 0) return std::nullopt;
  return std::array<int, 4>{left, top, right - left + 1, bottom - top + 1};
}

// The CLIPBOARD selection as UTF-8 text: asked of its owner into a property of a window of our own.
std::optional<std::string> clipboard_text(Display* d, std::chrono::steady_clock::time_point deadline) {
  const Window own = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom property = XInternAtom(d, "X11_PROBE_CLIPBOARD", False);
  XConvertSelection(d, clipboard, utf8, property, own, CurrentTime);
  XFlush(d);
  std::optional<std::string> text;
  while (std::chrono::steady_clock::now() < deadline) {
    XEvent e;
    if (!XCheckTypedWindowEvent(d, own, SelectionNotify, &e)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (e.xselection.property == None) break;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, own, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
      text = std::string(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    break;
  }
  XDestroyWindow(d, own);
  return text;
}

void write_png(const std::string& path, const Rgb& image) {
  png_image p{};
  p.version = PNG_IMAGE_VERSION;
  p.width = static_cast<png_uint_32>(image.width);
  p.height = static_cast<png_uint_32>(image.height);
  p.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&p, path.c_str(), 0, image.pixels.data(), 0, nullptr))
    fail("could not write " + path + ": " + p.message);
}

void send_close(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

// The code points of UTF-8 text (the letters a test types are well formed).
std::vector<char32_t> code_points(const std::string& text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k) point = (point << 6) | (text[i + k] & 0x3F);
    points.push_back(point);
    i += length;
  }
  return points;
}

void add_keys(Display* d, const std::string& letters) {
  int min_code = 0, max_code = 0;
  XDisplayKeycodes(d, &min_code, &max_code);
  int per_code = 0;
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(min_code), max_code - min_code + 1, &per_code);
  if (!map) fail("could not read the keyboard map");
  auto syms_of = [&](int code) { return map + static_cast<std::ptrdiff_t>(code - min_code) * per_code; };
  auto on_keyboard = [&](KeySym sym) {
    return std::find(map, syms_of(max_code + 1), sym) != syms_of(max_code + 1);
  };
  // A key that gives nothing, or only a vendor's function (volume, mail, …) that typing never needs.
  auto spare = [&](int code) {
    return std::all_of(syms_of(code), syms_of(code + 1),
                       [](KeySym sym) { return sym == NoSymbol || (sym >= 0x10080000 && sym <= 0x1008FFFF); });
  };
  int code = max_code;
  for (const char32_t letter : code_points(letters)) {
    // Latin-1 letters have keysyms of their own value; every other letter has its Unicode keysym.
    const KeySym sym = letter < 0x100 ? letter : 0x01000000 | letter;
    if (on_keyboard(sym)) continue;
    while (code >= min_code && !spare(code)) --code;
    if (code < min_code) fail("no spare key left for every letter");
    KeySym both_levels[2] = {sym, sym};
    XChangeKeyboardMapping(d, code, 2, both_levels, 1);
    syms_of(code)[0] = sym;
  }
  XFree(map);
  XSync(d, False);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse_options(argc, argv);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(o.timeout_s * 1000));
  const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };

  Display* d = nullptr;
  while (!(d = XOpenDisplay(nullptr))) {
    if (std::chrono::steady_clock::now() > deadline) fail("cannot open the X display");
    pause();
  }
  XSetErrorHandler(ignore_x_errors);
  if (!o.add_keys.empty()) add_keys(d, o.add_keys);

  std::optional<Window> window;
  while (!(window = find_window(d, DefaultRootWindow(d), o.title, 1))) {
    if (std::chrono::steady_clock::now() > deadline) fail("no viewable window titled \"" + o.title + "\"");
    pause();
  }
  const long long mapped_ns = realtime_ns();

  std::optional<Rgb> centre;
  while (!(centre = capture(d, *window, 32)) || !drawn(*centre)) {
    if (std::chrono::steady_clock::now() > deadline) fail("the window never drew a frame");
    pause();
  }
  const long long frame_ns = realtime_ns();
  if (o.times) std::printf("mapped_ns=%lld frame_ns=%lld\n", mapped_ns, frame_ns);

  bool ok = true;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, *window, &attributes)) fail("the window vanished");
  if (o.size && (attributes.width != o.size->first || attributes.height != o.size->second)) {
    std::fprintf(stderr, "x11_probe: window is %dx%d, expected %dx%d\n", attributes.width, attributes.height,
                 o.size->first, o.size->second);
    ok = false;
  }
  if (o.wait_colour) {
    std::optional<Rgb> shot;
    while (!(shot = capture(d, *window)) || !has_colour(*shot, *o.wait_colour)) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "x11_probe: no pixel of colour %06x appeared\n", *o.wait_colour);
        ok = false;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  if (!o.pixels.empty()) {
    const auto pixels_deadline = std::chrono::steady_clock::now() +
                                 std::chrono::milliseconds(static_cast<long long>(o.pixels_within_s * 1000));
    std::vector<std::string> wrong;
    do {
      if (!wrong.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      wrong.clear();
      std::optional<Rgb> shot = capture(d, *window);
      if (!shot) fail("could not read the window's pixels");
      for (const Options::PixelCheck& check : o.pixels) {
        if (check.x < 0 || check.y < 0 || check.x >= shot->width || check.y >= shot->height) fail("--pixel outside");
        const std::uint8_t* rgb = &shot->pixels[(static_cast<std::size_t>(check.y) * shot->width + check.x) * 3];
        if (near(rgb, check.colour)) continue;
        char line[120];
        std::snprintf(line, sizeof line, "pixel %d,%d is %02x%02x%02x, expected %06x", check.x, check.y, rgb[0],
                      rgb[1], rgb[2], check.colour);
        wrong.push_back(line);
      }
    } while (!wrong.empty() && std::chrono::steady_clock::now() < pixels_deadline);
    for (const std::string& line : wrong) std::fprintf(stderr, "x11_probe: %s\n", line.c_str());
    ok = ok && wrong.empty();
  }
  if (o.region) {
    const Options::Region r = *o.region;
    auto region_hash = [&]() {
      std::optional<Rgb> shot = capture(d, *window);
      if (!shot) fail("could not read the window's pixels");
      if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > shot->width ||
          r.y + r.height > shot->height)
        fail("--region outside the window");
      std::uint64_t hash = 14695981039346656037u;  // FNV-1a
      for (int y = r.y; y < r.y + r.height; ++y)
        for (int i = r.x * 3; i < (r.x + r.width) * 3; ++i) {
          hash ^= shot->pixels[static_cast<std::size_t>(y) * shot->width * 3 + i];
          hash *= 1099511628211u;
        }
      return hash;
    };
    std::uint64_t hash = region_hash();
    for (std::uint64_t previous = ~hash; hash != previous;) {
      if (std::chrono::steady_clock::now() > deadline) fail("the region never stopped changing");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      previous = std::exchange(hash, region_hash());
    }
    std::printf("region=%016llx\n", static_cast<unsigned long long>(hash));
  }
  if (o.find_colour) {
    std::optional<Rgb> shot = capture(d, *window);
    if (!shot) fail("could not read the window's pixels");
    if (const auto box = colour_box(*shot, *o.find_colour)) {
      std::printf("box=%d,%d,%d,%d\n", (*box)[0], (*box)[1], (*box)[2], (*box)[3]);
    } else {
      std::fprintf(stderr, "x11_probe: no pixel of colour %06x to find\n", *o.find_colour);
      ok = false;
    }
  }
  // Waits (bounded by --pixels-within) until the window shows nothing that `shows` finds.
  const auto expect_gone = [&](const char* what, std::uint32_t colour, bool (*shows)(const Rgb&, std::uint32_t)) {
    const auto gone_deadline = std::chrono::steady_clock::now() +
                               std::chrono::milliseconds(static_cast<long long>(o.pixels_within_s * 1000));
    bool present = true;
    do {
      std::optional<Rgb> shot = capture(d, *window);
      if (!shot) fail("could not read the window's pixels");
      present = shows(*shot, colour);
      if (present) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (present && std::chrono::steady_clock::now() < gone_deadline);
    if (present) {
      std::fprintf(stderr, "x11_probe: %s of colour %06x is on screen\n", what, colour);
      ok = false;
    }
  };
  if (o.no_fill)
    expect_gone("a fill", *o.no_fill, [](const Rgb& shot, std::uint32_t c) { return colour_box(shot, c).has_value(); });
  if (o.absent_colour) expect_gone("a pixel", *o.absent_colour, has_colour);
  if (o.clipboard) {
    // The owner answers from its event loop, at once unless it is busy drawing.
    const auto asked_until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    if (const std::optional<std::string> text = clipboard_text(d, asked_until)) {
      std::printf("clipboard=%s\n", text->c_str());
    } else {
      std::fprintf(stderr, "x11_probe: the clipboard gave no text\n");
      ok = false;
    }
  }
  if (!o.screenshot.empty()) {
    // A moment later the frame is complete even if the first look caught it half drawn.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::optional<Rgb> shot = capture(d, *window);
    if (!shot) fail("could not read the window's pixels");
    write_png(o.screenshot, *shot);
  }
  if (o.close) send_close(d, *window);
  XCloseDisplay(d);
  return ok ? 0 : 1;
}
