// The run loop. Both runners stop at the end of a frame, never inside one, so
// a quit requested by a component lets the frame finish its sequences first.
#include "platform/app_runner.h"

#include <chrono>
#include <thread>

#include "platform/backend.h"
#include "platform/headless_backend.h"
#include "platform/scene.h"

namespace platform {

namespace {

bool shouldStop(Scene& scene, const RunOptions& options, uint64_t frames) {
  if (scene.app().quitRequested()) return true;
  if (options.frames && frames >= options.frames) return true;
  return options.stopWhen && options.stopWhen();
}

}  // namespace

RunResult runWindowed(Scene& scene, Backend& backend, const RunOptions& options) {
  RunResult result;
  FrameLoop& loop = scene.loop();
  loop.setHooks(options.hooks ? options.hooks : &backend);
  if (AudioOutput* out = backend.audio()) scene.setAudio(out);

  double last = backend.nowSeconds();
  // The first frame has no previous one to measure from: it counts as one
  // frame at the target rate.
  double elapsed = 1.0 / loop.targetFrameRate();
  while (!backend.closed()) {
    double frameStart = backend.nowSeconds();
    loop.runFrame(options.frameElapsed ? options.frameElapsed(loop.frameCount() + 1, elapsed) : elapsed);
    ++result.frames;
    bool last_frame = backend.closed() || shouldStop(scene, options, result.frames);
    if (last_frame && !options.screenshot.empty()) result.error = backend.saveScreenshot(options.screenshot);
    backend.present();
    if (last_frame) break;

    // Pace to the target rate; a vsync'd present may already have waited.
    double period = 1.0 / loop.targetFrameRate();
    double spent = backend.nowSeconds() - frameStart;
    if (spent < period - 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(period - spent));
    double now = backend.nowSeconds();
    elapsed = now - last;
    last = now;
  }
  // A window closed before any frame finished still gets its screenshot request answered.
  if (result.frames == 0 && !options.screenshot.empty())
    result.error = "cannot save " + options.screenshot + ": the window closed before the first frame";
  loop.setHooks(nullptr);
  scene.setAudio(nullptr);
  return result;
}

RunResult runHeadless(Scene& scene, const RunOptions& options) {
  RunResult result;
  if (!options.screenshot.empty()) {
    result.error = HeadlessBackend().saveScreenshot(options.screenshot);
    return result;
  }
  FrameLoop& loop = scene.loop();
  HeadlessBackend backend;
  loop.setHooks(options.hooks ? options.hooks : &backend);
  do {
    const double step = 1.0 / loop.targetFrameRate();
    loop.runFrame(options.frameElapsed ? options.frameElapsed(loop.frameCount() + 1, step) : step);
    ++result.frames;
  } while (!shouldStop(scene, options, result.frames));
  loop.setHooks(nullptr);
  return result;
}

}  // namespace platform
