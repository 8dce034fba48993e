// Computations of the open capability on worker threads, and the result channel's messages they send.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "app/state.hpp"

namespace desktop {

struct ComputeJob {
  JobSender sender;
  CapabilityForm form;
  const BuiltinModel* model = nullptr;
  RepaintRequest repaint;
  std::uint64_t job = 0;
  bool dark = false;
};

// Runs every task at once on a worker thread of its own, so a new computation never waits for an outdated
// one. At most `kMaxRunning` tasks run at a time: a task submitted while that many run waits for the first
// of them to end, and a newer one replaces it (its result would be stale anyway). Holding Enter thus starts
// a few threads rather than one per key repeat.
class JobRunner : public std::enable_shared_from_this<JobRunner> {
 public:
  using Task = std::function<void()>;
  // Starts a task on a new thread; false when the system refuses the thread.
  using Spawner = std::function<bool(Task)>;
  static constexpr std::size_t kMaxRunning = 3;

  static std::shared_ptr<JobRunner> create(Spawner spawn);
  void submit(Task task);
  // Drops the waiting task and refuses new ones: the window is closing.
  void close();
  std::size_t running() const;
  bool has_waiting() const;

 private:
  explicit JobRunner(Spawner spawn) : spawn_(std::move(spawn)) {}
  void start(Task task);  // with running_ already counting it
  void finished();

  Spawner spawn_;
  mutable std::mutex mutex_;
  std::size_t running_ = 0;
  bool closed_ = false;
  std::optional<Task> waiting_;
};

// Starts a 64 MiB worker thread per task.
JobRunner::Spawner worker_thread_spawner();

// Starts a computation of the open capability with a new job number; nothing when none is open.
void start_compute(DesktopApp& app);

// The body of a worker: computes, sends one Computed message, asks for a repaint.
void compute_worker(ComputeJob job);

// The message of one computation; a fault anywhere inside `compute` becomes the INTERNAL_ERROR result with
// no request text and no figures.
Computed guarded_computation(std::uint64_t job, bool dark, const std::function<ComputeOutput()>& compute);

}  // namespace desktop
