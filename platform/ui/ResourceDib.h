// DIBs as resources hold them (a bitmap's, an icon's or a cursor's image), decoded into
// pictures by the picture decoders.
#pragma once

#include <cstddef>

#include "platform/ui_picture.h"

namespace vyn {

// A DIB: an info (or core) header, the colour table and the pixels. False for a damaged one.
bool DecodeDib(const BYTE* dib, std::size_t size, Picture& out);
// An icon or cursor image: a DIB of twice the image's height holding the colours and then
// the 1-bit mask (set: transparent), or a PNG file. A 32-bit DIB whose alpha is not all 0
// is blended by its alpha, and its mask is not used.
bool DecodeIconImage(const BYTE* image, std::size_t size, Picture& out);

}  // namespace vyn
