// The sdl backend: a real window that shows the composed frame and turns mouse, touch and
// keyboard events into input. SDL runs on a thread of its own, which also presents the frame.
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cairo.h>

#include "DisplayBackend.h"
#include "platform/ui_display.h"
#include "platform/ui_input.h"

namespace vyn {

namespace {

// Runs an SDL window on its own thread, which creates, uses and destroys the window, renderer and
// texture itself. The constructor starts the thread, and OpenSdlBackend blocks in WaitOpen until
// Run reports success or failure. From then on each round of Run passes waiting events to
// InjectPointer and InjectKey, updates the cursor, composes the frame and shows it, then sleeps
// for 33 ms or until the next event. The destructor raises an atomic flag that Run tests once per
// round, and joins the thread.
constexpr Uint32 kFrameMs = 33;

struct KeyMap {
  SDL_Keycode key;
  BYTE vk;
};
// Keys outside the runs that VirtualKey works out by arithmetic. Several SDL keys may share one
// virtual key: left and right Shift both give VK_SHIFT.
constexpr KeyMap kKeys[] = {
    {SDLK_RETURN, VK_RETURN},     {SDLK_ESCAPE, VK_ESCAPE},     {SDLK_BACKSPACE, VK_BACK},   {SDLK_TAB, VK_TAB},
    {SDLK_SPACE, VK_SPACE},       {SDLK_LEFT, VK_LEFT},         {SDLK_RIGHT, VK_RIGHT},      {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},         {SDLK_HOME, VK_HOME},         {SDLK_END, VK_END},          {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},     {SDLK_INSERT, VK_INSERT},     {SDLK_DELETE, VK_DELETE},    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},      {SDLK_LCTRL, VK_CONTROL},     {SDLK_RCTRL, VK_CONTROL},    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},         {SDLK_CAPSLOCK, VK_CAPITAL},  {SDLK_COMMA, VK_OEM_COMMA},  {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_MINUS, VK_OEM_MINUS},   {SDLK_EQUALS, VK_OEM_PLUS},   {SDLK_SEMICOLON, VK_OEM_1},  {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},   {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},  {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},       {SDLK_KP_ENTER, VK_RETURN},   {SDLK_KP_PLUS, VK_ADD},      {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_DIVIDE, VK_DIVIDE}, {SDLK_KP_PERIOD, VK_DECIMAL},
};

BYTE VirtualKey(SDL_Keycode key) {
  // SDL names letter keys by their lower-case character, while virtual keys use the capital:
  // SDLK_c gives 'C', 0x43.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<BYTE>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<BYTE>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<BYTE>(VK_F1 + (key - SDLK_F1));
  // SDL numbers the keypad 1 to 9 and then 0, so 0 needs the separate test below. SDLK_KP_3 gives
  // VK_NUMPAD0 + 3.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<BYTE>(VK_NUMPAD0 + 1 + (key - SDLK_KP_1));
  if (key == SDLK_KP_0) return VK_NUMPAD0;
  for (const KeyMap& k : kKeys)
    if (k.key == key) return k.vk;
  // 0 means no virtual key; Input drops such keys.
  return 0;
}

DWORD ButtonFlags(Uint8 button, bool down) {
  switch (button) {
    case SDL_BUTTON_LEFT: return down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    case SDL_BUTTON_RIGHT: return down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    case SDL_BUTTON_MIDDLE: return down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
    // Other buttons give 0, the same flags as a plain pointer move.
    default: return 0;
  }
}

class SdlBackend : public DisplayBackendImpl {
 public:
  // The thread starts in the constructor body, after all members are initialised, as Run uses them
  // at once.
  SdlBackend(int cx, int cy) : m_cx(cx), m_cy(cy) { m_thread = std::thread([this] { Run(); }); }

  ~SdlBackend() override {
    // Run sees the flag after at most one round. After a failed opening the thread has already
    // returned, but it must still be joined.
    m_stop = true;
    m_thread.join();
  }

  // Waits until the window is open or has failed.
  bool WaitOpen(std::string* error) {
    std::unique_lock<std::mutex> lock(m_lock);
    // The condition is tested before sleeping, so a report made before this call is not lost.
    m_cv.wait(lock, [&] { return m_state != kOpening; });
    if (m_state == kFailed && error) *error = m_error;
    return m_state == kOpen;
  }

  const char* Name() const override { return "sdl"; }

 private:
  enum State { kOpening, kOpen, kFailed };

  void Report(State state, const std::string& error = {}) {
    {
      // State and message change together under the lock, so WaitOpen never sees a failure without
      // its reason.
      std::lock_guard<std::mutex> guard(m_lock);
      m_state = state;
      m_error = error;
    }
    m_cv.notify_all();
  }

  void Run() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      // Copied before the clean-up calls, which may clear or replace SDL's message.
      std::string why = SDL_GetError();
      SDL_Quit();
      return Report(kFailed, why);
    }
    SDL_Window* window = SDL_CreateWindow("vyn", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, m_cx, m_cy, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, m_cx, m_cy)
                 : nullptr;
    // Each creation above is skipped when the one before it failed, so this one test covers
    // window, renderer and texture.
    if (!texture) {
      std::string why = SDL_GetError();
      if (renderer) SDL_DestroyRenderer(renderer);
      if (window) SDL_DestroyWindow(window);
      SDL_Quit();
      return Report(kFailed, why);
    }
    Report(kOpen);
    // One surface serves all rounds; ComposeInto first fills it with the desktop colour, so
    // nothing of the last frame remains.
    Surface frame(m_cx, m_cy);
    while (!m_stop) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) Input(e);
      PresentSdlCursor();
      ComposeInto(frame);
      {
        std::lock_guard<std::recursive_mutex> guard(frame.Lock());
        SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(frame.Cairo()),
                          cairo_image_surface_get_stride(frame.Cairo()));
      }
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      // With a null event pointer the event stays in the queue for the poll at the top of the
      // loop. Input thus ends the sleep early and is not held back for a full frame.
      SDL_WaitEventTimeout(nullptr, static_cast<int>(kFrameMs));
    }
    ReleaseSdlCursor();
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    // SDL's video stays set up for the next display of the program: taking it down unloads
    // the display server's libraries, which do not give back all they took.
  }

  void Input(const SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEMOTION:
        // SDL also reports touches as mouse events. Those are skipped here and for the buttons,
        // since the finger cases handle them and each touch would otherwise count twice.
        if (e.motion.which != SDL_TOUCH_MOUSEID) InjectPointer(POINT{e.motion.x, e.motion.y}, 0);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID)
          InjectPointer(POINT{e.button.x, e.button.y}, ButtonFlags(e.button.button, e.type == SDL_MOUSEBUTTONDOWN));
        break;
      case SDL_MOUSEWHEEL:
        // One wheel step is WHEEL_DELTA, 120: two steps up give 240, one step down gives -120.
        InjectPointer(POINT{0, 0}, MOUSEEVENTF_WHEEL, e.wheel.y * WHEEL_DELTA);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      // SDL gives finger positions as fractions of the window, so 0.5 across an 800 pixel window
      // is x = 400. A motion passes flags 0, a move without a button change.
      case SDL_FINGERMOTION: {
        // A touch is the left button at the finger.
        POINT pt{static_cast<LONG>(e.tfinger.x * m_cx), static_cast<LONG>(e.tfinger.y * m_cy)};
        DWORD flags = e.type == SDL_FINGERDOWN ? MOUSEEVENTF_LEFTDOWN : e.type == SDL_FINGERUP ? MOUSEEVENTF_LEFTUP : 0;
        InjectPointer(pt, flags);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (BYTE vk = VirtualKey(e.key.keysym.sym)) InjectKey(vk, e.type == SDL_KEYDOWN);
        break;
      default:
        break;
    }
  }

  const int m_cx;
  const int m_cy;
  std::atomic<bool> m_stop{false};
  std::mutex m_lock;
  std::condition_variable m_cv;
  State m_state = kOpening;
  std::string m_error;
  std::thread m_thread;
};

}  // namespace

std::unique_ptr<DisplayBackendImpl> OpenSdlBackend(int cx, int cy, std::string* error) {
  auto backend = std::make_unique<SdlBackend>(cx, cy);
  // On failure the reason is already in *error, and leaving the function destroys the backend,
  // which joins its finished thread.
  if (!backend->WaitOpen(error)) return nullptr;
  return backend;
}

}  // namespace vyn
