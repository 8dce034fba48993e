// The cost of one frame of the window's logic (layout and draw lists, without the GPU), idle on the home
// page and with a full result panel; and how long the event loop takes to wake up on a repaint request.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>

#include "app/app.hpp"
#include "app/open_capability.hpp"
#include "app/update.hpp"

namespace desktop {
namespace {

struct HeadlessApp {
  HeadlessApp() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1320.0f, 860.0f);
    io.DeltaTime = 1.0f / 60.0f;
    app = create_desktop_app({}, [] {}, [](JobRunner::Task task) {
      task();  // computed at once, so the next frame applies the result
      return true;
    });
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  }
  ~HeadlessApp() {
    app.reset();
    ImGui::DestroyContext();
  }
  void frame() {
    FramePresses presses;
    ImGui::NewFrame();
    update_frame(*app, presses);
    ImGui::Render();
  }
  std::unique_ptr<DesktopApp> app;
};

void BM_IdleFrameHomePage(benchmark::State& state) {
  HeadlessApp h;
  h.frame();
  for (auto _ : state) h.frame();
}
BENCHMARK(BM_IdleFrameHomePage)->Unit(benchmark::kMicrosecond);

// The capability with the most output rows, its result and explanation shown.
void BM_FrameWithFullResult(benchmark::State& state) {
  HeadlessApp h;
  open_by_path(*h.app, "bayesian_statistics", "normal_inverse_gamma_posterior", true);
  h.frame();
  h.frame();
  if (!open_view(*h.app)->result || !open_view(*h.app)->result->solved) state.SkipWithError("no result shown");
  state.counters["rows"] = static_cast<double>(open_view(*h.app)->result->rows.size());
  for (auto _ : state) h.frame();
}
BENCHMARK(BM_FrameWithFullResult)->Unit(benchmark::kMicrosecond);

// From a worker's repaint request (an empty event posted from another thread) to the loop running again.
void BM_WakeUpLatency(benchmark::State& state) {
  if (!glfwInit()) {
    state.SkipWithError("no display for GLFW");
    return;
  }
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  GLFWwindow* window = glfwCreateWindow(64, 64, "wake-up", nullptr, nullptr);
  std::atomic<long long> posted_ns{0};
  double total_us = 0.0;
  for (auto _ : state) {
    glfwPollEvents();  // the window's own start-up events must not count as the wake-up
    posted_ns = 0;
    std::thread worker([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      posted_ns = std::chrono::steady_clock::now().time_since_epoch().count();
      glfwPostEmptyEvent();
    });
    do glfwWaitEvents();
    while (posted_ns.load() == 0);
    const long long woke = std::chrono::steady_clock::now().time_since_epoch().count();
    worker.join();
    const double us = static_cast<double>(woke - posted_ns.load()) / 1000.0;
    total_us += us;
    state.SetIterationTime(us / 1e6);
  }
  state.counters["wake_us"] = benchmark::Counter(total_us / static_cast<double>(state.iterations()));
  glfwDestroyWindow(window);
  glfwTerminate();
}
BENCHMARK(BM_WakeUpLatency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace desktop
