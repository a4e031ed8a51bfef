/*
 * Answers a capture request with an error text and reads a monotonic clock, where only differences
 * between readings mean anything.
 */
#include "platform/headless_backend.h"

#include <chrono>

namespace platform {

std::string HeadlessBackend::saveScreenshot(const std::string& path) {
  return "cannot save " + path + ": a headless run has no window to capture";
}

double HeadlessBackend::nowSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
