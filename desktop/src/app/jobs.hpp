// Computations of the open capability on worker threads, and the result channel's messages they send.
#pragma once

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

// Runs tasks on worker threads one at a time. A task submitted while one runs waits; a newer one replaces
// a waiting one, whose result would be stale anyway. Holding Enter thus keeps one computation running and
// one waiting instead of starting a thread per key repeat.
class JobRunner : public std::enable_shared_from_this<JobRunner> {
 public:
  using Task = std::function<void()>;
  // Starts a task on a new thread; false when the system refuses the thread.
  using Spawner = std::function<bool(Task)>;

  static std::shared_ptr<JobRunner> create(Spawner spawn);
  void submit(Task task);
  // Drops the waiting task and refuses new ones: the window is closing.
  void close();
  bool running() const;
  bool has_waiting() const;

 private:
  explicit JobRunner(Spawner spawn) : spawn_(std::move(spawn)) {}
  void start(Task task);  // with running_ already set
  void finished();

  Spawner spawn_;
  mutable std::mutex mutex_;
  bool running_ = false;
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
