#include "app/app.hpp"

namespace desktop {
namespace {

// Until the panels exist the window shows its background only.
class EmptyApp final : public WindowApp {
 public:
  void update_frame() override {}
};

}  // namespace

std::unique_ptr<WindowApp> create_app(const StartOptions& /*options*/) { return std::make_unique<EmptyApp>(); }

}  // namespace desktop
