#include "letterbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace pc::hostlib {
namespace {

TEST(Letterbox, FillsTheLargestCentredFourByThreeBox) {
  struct Case {
    int width, height;
    Box box;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
      {800, 1000, {0, 200, 800, 600}},     // bars above and below
      {641, 480, {0, 0, 640, 480}},        // the odd column stays at the right
      {1, 1, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Box box = letterbox(c.width, c.height);
    EXPECT_EQ(box.x, c.box.x);
    EXPECT_EQ(box.y, c.box.y);
    EXPECT_EQ(box.width, c.box.width);
    EXPECT_EQ(box.height, c.box.height);
  }
}

struct Grid {
  int width, height;
};
// Every mode's mouse grid: VGA, EGA, CGA high, CGA/VGA 320 and the text
// mode's 640 x 200.
const Grid kGrids[] = {{640, 480}, {640, 350}, {640, 200}, {320, 200}};
const Point kWindows[] = {{640, 480}, {1280, 960}, {1024, 768}, {1920, 1080}, {700, 900}, {333, 250}};

TEST(WindowToGrid, MapsCornersAndCentreAtEveryWindowSize) {
  for (const Point window : kWindows) {
    const Box box = letterbox(window.x, window.y);
    for (const Grid grid : kGrids) {
      SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y) + " onto " +
                   std::to_string(grid.width) + "x" + std::to_string(grid.height));
      const Point top_left = window_to_grid({box.x, box.y}, box, grid.width, grid.height);
      EXPECT_EQ(top_left.x, 0);
      EXPECT_EQ(top_left.y, 0);
      const Point bottom_right = window_to_grid({box.x + box.width - 1, box.y + box.height - 1},
                                                box, grid.width, grid.height);
      EXPECT_EQ(bottom_right.x, grid.width - 1);
      EXPECT_EQ(bottom_right.y, grid.height - 1);
      const Point centre = window_to_grid({box.x + box.width / 2, box.y + box.height / 2}, box,
                                          grid.width, grid.height);
      EXPECT_NEAR(centre.x, grid.width / 2, 1);
      EXPECT_NEAR(centre.y, grid.height / 2, 1);
      // In the bars and outside the window the pointer sits on the edge.
      const Point far_out = window_to_grid({-50, window.y + 50}, box, grid.width, grid.height);
      EXPECT_EQ(far_out.x, 0);
      EXPECT_EQ(far_out.y, grid.height - 1);
      const Point right_bar = window_to_grid({window.x - 1, box.y}, box, grid.width, grid.height);
      EXPECT_EQ(right_bar.x, grid.width - 1);
    }
  }
}

TEST(WindowToGrid, ScalesLinearlyAtTwiceTheSize) {
  const Box box = letterbox(1280, 960);
  EXPECT_EQ(window_to_grid({201, 101}, box, 640, 480).x, 100);
  EXPECT_EQ(window_to_grid({201, 101}, box, 640, 480).y, 50);
  // 320-wide modes: four window pixels a mode pixel across.
  EXPECT_EQ(window_to_grid({403, 0}, box, 320, 200).x, 100);
  // Text: 640 x 200 over 960 lines, 4.8 lines a unit.
  EXPECT_EQ(window_to_grid({0, 480}, box, 640, 200).y, 100);
}

TEST(GridToWindow, WarpedPointerMapsBackToTheSameCell) {
  // The host warps its pointer to where the program put the emulated one;
  // the movement that warp causes must not move the emulated pointer.
  for (const Point window : kWindows) {
    const Box box = letterbox(window.x, window.y);
    for (const Grid grid : kGrids) {
      for (int x = 0; x < grid.width; ++x) {
        const int y = x * grid.height / grid.width;
        const Point there = grid_to_window({x, y}, box, grid.width, grid.height);
        const Point back = window_to_grid(there, box, grid.width, grid.height);
        // A window smaller than the mode cannot point at every pixel; it
        // comes back to within one window pixel's worth of cells.
        const int slack_x = box.width >= grid.width ? 0 : grid.width / box.width;
        const int slack_y = box.height >= grid.height ? 0 : grid.height / box.height;
        ASSERT_LE(std::abs(back.x - x), slack_x) << window.x << "x" << window.y << " grid " << grid.width;
        ASSERT_LE(std::abs(back.y - y), slack_y) << window.x << "x" << window.y << " grid " << grid.width;
      }
    }
  }
}

TEST(PlanScaling, DrawsWholeFactorsDirectlyAndOthersThroughAWholeFactorIntermediate) {
  struct Case {
    int width, height;
    Box box;
    bool direct;
    int intermediate_width, intermediate_height;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 1280, 960}, true, 1280, 960},
      {320, 200, {0, 0, 640, 400}, true, 640, 400},
      {640, 350, {0, 0, 640, 480}, false, 640, 700},
      {640, 400, {0, 0, 1280, 960}, false, 1280, 1200},
      {320, 200, {0, 0, 1440, 1080}, false, 1600, 1200},
      {640, 480, {0, 0, 1000, 750}, false, 1280, 960},
  };
  for (const Case& c : cases) {
    const ScalePlan plan = plan_scaling(c.width, c.height, c.box);
    EXPECT_EQ(plan.direct, c.direct);
    if (plan.direct) continue;
    EXPECT_EQ(plan.intermediate_width, c.intermediate_width);
    EXPECT_EQ(plan.intermediate_height, c.intermediate_height);
    EXPECT_GE(plan.intermediate_width, c.box.width);
    EXPECT_GE(plan.intermediate_height, c.box.height);
  }
}

TEST(FittingScale, IsTheScaleAskedOrTheLargestThatFitsTheScreen) {
  struct Case {
    int mode_width, usable_width, usable_height, scale, fits;
  };
  const Case cases[] = {
      {640, 1366, 768, 16, 1},   // 10240x7680 asked on a laptop
      {640, 1366, 768, 1, 1},
      {640, 1920, 1080, 2, 2},   // 1280x960 under a 48-pixel frame: fits
      {640, 1920, 1050, 2, 2},
      {640, 1920, 1000, 2, 1},
      {640, 3840, 2160, 16, 4},
      {320, 1366, 768, 3, 3},
      {640, 300, 200, 4, 1},     // nothing fits: the smallest whole scale
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitting_scale(c.mode_width, c.usable_width, c.usable_height, c.scale), c.fits)
        << c.usable_width << "x" << c.usable_height << " scale " << c.scale;
  }
}

TEST(InitialWindowSize, TheLargestFourByThreeThatFitsWithItsFrameOrTheScaleAsked) {
  struct Case {
    int mode_width, usable_width, usable_height, scale;
    Point size;
  };
  const Case cases[] = {
      {640, 1366, 768, 0, {960, 720}},    // a laptop: not 640x480
      {640, 1024, 768, 0, {960, 720}},
      {640, 1920, 1050, 0, {1336, 1002}},  // a desktop under its panel
      {640, 1366, 768, 2, {1280, 960}},   // asked for: even if it does not fit
      {640, 1920, 1080, 1, {640, 480}},
      {320, 1920, 1080, 3, {960, 720}},
      {640, 600, 400, 0, {469, 351}},
      {640, 300, 200, 0, {320, 240}},     // never below half the mode's size
  };
  for (const Case& c : cases) {
    const Point size = initial_window_size(c.mode_width, c.usable_width, c.usable_height, c.scale);
    EXPECT_EQ(size.x, c.size.x) << c.usable_width << "x" << c.usable_height << " scale " << c.scale;
    EXPECT_EQ(size.y, c.size.y) << c.usable_width << "x" << c.usable_height << " scale " << c.scale;
  }
}

}  // namespace
}  // namespace pc::hostlib

namespace pc::hostlib {
namespace {

TEST(ScaleNearest, ShowsAtEachWindowPixelThePixelAClickThereHits) {
  // A picture whose every pixel is distinct, shown letterboxed in windows
  // of several sizes, bigger and smaller than the picture.
  const int width = 64, height = 35;
  std::vector<std::uint32_t> picture(width * height);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint32_t>(i + 1);
  const Point windows[] = {{128, 96}, {200, 150}, {300, 120}, {50, 60}, {64, 48}};
  for (const Point window : windows) {
    SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y));
    const Box box = letterbox(window.x, window.y);
    const int pitch = window.x + 3;
    std::vector<std::uint32_t> surface(static_cast<std::size_t>(pitch) * window.y, 0xDEAD);
    scale_nearest(picture.data(), width, height, surface.data(), pitch, box);
    for (int y = 0; y < window.y; ++y) {
      for (int x = 0; x < pitch; ++x) {
        const std::uint32_t shown = surface[static_cast<std::size_t>(y) * pitch + x];
        const bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
        if (!inside) {
          ASSERT_EQ(shown, 0xDEADu) << x << "," << y;  // the bars are left alone
          continue;
        }
        const Point hit = window_to_grid({x, y}, box, width, height);
        ASSERT_EQ(shown, picture[hit.y * width + hit.x]) << x << "," << y;
      }
    }
  }
}

TEST(ScaleNearest, DoublesExactlyAtTwiceTheSize) {
  const std::vector<std::uint32_t> picture = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 4 x 3
  std::vector<std::uint32_t> surface(8 * 6);
  scale_nearest(picture.data(), 4, 3, surface.data(), 8, Box{0, 0, 8, 6});
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(surface[y * 8 + x], picture[(y / 2) * 4 + x / 2]);
  }
}

}  // namespace
}  // namespace pc::hostlib
