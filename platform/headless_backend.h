// HeadlessBackend: the backend with no window and no sound. It feeds no input
// and draws nothing; the scene's own RecordingAudioOutput records what would
// have played. Used by headless runs, tests and tools.
#pragma once

#include "platform/backend.h"

namespace platform {

class HeadlessBackend : public Backend {
 public:
  std::string open(const std::string&, int, int) override { return {}; }
  void close() override {}
  bool closed() const override { return false; }
  // No sound device: null keeps the scene's recording output.
  AudioOutput* audio() override { return nullptr; }
  // Always fails: there is no window to capture.
  std::string saveScreenshot(const std::string& path) override;
  // Steady clock since an arbitrary start.
  double nowSeconds() const override;
};

}  // namespace platform
