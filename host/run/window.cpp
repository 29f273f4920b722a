#include "host/run/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/platform/platform.h"
#include "host/core/present.h"
#include "host/run/runner.h"

namespace {

constexpr const char* WINDOW_TITLE = "Orvantis QD-50 Simulator";
constexpr const char* ALERT_CAPTION = "QD-50-C Simulator";

class SdlWindow final : public Frontend {
 public:
  SdlWindow(SDL_Window* window, int scale, FILE* record)
      : window_(window),
        scale_(scale),
        record_(record),
        shown_(static_cast<size_t>(CLIENT_W) * CLIENT_H) {}

  // One wait in the display server's event queue per wake-up: the loop asks
  // for the deadline of the next tick that shows, and the first event ends
  // the wait early (kept for take_input, so that the ticks already due run
  // before it acts).
  Wake wait_until(int64_t deadline_ns) override {
    if (waiting_) return Wake::Input;
    for (;;) {
      const int64_t now = plat_monotonic_ns();
      if (now >= deadline_ns) return Wake::Deadline;
      // Whole milliseconds, rounded up: never wakes before the deadline.
      const int64_t wait = (deadline_ns - now + 999999) / 1000000;
      if (SDL_WaitEventTimeout(&event_, static_cast<int>(wait))) {
        waiting_ = true;
        return Wake::Input;
      }
    }
  }

  bool take_input(int64_t tick) override {
    tick_ = tick;
    if (waiting_) {
      waiting_ = false;
      if (!handle(event_)) return false;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (!handle(e)) return false;
    return true;
  }

  // Puts the picture on the screen. Only the rectangle that differs from
  // what the window already shows is converted and sent to the display
  // server, and once the whole picture has been shown only the glass is
  // compared (the bezel around it never changes after the first picture).
  // An unchanged picture costs one comparison of the glass.
  void show(const Color* client) override {
    last_ = client;
    if (!client) return;
    PixelRect changed;
    if (!shown_valid_)
      changed = PixelRect{0, 0, CLIENT_W, CLIENT_H};
    else if (!picture_changes(client, shown_.data(), SCREEN_CLIENT_RECT, &changed))
      return;
    if (!put(client, SDL_Rect{changed.x, changed.y, changed.w, changed.h})) return;
    for (int y = changed.y; y < changed.y + changed.h; ++y) {
      const size_t at = static_cast<size_t>(y) * CLIENT_W + static_cast<size_t>(changed.x);
      std::copy(client + at, client + at + changed.w, shown_.begin() + static_cast<ptrdiff_t>(at));
    }
    shown_valid_ = true;
  }

  // The whole picture again (the window was uncovered or first shown).
  void refresh() {
    shown_valid_ = false;
    if (last_) show(last_);
  }

  void alert(const std::string& message) override {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, ALERT_CAPTION, message.c_str(), window_);
  }

  void hold() override {
    holding_ = true;
    if (waiting_) {
      waiting_ = false;
      if (!handle(event_)) return;
    }
    SDL_Event e;
    while (SDL_WaitEvent(&e))
      if (!handle(e)) return;
  }

 private:
  // One window event; false when the user asked to quit.
  bool handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) refresh();
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          mouse(e.type == SDL_MOUSEBUTTONDOWN ? MouseKind::Down : MouseKind::Up,
                e.button.x / scale_, e.button.y / scale_);
        return true;
      case SDL_MOUSEWHEEL: {
        int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        // Wheel away from the user turns the knob clockwise.
        for (; steps > 0; --steps) click(CTRL_CW);
        for (; steps < 0; ++steps) click(CTRL_CCW);
        return true;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: return key(e.key);
      default: return true;
    }
  }

  bool key(const SDL_KeyboardEvent& k) {
    const bool down = k.type == SDL_KEYDOWN;
    const SDL_Keycode code = k.keysym.sym;
    if (code == SDLK_ESCAPE) return !down;
    if (code == SDLK_q && (k.keysym.mod & KMOD_CTRL)) return !down;
    // Turning repeats while the key is held; the push controls do not.
    if (down && (code == SDLK_RIGHT || code == SDLK_PERIOD || code == SDLK_UP)) {
      click(CTRL_CW);
      return true;
    }
    if (down && (code == SDLK_LEFT || code == SDLK_COMMA || code == SDLK_DOWN)) {
      click(CTRL_CCW);
      return true;
    }
    if (k.repeat) return true;
    ControlId id;
    if (code == SDLK_SPACE || code == SDLK_RETURN || code == SDLK_KP_ENTER)
      id = CTRL_KNOB;
    else if (code == SDLK_z)
      id = CTRL_LEFT;
    else if (code == SDLK_x)
      id = CTRL_RIGHT;
    else
      return true;
    int x, y;
    control_centre(id, &x, &y);
    mouse(down ? MouseKind::Down : MouseKind::Up, x, y);
    return true;
  }

  void click(ControlId id) {
    int x, y;
    control_centre(id, &x, &y);
    mouse(MouseKind::Down, x, y);
    mouse(MouseKind::Up, x, y);
  }

  void mouse(MouseKind kind, int x, int y) {
    if (holding_) return;  // the instrument has stopped
    host_on_mouse(kind, x, y);
    if (record_)
      std::fprintf(record_, "%s mouse %s %d %d\n", tick_time(tick_).c_str(),
                   kind == MouseKind::Down ? "down" : "up", x, y);
  }

  // Converts one rectangle of the picture into the window and sends it. A
  // window surface of 32-bit xRGB or ARGB takes the rows as they are (with
  // the scale done here); any other format goes through SDL's converter.
  bool put(const Color* client, const SDL_Rect& from) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return false;
    SDL_Rect to{from.x * scale_, from.y * scale_, from.w * scale_, from.h * scale_};
    const Uint32 format = target->format->format;
    if ((format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
        target->w >= CLIENT_W * scale_ && target->h >= CLIENT_H * scale_ &&
        SDL_LockSurface(target) == 0) {
      auto* pixels = static_cast<uint8_t*>(target->pixels);
      for (int y = to.y; y < to.y + to.h; ++y) {
        const Color* src = client + static_cast<size_t>(y / scale_) * CLIENT_W;
        auto* dst = reinterpret_cast<Color*>(pixels + static_cast<size_t>(y) * target->pitch);
        if (scale_ == 1)
          std::memcpy(dst + to.x, src + to.x, static_cast<size_t>(to.w) * sizeof(Color));
        else
          for (int x = to.x; x < to.x + to.w; ++x) dst[x] = src[x / scale_];
      }
      SDL_UnlockSurface(target);
    } else {
      SDL_Surface* picture =
          SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color*>(client), CLIENT_W, CLIENT_H, 32,
                                             CLIENT_W * 4, SDL_PIXELFORMAT_ARGB8888);
      if (!picture) return false;
      SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
      SDL_Rect source = from;
      if (scale_ == 1)
        SDL_BlitSurface(picture, &source, target, &to);
      else
        SDL_BlitScaled(picture, &source, target, &to);  // nearest neighbour
      SDL_FreeSurface(picture);
    }
    SDL_UpdateWindowSurfaceRects(window_, &to, 1);
    return true;
  }

  SDL_Window* window_;
  int scale_;
  FILE* record_;
  std::vector<Color> shown_;  // what the window shows now
  bool shown_valid_ = false;
  int64_t tick_ = 0;
  SDL_Event event_{};     // taken from the queue by wait_until, not yet handled
  bool waiting_ = false;  // event_ holds one
  const Color* last_ = nullptr;
  bool holding_ = false;
};

}  // namespace

int run_window(const Options& options) {
  FILE* record = nullptr;
  if (!options.record.empty()) {
    record = std::fopen(options.record.c_str(), "w");
    if (!record) {
      std::fprintf(stderr, "qd50-sim: --record: cannot write %s\n", options.record.c_str());
      return 2;
    }
    std::fprintf(record, "# qd50-sim input recorded as a script; replay with --script\n");
  }
  // The picture is made in software; the window surface is then the display
  // server's shared-memory image, not a texture of an OpenGL renderer, which
  // would cost more processor time than the whole instrument (software
  // OpenGL under a virtual X server).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "qd50-sim: cannot open a window (%s); try --headless\n", SDL_GetError());
    if (record) std::fclose(record);
    return 1;
  }
  // Only the events the window acts on: pointer motion and text input would
  // each wake the loop for nothing.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_TEXTINPUT, SDL_TEXTEDITING, SDL_KEYMAPCHANGED,
                      SDL_CLIPBOARDUPDATE, SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN,
                      SDL_DROPCOMPLETE})
    SDL_EventState(type, SDL_IGNORE);
  SDL_StopTextInput();
  SDL_Window* window =
      SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       CLIENT_W * options.scale, CLIENT_H * options.scale, SDL_WINDOW_SHOWN);
  if (!window) {
    std::fprintf(stderr, "qd50-sim: cannot open a window (%s); try --headless\n", SDL_GetError());
    SDL_Quit();
    if (record) std::fclose(record);
    return 1;
  }
  int status;
  {
    SdlWindow frontend(window, options.scale, record);
    status = run_instrument(options, &frontend);
  }
  if (record && std::fclose(record) != 0) {
    std::fprintf(stderr, "qd50-sim: --record: cannot write %s\n", options.record.c_str());
    status = 1;
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
