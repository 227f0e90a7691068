// A picture drawn at another size than its own: each output pixel is a
// weighted average of the source pixels under it (a tent filter as wide as
// one output pixel or one source pixel, whichever is larger), so enlarging
// interpolates smoothly and shrinking averages without dropping detail.
#pragma once

#include "imaging/bgra_image.h"

namespace zsetup {

// The source at width x height (each at least 1); an empty source gives an
// empty image.
BgraImage ResizeImage(const BgraImage& source, int width, int height);

}  // namespace zsetup
