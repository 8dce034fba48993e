/*
 * Runs a function on a pthread with a chosen stack size, either detached or waited for. The
 * function travels as a heap pointer, which run_body takes over and frees when the body returns;
 * if no thread starts, start_thread frees it.
 */
#include "app/detached_thread.hpp"

#include <pthread.h>

#include <memory>

namespace desktop {
namespace {

void* run_body(void* raw) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(raw));
  (*body)();
  return nullptr;
}

// std::thread cannot set a stack size, so the thread is made through pthreads.
bool start_thread(pthread_t* thread, std::function<void()> body, std::size_t stack_bytes) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setstacksize(&attr, stack_bytes);
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  const bool started = pthread_create(thread, &attr, run_body, owned.get()) == 0;
  pthread_attr_destroy(&attr);
  if (started) owned.release();  // the thread owns it now
  return started;
}

}  // namespace

bool spawn_detached(std::function<void()> body, std::size_t stack_bytes) {
  pthread_t thread;
  if (!start_thread(&thread, std::move(body), stack_bytes)) return false;
  pthread_detach(thread);
  return true;
}

void run_on_big_stack(const std::function<void()>& body, std::size_t stack_bytes) {
  pthread_t thread;
  if (!start_thread(&thread, body, stack_bytes)) {
    // start_thread was given a copy of `body`, so the original can still run here after a refusal.
    body();
    return;
  }
  pthread_join(thread, nullptr);
}

}  // namespace desktop
