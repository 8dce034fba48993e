// Threads the window never waits for: every computation, the warm-up and the question reader run on one of
// these, with a stack large enough for the deepest procedure.
#pragma once

#include <cstddef>
#include <functional>

namespace desktop {

inline constexpr std::size_t kWorkerStackBytes = 64u * 1024u * 1024u;

// Starts `body` on a new, detached thread with `stack_bytes` of stack. False when the system refuses the
// thread; `body` has then not run.
bool spawn_detached(std::function<void()> body, std::size_t stack_bytes = kWorkerStackBytes);

// Runs `body` on a new thread with `stack_bytes` of stack and waits for it. Runs it on the calling thread
// when the system refuses the thread.
void run_on_big_stack(const std::function<void()>& body, std::size_t stack_bytes = kWorkerStackBytes);

}  // namespace desktop
