#include "resources/Cursors.h"

namespace vp {

// '#' black, '.' white, anything else transparent.
tk::TCursorImage RightArrowCursorImage() {
  // The standard arrow mirrored: it points up and to the right, at the line it selects.
  return tk::TCursorImage::FromPattern(
      {
          "          .",
          "         .#.",
          "        .##.",
          "       .###.",
          "      .####.",
          "     .#####.",
          "    .######.",
          "   .#######.",
          "  .########.",
          " .#########.",
          "  ....###.#.",
          "     .##. ..",
          "     .##.",
          "    .##.",
          "    .##.",
          "     ..",
      },
      10, 0);
}

tk::TCursorImage DragCopyCursorImage() {
  // The arrow with a small page and a plus sign below it.
  return tk::TCursorImage::FromPattern(
      {
          ".",
          "#.",
          "##.",
          "###.",
          "####.",
          "#####.",
          "######.",
          "#######.",
          "########.",
          "#####....",
          "##.##.",
          "#. .##.",
          ".  .##.   .......",
          "    .##.  .#####.",
          "    .##.  .##.##.",
          "     ..   .#...#.",
          "          .##.##.",
          "          .#####.",
          "          .......",
      },
      0, 0);
}

}  // namespace vp
