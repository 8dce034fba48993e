#include "window.hpp"

#include "app/figure_textures.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>


namespace desktop {
namespace {

constexpr float kClearColour[4] = {0xf5 / 255.0f, 0xf4 / 255.0f, 0xf8 / 255.0f, 1.0f};

// GLFW reports failures through a callback, on whichever thread called it; the last text is what the user
// sees when the window fails.
std::mutex g_error_mutex;
std::string g_last_glfw_error;

void remember_glfw_error(int /*code*/, const char* description) {
  std::lock_guard lock(g_error_mutex);
  g_last_glfw_error = description ? description : "";
}

std::string glfw_failure(const char* fallback) {
  std::lock_guard lock(g_error_mutex);
  return g_last_glfw_error.empty() ? std::string(fallback) : g_last_glfw_error;
}

// Repaint requests may come from worker threads at any time, also while GLFW starts or shuts down.
std::mutex g_repaint_mutex;
bool g_glfw_running = false;

void set_glfw_running(bool running) {
  std::lock_guard lock(g_repaint_mutex);
  g_glfw_running = running;
}

struct GlVersion {
  int major, minor;
  bool core;
  const char* glsl;
};

// 3.2 core is what current Mesa drivers (llvmpipe included) and desktop drivers offer; 3.0 is the fallback.
constexpr GlVersion kGlVersions[] = {{3, 2, true, "#version 150"}, {3, 0, false, "#version 130"}};

GLFWwindow* create_window(const WindowSettings& settings, const char** glsl) {
  for (const GlVersion& v : kGlVersions) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, v.major);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, v.minor);
    if (v.core) {
      glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
      glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);  // shown once it can draw its first frame
    glfwWindowHintString(GLFW_X11_CLASS_NAME, settings.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, settings.app_id.c_str());
    if (GLFWwindow* window =
            glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr)) {
      *glsl = v.glsl;
      return window;
    }
  }
  return nullptr;
}

// Shortcut keys are counted by our own callback, in front of the toolkit's: the toolkit only sees whether a
// key is down at the start of a frame, so a press and release within one poll would be lost.
FramePresses g_presses;
GLFWkeyfun g_toolkit_key_callback = nullptr;

std::optional<Key> shortcut_key(int key) {
  switch (key) {
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return Key::Enter;
    case GLFW_KEY_K: return Key::K;
    case GLFW_KEY_UP: return Key::Up;
    case GLFW_KEY_DOWN: return Key::Down;
    case GLFW_KEY_ESCAPE: return Key::Escape;
    default: return std::nullopt;
  }
}

// The same holds for the toolkit's own widgets: a key pressed and released within one poll would never be
// seen down, so its release is held back until the frame after the press.
struct KeyEvent {
  GLFWwindow* window;
  int key, scancode, mods;
};
std::vector<int> g_down_this_frame;
std::vector<KeyEvent> g_held_releases;

void count_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
  if (action != GLFW_RELEASE)
    if (std::optional<Key> k = shortcut_key(key)) g_presses.add(*k, (mods & GLFW_MOD_CONTROL) != 0);
  if (action == GLFW_PRESS) g_down_this_frame.push_back(key);
  if (action == GLFW_RELEASE && std::ranges::find(g_down_this_frame, key) != g_down_this_frame.end()) {
    g_held_releases.push_back({window, key, scancode, mods});
    return;
  }
  if (g_toolkit_key_callback) g_toolkit_key_callback(window, key, scancode, action, mods);
}

// After a frame: the held releases reach the toolkit, and one more frame lets it see them.
void release_held_keys() {
  g_down_this_frame.clear();
  if (g_held_releases.empty()) return;
  for (const KeyEvent& e : std::exchange(g_held_releases, {}))
    if (g_toolkit_key_callback) g_toolkit_key_callback(e.window, e.key, e.scancode, GLFW_RELEASE, e.mods);
  glfwPostEmptyEvent();
}

// A figure is drawn at twice its size and shown smaller than that: without smaller copies to sample from, its
// thin strokes (an underscore, a grid line) fall between the pixels that are read and vanish.
// Returns whether the copies were made (an OpenGL 3 context has the call).
bool generate_mipmaps() {
  using GenerateMipmap = void (*)(GLenum);
  static const auto generate = reinterpret_cast<GenerateMipmap>(glfwGetProcAddress("glGenerateMipmap"));
  if (generate) generate(GL_TEXTURE_2D);
  return generate != nullptr;
}

ImTextureID upload_gl_texture(const FigureImage& image) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, generate_mipmaps() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
}

// The renderer would upload the font atlas as RGBA, four bytes a pixel of which three are always white, and
// the atlas would keep that copy in memory beside its own. The glyphs go up as one coverage channel instead,
// which the texture reads back as white with that alpha, and the atlas lets go of its pixels. Contexts
// older than OpenGL 3.3 cannot read one channel that way and take the renderer's own upload.
GLuint upload_font_atlas() {
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* fonts = io.Fonts;
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major * 10 + minor < 33) {
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    return 0;
  }
  {
    // The renderer makes its font texture together with its shaders and buffers: a stand-in atlas with only
    // the toolkit's small default font keeps that cheap, and its texture is dropped at once.
    ImFontAtlas stand_in;
    io.Fonts = &stand_in;
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts = fonts;
  }
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint white_with_coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white_with_coverage);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)));
  fonts->ClearTexData();
  return texture;
}

void release_gl_texture(ImTextureID texture) {
  const auto name = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(texture));
  glDeleteTextures(1, &name);
}

// What a frame drew, as one number: frames with equal fingerprints put the same pixels on the screen.
std::size_t frame_fingerprint(const ImDrawData& data) {
  std::size_t seed = 0;
  auto mix = [&seed](const void* bytes, std::size_t size) {
    const std::size_t h = std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(bytes), size));
    seed ^= h + 0x9e3779b97f4a7c15u + (seed << 6) + (seed >> 2);
  };
  mix(&data.DisplaySize, sizeof data.DisplaySize);
  for (int i = 0; i < data.CmdListsCount; ++i) {
    const ImDrawList& list = *data.CmdLists[i];
    mix(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.size_in_bytes()));
    mix(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.size_in_bytes()));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      mix(&cmd.ClipRect, sizeof cmd.ClipRect);
      mix(&cmd.TextureId, sizeof cmd.TextureId);
      mix(&cmd.VtxOffset, sizeof cmd.VtxOffset);
      mix(&cmd.IdxOffset, sizeof cmd.IdxOffset);
      mix(&cmd.ElemCount, sizeof cmd.ElemCount);
    }
  }
  return seed;
}

enum class Show { Yes, No };

// Lays out and draws one frame, and unless told otherwise shows it; returns its fingerprint.
std::size_t draw_frame(GLFWwindow* window, WindowApp& app, Show show = Show::Yes) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
  app.update_frame(g_presses);
  g_presses.clear();
  ImGui::Render();
  // Only once the frame has ended: a modifier let go inside the frame (Ctrl of Ctrl+A, typed just before a
  // capital letter's Shift) would leave the frame's modifiers different from those it began with, which the
  // toolkit refuses at the frame's end.
  release_held_keys();
  int width = 0, height = 0;
  glfwGetFramebufferSize(window, &width, &height);
  glViewport(0, 0, width, height);
  glClearColor(kClearColour[0], kClearColour[1], kClearColour[2], kClearColour[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // Hidden, the frame is still drawn to its end, which is what makes the renderer compile its shaders.
  if (show == Show::Yes) glfwSwapBuffers(window);
  else glFinish();
  return frame_fingerprint(*ImGui::GetDrawData());
}

// Sleeps until an event or a repaint request arrives, or until something on screen is due to change. While
// something animates the loop keeps polling; while a text field has the keyboard its cursor blinks (half a
// second on, half off).
void wait_for_events(const WindowApp& app) {
  std::optional<double> timeout = app.redraw_due();
  if (app.animating()) timeout = 1.0 / 60.0;
  else if (ImGui::GetIO().WantTextInput) timeout = std::min(timeout.value_or(0.5), 0.5);
  if (timeout) glfwWaitEventsTimeout(*timeout);
  else glfwWaitEvents();
}

// Input reaches some widgets a frame late (hover, focus), and a change made during a frame, such as a theme
// switch, reaches the panels drawn before it only in the next frame. So every wake-up draws at least two
// frames, and goes on until a frame draws exactly what the one before it drew; an animation is paced by
// the wait instead.
constexpr int kMinFramesPerWakeUp = 2;
constexpr int kMaxFramesPerWakeUp = 12;

void run_loop(GLFWwindow* window, WindowApp& app) {
  std::size_t previous = 0;
  while (true) {
    for (int frame = 1; frame <= kMaxFramesPerWakeUp; ++frame) {
      glfwPollEvents();
      if (glfwWindowShouldClose(window)) return;
      const std::size_t fingerprint = draw_frame(window, app);
      const bool unchanged = fingerprint == std::exchange(previous, fingerprint);
      if (frame >= kMinFramesPerWakeUp && (unchanged || app.animating())) break;
    }
    wait_for_events(app);
  }
}

}  // namespace

std::expected<void, std::string> run_window(const WindowSettings& settings, const AppCreator& create) {
  // The atlas outlives the GUI context that uses it; its fonts are baked while the window opens.
  ImFontAtlas font_atlas;
  std::jthread font_builder;
  if (settings.build_fonts) font_builder = std::jthread([&] { settings.build_fonts(font_atlas); });

  glfwSetErrorCallback(remember_glfw_error);
  if (!glfwInit()) return std::unexpected(glfw_failure("GLFW could not start"));
  set_glfw_running(true);
  struct GlfwSession {
    ~GlfwSession() {
      set_glfw_running(false);
      glfwTerminate();
    }
  } glfw_session;

  const char* glsl = nullptr;
  GLFWwindow* window = create_window(settings, &glsl);
  if (!window) return std::unexpected(glfw_failure("the window could not be created"));
  glfwSetWindowSizeLimits(window, settings.min_width, settings.min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (settings.icon) {
    GLFWimage icon{settings.icon->width, settings.icon->height,
                   const_cast<unsigned char*>(settings.icon->pixels.data())};
    glfwSetWindowIcon(window, 1, &icon);
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);

  if (font_builder.joinable()) font_builder.join();
  IMGUI_CHECKVERSION();
  ImGui::CreateContext(&font_atlas);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the program keeps no settings file
  io.LogFilename = nullptr;
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  g_toolkit_key_callback = glfwSetKeyCallback(window, count_key);
  if (!ImGui_ImplOpenGL3_Init(glsl)) {
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    return std::unexpected("the OpenGL renderer could not start");
  }

  // The app and its figure textures go before the graphics context does.
  set_texture_backend({upload_gl_texture, release_gl_texture});
  GLuint font_texture = 0;
  {
    std::unique_ptr<WindowApp> app = create();
    font_texture = upload_font_atlas();
    // The first frame is laid out and drawn once while the window is still hidden: the renderer compiles its
    // shaders and the panels fill their caches then, so the frame the user first sees follows at once.
    draw_frame(window, *app, Show::No);
    glfwShowWindow(window);
    run_loop(window, *app);
  }
  set_texture_backend({});
  if (font_texture) glDeleteTextures(1, &font_texture);

  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  return {};
}

void request_repaint() {
  std::lock_guard lock(g_repaint_mutex);
  if (g_glfw_running) glfwPostEmptyEvent();
}

}  // namespace desktop
