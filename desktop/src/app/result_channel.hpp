// The one result channel between the computing threads and the GUI thread: unbounded, many senders, one
// receiver. Once the receiving end is gone (the window closed), a send fails and the message is dropped. What
// it holds is bounded by its senders: each job sends one message, at most a few jobs run at once (JobRunner),
// and every frame takes all that has arrived.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace desktop {

template <class Message>
class ChannelState {
 public:
  bool send(Message message) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    queue_.push_back(std::move(message));
    return true;
  }
  std::optional<Message> try_receive() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    Message m = std::move(queue_.front());
    queue_.pop_front();
    return m;
  }
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    queue_.clear();
  }

 private:
  std::mutex mutex_;
  std::deque<Message> queue_;
  bool closed_ = false;
};

template <class Message>
class Sender {
 public:
  explicit Sender(std::shared_ptr<ChannelState<Message>> state) : state_(std::move(state)) {}
  // False when the receiving end is gone; the message is then dropped.
  bool send(Message message) const { return state_->send(std::move(message)); }

 private:
  std::shared_ptr<ChannelState<Message>> state_;
};

template <class Message>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<ChannelState<Message>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&&) noexcept = default;
  ~Receiver() {
    if (state_) state_->close();
  }
  // The next waiting message, without waiting for one.
  std::optional<Message> try_receive() const { return state_->try_receive(); }

 private:
  std::shared_ptr<ChannelState<Message>> state_;
};

template <class Message>
std::pair<Sender<Message>, Receiver<Message>> make_channel() {
  auto state = std::make_shared<ChannelState<Message>>();
  return {Sender<Message>(state), Receiver<Message>(state)};
}

}  // namespace desktop
