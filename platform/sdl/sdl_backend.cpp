// The SDL2 window. Drawing follows the scene: world renderers first, sorted
// by their order (ties keep scene order), then each canvas in scene order,
// then the advert card. Everything is clipped to the 16:9 picture so nothing
// spills onto the black bars.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifdef __linux__
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/scene.h"
#include "platform/sdl/sdl_audio_output.h"
#include "platform/sdl/sdl_draw_list.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/ui.h"
#include "platform/world_renderers.h"

namespace platform {

namespace {

constexpr float kCanvasWidth = 1920, kCanvasHeight = 1080;
// Blocks from this size up (a picture of 128 x 128 pixels) are mapped one by one.
constexpr int kPictureBlockBytes = 64 * 1024;
// Once the painter has let this many bytes of pictures go (a window closed,
// a pop-up settled), the heap's free pages go back to the system.
constexpr std::size_t kTrimAfterBytes = std::size_t(1) << 20;
// With REELSIDE_WINDOW_MEMORY set, a memory line every this many frames.
constexpr uint64_t kMemoryReportFrames = 30;

// False when the machine shows no graphics device at all (no DRM node, no
// NVIDIA or WSL device), as a server or Xvfb box: any OpenGL there is drawn
// by the processor, and finding that out by starting OpenGL costs about a
// hundred milliseconds of start-up. Elsewhere true: the renderer is asked.
bool mayHaveGraphicsDevice() {
#ifdef __linux__
  for (const char* node : {"/dev/dri", "/dev/nvidia0", "/dev/nvidiactl", "/dev/dxg"})
    if (access(node, F_OK) == 0) return true;
  return false;
#else
  return true;
#endif
}

// True for an OpenGL renderer whose driver rasterises on the processor
// (Mesa's llvmpipe, softpipe or swrast).
bool glDrawnByProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, soft)) return true;
  return false;
}

// The keys the game reads, from SDL's key codes (main keyboard and keypad).
std::optional<Key> gameKey(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_PLUS:
    case SDLK_EQUALS:  // "+" shares its key with "=" on most layouts
    case SDLK_KP_PLUS: return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return Key::Minus;
    case SDLK_m: return Key::M;
    case SDLK_F11: return Key::F11;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab;
    case SDLK_a: return Key::A;
    default: return std::nullopt;
  }
}

}  // namespace

SdlBackend::SdlBackend(bool sound)
    : sound_(sound), list_(std::make_unique<SdlDrawList>()), shown_(std::make_unique<SdlDrawList>()) {}

SdlBackend::~SdlBackend() { close(); }

std::string SdlBackend::open(const std::string& title, int width, int height) {
  if (window_) return {};
#ifdef __GLIBC__
  // The painter's pictures are large blocks made and freed as the screen
  // changes. glibc raises its threshold for mapping a block to the largest
  // one freed so far, after which such blocks come from its heap and, freed
  // among smaller ones, are seldom given back: the window's memory grew with
  // every size a popping window passed through. With a fixed threshold every
  // picture-sized block is mapped on its own and returned when freed.
  mallopt(M_MMAP_THRESHOLD, kPictureBlockBytes);
#endif
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::string("cannot start SDL video: ") + SDL_GetError();
  sdlUp_ = true;
  if (TTF_Init() != 0) {
    std::string why = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    close();
    return why;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The first size asked for is fitted to the primary display before the
  // window opens, then again once its frame is known.
  SDL_Rect primary{0, 0, width, height};
  if (SDL_GetDisplayUsableBounds(0, &primary) != 0) SDL_GetDisplayBounds(0, &primary);
  const ScreenRect first = fitToDisplays(
      {primary.x + (primary.w - width) / 2, primary.y + (primary.h - height) / 2, width, height});
  window_ = SDL_CreateWindow(title.c_str(), first.x, first.y, first.w, first.h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::string why = std::string("cannot open the window: ") + SDL_GetError();
    close();
    return why;
  }
  SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
  if (const ScreenRect framed = fitToDisplays(first); !(framed == first)) {
    SDL_SetWindowSize(window_, framed.w, framed.h);
    SDL_SetWindowPosition(window_, framed.x, framed.y);
  }
  // OpenGL drawn by the processor (no graphics card, as under Xvfb) costs
  // about twice SDL's own software renderer for the same frames; unless the
  // player picked a driver, take the software one there.
  const bool driverPicked = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (driverPicked || mayHaveGraphicsDevice()) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ && !driverPicked && glDrawnByProcessor(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (!renderer_) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // straight to the window, no texture upload
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    std::string why = std::string("cannot create a renderer: ") + SDL_GetError();
    close();
    return why;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // The software renderer draws into the window's own pixels, which stay
  // as drawn between presents: a frame may be drawn only where it changed.
  SDL_RendererInfo info;
  partialRedraw_ = SDL_GetRendererInfo(renderer_, &info) == 0 && std::strcmp(info.name, "software") == 0;
  windowDirty_ = true;
  shown_->clear();
  memoryReport_ = SDL_getenv("REELSIDE_WINDOW_MEMORY") != nullptr;
  painter_ = std::make_unique<SdlPainter>(renderer_);
  if (std::string why = painter_->openFonts(); !why.empty()) {
    close();
    return why;
  }
  // The sound device opens as the second frame begins, the first one shown:
  // starting it costs start-up time, and closing it again costs a run that
  // ends after one frame. The output takes its voices in the meantime.
  if (sound_) audio_ = std::make_unique<SdlAudioOutput>();
  audioPending_ = sound_;
  presented_ = false;
  closed_ = false;
  return {};
}

void SdlBackend::openAudio() {
  audioPending_ = false;
  if (!audio_) return;
  // No sound is not fatal: the game plays on silently (the output stays, closed).
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    std::fprintf(stderr, "reelside: no sound: %s\n", SDL_GetError());
  else if (std::string why = audio_->open(); !why.empty())
    std::fprintf(stderr, "reelside: no sound: %s\n", why.c_str());
}

std::string SdlBackend::setIcon(const std::string& pngPath) {
  if (!window_) return "no window is open";
  SDL_Surface* icon = IMG_Load(pngPath.c_str());
  if (!icon) return "cannot read the icon " + pngPath + ": " + IMG_GetError();
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
  return {};
}

SdlBackend::Placement SdlBackend::placement() const {
  if (!window_ || fullscreen_) return windowed_;
  Placement p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  SDL_GetWindowSize(window_, &p.w, &p.h);
  return p;
}

void SdlBackend::place(const Placement& p) {
  if (!window_ || p.w < kMinWindowWidth || p.h < kMinWindowHeight) return;
  // A place remembered on a bigger or another screen (a monitor unplugged
  // since) must not leave the window, or part of it, out of reach.
  const ScreenRect fit = fitToDisplays({p.x, p.y, p.w, p.h});
  SDL_SetWindowSize(window_, fit.w, fit.h);
  SDL_SetWindowPosition(window_, fit.x, fit.y);
  windowed_ = {fit.x, fit.y, fit.w, fit.h};
}

ScreenRect SdlBackend::fitToDisplays(const ScreenRect& wanted) const {
  // The place is the window's inside; its frame must fit on the display too.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (window_) SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
  std::vector<ScreenRect> displays;
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(d, &r) != 0 && SDL_GetDisplayBounds(d, &r) != 0) continue;
    displays.push_back({r.x + left, r.y + top, r.w - left - right, r.h - top - bottom});
  }
  return fitWindow(wanted, displays);
}

void SdlBackend::close() {
  audio_.reset();
  audioPending_ = false;
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlUp_) {
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
    sdlUp_ = false;
  }
}

AudioOutput* SdlBackend::audio() { return audio_.get(); }

double SdlBackend::nowSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---- input ----

Vec2 SdlBackend::toCanvas(float windowX, float windowY) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  // Window coordinates and output pixels differ on high-density screens.
  float px = windowX * float(ow) / float(std::max(ww, 1)), py = windowY * float(oh) / float(std::max(wh, 1));
  Viewport v = letterbox(ow, oh);
  if (v.w <= 0 || v.h <= 0) return {};
  return {(px - v.x) / v.w * kCanvasWidth, (v.y + v.h - py) / v.h * kCanvasHeight};
}

void SdlBackend::readInput(Input& input) {
  if (!window_) return;
  // The second frame begins: the first is on screen.
  if (audioPending_ && presented_) openAudio();
  auto pointer = [&](InputEvent::Kind kind, float x, float y) { input.push({kind, toCanvas(x, y), {x, y}}); };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        // The window system may have thrown the picture away: draw the next frame whatever it holds.
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            windowDirty_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE) input.push({InputEvent::Kind::Escape, {}, {}});
        else if (std::optional<Key> k = gameKey(e.key.keysym)) input.push(InputEvent::keyDown(*k));
        break;
      // Touches also arrive as mouse events; those are skipped, the fingers are read below.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          pointer(InputEvent::Kind::PointerDown, float(e.button.x), float(e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          pointer(InputEvent::Kind::PointerUp, float(e.button.x), float(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          pointer(InputEvent::Kind::PointerMove, float(e.motion.x), float(e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger down is the pointer until it lifts; others are ignored.
        if (e.type == SDL_FINGERDOWN && fingerId_ == -1) fingerId_ = e.tfinger.fingerId;
        if (e.tfinger.fingerId != fingerId_) break;
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        float x = e.tfinger.x * float(ww), y = e.tfinger.y * float(wh);
        auto kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                    : e.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                             : InputEvent::Kind::PointerMove;
        pointer(kind, x, y);
        if (e.type == SDL_FINGERUP) fingerId_ = -1;
        break;
      }
      default:
        break;
    }
  }
}

// ---- drawing ----

void SdlBackend::clipTo(const Rect* r) {
  const Rect c = FrameDrawing::clipPixels(view_, r);
  SDL_Rect clip{int(c.x), int(c.y), int(c.w), int(c.h)};
  // An empty clip rectangle would switch clipping off in SDL: clip to one
  // pixel off the picture instead, so a collapsed mask hides its sprites.
  if (clip.w == 0 || clip.h == 0) clip = {-2, -2, 1, 1};
  list_->clip(&clip);
}

void SdlBackend::draw(Scene& scene) {
  if (!renderer_) return;
  if (scene.app().fullscreen() != fullscreen_) {
    if (!fullscreen_) windowed_ = placement();
    if (SDL_SetWindowFullscreen(window_, scene.app().fullscreen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
      fullscreen_ = scene.app().fullscreen();
    else
      scene.app().setFullscreen(fullscreen_);  // refused: the setting shows what the window really is
  }
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  // A window of another size (fullscreen switched in this very frame, say)
  // has new pixels, whatever its events say yet.
  if (ow != shownW_ || oh != shownH_) windowDirty_ = true;
  shownW_ = ow;
  shownH_ = oh;
  view_ = letterbox(ow, oh);
  // The frame is written down first and drawn only if it differs from the
  // one on screen: an idle game then costs neither a redraw nor a present.
  list_->clear();
  if (view_.w > 0 && view_.h > 0) drawing_.draw(scene, view_, ow, oh, *this);
  ++stats_.frames;
  drawn_ = false;
  if (memoryReport_ && stats_.frames % kMemoryReportFrames == 0) reportMemory();
  if (!windowDirty_ && list_->sameAs(*shown_)) return;
  // The painter's frame begins before the list is measured: the text lines
  // measuring makes count as this frame's, which the painter keeps.
  painter_->beginFrame();
  list_->measure(*painter_);
  render(*list_, windowDirty_ || !partialRedraw_ ? nullptr : shown_.get());
  list_->swap(*shown_);
  returnFreedPages();
}

void SdlBackend::returnFreedPages() {
  // Pictures of a picture's size are mapped one by one and go back when
  // freed; smaller ones (text lines, icons) are freed among blocks in use and
  // leave holes in the heap that it keeps.
  const std::size_t kept = painter_->keptBytes();
  paintedHigh_ = std::max(paintedHigh_, kept);
  if (paintedHigh_ - kept < kTrimAfterBytes) return;
  paintedHigh_ = kept;
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void SdlBackend::render(const SdlDrawList& list, const SdlDrawList* onScreen) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  bool whole = true;
  if (onScreen) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    std::vector<SDL_Rect> areas = list.changedSince(*onScreen, {0, 0, ow, oh});
    long long changed = 0;
    for (const SDL_Rect& a : areas) changed += (long long)a.w * a.h;
    // Most of the window changed: one whole redraw costs no more.
    whole = changed * 10 > (long long)ow * oh * 7;
    if (!whole)
      for (const SDL_Rect& a : areas) {
        // Each area as the whole frame draws it: black, then the list cut to it.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &a);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        list.replay(renderer_, *painter_, &a);
      }
  }
  if (whole) {
    SDL_RenderClear(renderer_);
    list.replay(renderer_, *painter_);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  windowDirty_ = false;
  drawn_ = true;
  ++stats_.drawn;
}

void SdlBackend::reportMemory() const {
  // The process's resident pages, whole and by kind (KiB).
  long rss = 0, anon = 0, file = 0, shmem = 0;
#ifdef __linux__
  std::ifstream status("/proc/self/status");
  for (std::string key; status >> key;) {
    long kib = 0;
    if (key == "VmRSS:" && status >> kib) rss = kib;
    else if (key == "RssAnon:" && status >> kib) anon = kib;
    else if (key == "RssFile:" && status >> kib) file = kib;
    else if (key == "RssShmem:" && status >> kib) shmem = kib;
    status.ignore(1 << 12, '\n');
  }
#endif
  auto kib = [](std::size_t bytes) { return (unsigned long long)(bytes >> 10); };
  std::fprintf(stderr,
               "window memory: frame %llu rss %ld anon %ld file %ld shmem %ld | painter shapes %llu sized %llu "
               "lines %llu glyphs %llu (%zu pictures, %zu fonts)",
               (unsigned long long)stats_.frames, rss, anon, file, shmem, kib(painter_->shapeBytes()),
               kib(painter_->sizedBytes()), kib(painter_->lineBytes()), kib(painter_->glyphBytes()),
               painter_->cachedTextures(), painter_->openFontCount());
#ifdef __GLIBC__
  // The heap's own pages (all arenas): taken from the system, in use, free
  // inside them, and blocks mapped one by one.
  struct mallinfo2 m = mallinfo2();
  std::fprintf(stderr, " | heap %llu used %llu free %llu mapped %llu (%zu blocks)", kib(m.arena), kib(m.uordblks),
               kib(m.fordblks), kib(m.hblkhd), m.hblks);
#endif
  std::fprintf(stderr, " KiB\n");
}

// ---- the frame's drawing, written down ----

void SdlBackend::clip(const Rect* r) { clipTo(r); }

void SdlBackend::noClip() { list_->clip(nullptr); }

namespace {
ScreenQuad toScreenQuad(const DrawQuad& q) {
  int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
  return {{q.x, q.y, q.w, q.h}, q.angle, {q.cx, q.cy}, SDL_RendererFlip(flip)};
}
}  // namespace

void SdlBackend::picture(const PictureLook& look, const DrawQuad& quad, Color tint) {
  list_->picture(look, toScreenQuad(quad), tint);
}

void SdlBackend::fill(const DrawQuad& quad, Color color) { list_->fill(toScreenQuad(quad), color); }

void SdlBackend::text(const std::string& text, float lineHeight, bool bold, TextAlign align, Color color,
                      const DrawQuad& box, float fitWidth) {
  list_->text(text, lineHeight, bold, align, color, toScreenQuad(box), fitWidth);
}

void SdlBackend::present() {
  if (renderer_ && drawn_) SDL_RenderPresent(renderer_);
  drawn_ = false;
  presented_ = true;
}

std::string SdlBackend::saveScreenshot(const std::string& path) {
  if (!renderer_) return "cannot save " + path + ": no window is open";
  // A skipped frame left the back buffer as the last present left it, which
  // SDL does not promise to be the picture: draw it again to read it.
  if (!drawn_) render(*list_);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) return "cannot save " + path + ": " + SDL_GetError();
  std::string why;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) != 0)
    why = "cannot save " + path + ": cannot read the window: " + SDL_GetError();
  else if (IMG_SavePNG(s, path.c_str()) != 0)
    why = "cannot save " + path + ": " + IMG_GetError();
  SDL_FreeSurface(s);
  return why;
}

}  // namespace platform
