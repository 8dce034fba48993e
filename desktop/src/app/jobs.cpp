/*
 * Takes a computation from the open view to a worker thread and its outcome back through the
 * result channel. start_compute copies the form into a job, JobRunner starts it or keeps it
 * waiting, and compute_worker sends the message. The runner's mutex guards the count, the waiting
 * task and the closed flag, and is let go before a task starts.
 */
#include "app/jobs.hpp"

#include "app/detached_thread.hpp"
#include "compute/figures_for_result.hpp"

namespace desktop {

// The constructor is private, so make_shared cannot reach it; start() needs the runner to be held
// by a shared_ptr.
std::shared_ptr<JobRunner> JobRunner::create(Spawner spawn) {
  return std::shared_ptr<JobRunner>(new JobRunner(std::move(spawn)));
}

void JobRunner::submit(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    if (running_ == kMaxRunning) {
      waiting_ = std::move(task);
      return;
    }
    ++running_;
  }
  start(std::move(task));
}

void JobRunner::start(Task task) {
  // The runner outlives the app while its last worker runs.
  auto self = shared_from_this();
  auto body = [self, task = std::move(task)] {
    task();
    self->finished();
  };
  // Without a thread nothing will call finished() for this slot, so it is given back below.
  if (spawn_(std::move(body))) return;
  std::lock_guard lock(mutex_);
  --running_;
}

void JobRunner::finished() {
  std::optional<Task> next;
  {
    std::lock_guard lock(mutex_);
    if (closed_ || !waiting_) {
      --running_;
      return;
    }
    // The ending task's slot passes to the waiting one, so running_ stays as it is.
    next = std::exchange(waiting_, std::nullopt);
  }
  start(std::move(*next));
}

void JobRunner::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  waiting_.reset();
}

std::size_t JobRunner::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

bool JobRunner::has_waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_.has_value();
}

JobRunner::Spawner worker_thread_spawner() {
  return [](JobRunner::Task task) { return spawn_detached(std::move(task)); };
}

void start_compute(DesktopApp& app) {
  CapabilityView* view = open_view(app);
  if (!view) return;
  const std::uint64_t job = ++app.job_no;
  view->busy = true;
  ComputeJob compute{app.job_tx, view->form, view->model, app.repaint, job, app.dark};
  app.runner->submit([compute = std::move(compute)]() mutable { compute_worker(std::move(compute)); });
}

Computed guarded_computation(std::uint64_t job, bool dark, const std::function<ComputeOutput()>& compute) {
  Computed message;
  message.job = job;
  message.dark = dark;
  try {
    ComputeOutput out = compute();
    message.result = std::move(out.result);
    message.request_text = std::move(out.request_text);
  } catch (...) {
    // Whatever escaped is dropped; the user sees the outcome and the window keeps working.
    message.result = stopped_unexpectedly_result();
  }
  return message;
}

void compute_worker(ComputeJob job) {
  std::vector<RenderedFigure> figures;
  Computed message = guarded_computation(job.job, job.dark, [&] {
    ComputeOutput out = compute_capability(*job.model, job.form);
    // Twice the declared size, so the figures stay sharp when the panel shows them large.
    if (out.result.solved) figures = figures_for_result(job.model->model, out.request_text, job.dark, 2.0f);
    return out;
  });
  // If drawing the figures threw, the assignment never happened and this list is still empty.
  message.figures = std::move(figures);
  job.sender.send(std::move(message));
  // Asked for after the send, so the frame it brings can find the message.
  if (job.repaint) job.repaint();
}

}  // namespace desktop
