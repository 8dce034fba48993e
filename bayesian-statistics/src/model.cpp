#include "bayes/model.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "bayes/dispatch.hpp"
#include "qv/py_repr.hpp"

extern "C" const unsigned char bayes_model_json[];
extern "C" const unsigned long long bayes_model_json_size;

namespace bayes {

namespace {

// The record lives in static storage for the whole run; `ready` is read on every access, the mutex only
// by builders (a build that fails stops the program, so no half-built record is ever published).
qv::ModelPack g_model;
std::atomic<bool> g_ready{false};
std::mutex g_build_mutex;

[[noreturn]] void model_data_invalid(const std::string& error) {
  std::fprintf(stderr, "the bundled model data is valid: %s\n", qv::str_repr(error).c_str());
  std::fflush(stderr);
  std::abort();
}

void build_bundled_model() {
  auto pack = qv::load_model_pack(bundled_model_text());
  if (!pack) model_data_invalid(pack.error());
  g_model = std::move(*pack);
  g_model.native = dispatch_procedure;
}

}  // namespace

std::string_view bundled_model_text() {
  return {reinterpret_cast<const char*>(bayes_model_json), static_cast<std::size_t>(bayes_model_json_size)};
}

void init_bundled_model() {
  if (g_ready.load(std::memory_order_acquire)) return;
  std::lock_guard lock(g_build_mutex);
  if (g_ready.load(std::memory_order_relaxed)) return;
  build_bundled_model();
  g_ready.store(true, std::memory_order_release);
}

const qv::ModelPack& bundled_model() {
  if (!g_ready.load(std::memory_order_acquire)) init_bundled_model();
  return g_model;
}

}  // namespace bayes
