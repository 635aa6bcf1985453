// The current cursor in the sdl backend's window.
#include <SDL.h>

#include <vector>

#include "DisplayBackend.h"
#include "Icon.h"
#include "PicturePrivate.h"
#include "platform/ui_cursor.h"

namespace vyn {
namespace {

// Only the sdl thread touches it.
struct SdlCursorState {
  bool known = false;  // false until the first cursor is shown
  HCURSOR shown = nullptr;
  SDL_Cursor* cursor = nullptr;
};

SdlCursorState& sdlCursor() {
  static SdlCursorState s;
  return s;
}

// An SDL cursor of the icon's picture (SDL takes straight, not premultiplied, alpha).
SDL_Cursor* MakeCursor(const IconObject& icon) {
  std::vector<uint32_t> pixels(icon.picture.pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = Unpremultiply(icon.picture.pixels[i]);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon.picture.width, icon.picture.height,
                                                            32, icon.picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, icon.hotSpot.x, icon.hotSpot.y);
  SDL_FreeSurface(surface);
  return cursor;
}

}  // namespace

void PresentSdlCursor() {
  SdlCursorState& s = sdlCursor();
  const HCURSOR wanted = DisplayedCursor();
  if (s.known && wanted == s.shown) return;
  s.known = true;
  s.shown = wanted;
  auto icon = LookupIcon(wanted);
  SDL_Cursor* cursor = icon ? MakeCursor(*icon) : nullptr;
  if (!cursor) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_SetCursor(cursor);
  if (s.cursor) SDL_FreeCursor(s.cursor);
  s.cursor = cursor;
  SDL_ShowCursor(SDL_ENABLE);
}

void ReleaseSdlCursor() {
  SdlCursorState& s = sdlCursor();
  if (s.cursor) SDL_FreeCursor(s.cursor);
  s = {};
}

}  // namespace vyn
