// The CPU back end of the render tool. It draws a prepared picture's triangles in
// order (vertex colours times the gradient atlas, sampled bilinearly at each drawn
// pixel's centre) at the sample positions the GL back end gets from 4x MSAA at
// `supersample` times the size, so both give nearly the same pixels, and it starts no
// GL at all. The picture is cut into bands of rows drawn on threads of their own; the
// pixels do not depend on how many threads there are.
#pragma once

#include "tools/render/svg_picture.h"

namespace render_tools {

class SoftwareRasterizer {
 public:
  // threads 0: one per four bands of rows, at most one a core.
  static void Draw(const PreparedPicture& prepared, Compositing compositing, int threads, Picture& out);
};

}  // namespace render_tools
