// The image store: hit counts on screen and in the table, the probe, table
// growth, colours and the ordering of preimages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <vector>

#include "engine_memory_display.h"
#include "frame.h"
#include "julia.h"

namespace quorimax {

namespace {

// A table of its own, freed at the end.
struct Table {
  explicit Table(std::uint32_t n) : slots(hashtable_allocate(n)), length(n) {}
  ~Table() { delete[] slots; }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  int entries() const {
    int n = 0;
    for (std::uint32_t i = 0; i < length; ++i) n += slots[i].hitcount != 0;
    return n;
  }
  const Vpixel* find(int x, int y) const {
    for (std::uint32_t i = 0; i < length; ++i)
      if (slots[i].hitcount != 0 && slots[i].pixelx == x && slots[i].pixely == y) return &slots[i];
    return nullptr;
  }
  Vpixel* slots;
  std::uint32_t length;
};

class EngineImageStore : public ::testing::Test {
 protected:
  MemoryDisplay display;
  Frame frame{&display};
  void SetUp() override { frame.Set(110, 10, 310, 210); }

  // A world point inside pixel (px, py) of the frame at zoom 1.
  Complex World(int px, int py) const {
    const double fx = px >= 0 ? px + 0.5 : px - 0.5;
    const double fy = py >= 0 ? py + 0.5 : py - 0.5;
    return Complex((fx - frame.midx) / frame.scale, (frame.midy - fy) / frame.scale);
  }

  Imagepair StowAt(int px, int py, Table& table) {
    Imagepair p;
    p.Stow(World(px, py), &frame, table.slots, table.length);
    return p;
  }
};

TEST_F(EngineImageStore, InFrameCountIsTheColourOnScreenPlusOne) {
  struct Case {
    std::uint8_t top_colour;
    std::uint8_t on_screen;
    int hitcount, color;
  };
  const Case cases[] = {{15, 0, 1, 1}, {15, 14, 15, 15}, {15, 15, 16, 15}, {255, 200, 201, 15}, {255, 255, 256, 15}};
  for (const auto& c : cases) {
    display.maxcolor = c.top_colour;
    Table table(17);
    display.pixel(200, 50, c.on_screen);
    const Imagepair p = StowAt(200, 50, table);
    EXPECT_EQ(p.inframe, 1);
    EXPECT_EQ(p.vpixel.pixelx, 200);
    EXPECT_EQ(p.vpixel.pixely, 50);
    EXPECT_EQ(p.vpixel.hitcount, c.hitcount) << int(c.on_screen);
    EXPECT_EQ(p.color, c.color) << int(c.on_screen);
    EXPECT_EQ(table.entries(), 0);  // visible pixels cost no table entry
  }
}

TEST_F(EngineImageStore, BorderPixelsAreInFrameAndShowPaintsOnlyThose) {
  Table table(17);
  for (const auto& [x, y] : {std::pair{110, 10}, {310, 210}, {110, 210}, {310, 10}}) {
    Imagepair p = StowAt(x, y, table);
    EXPECT_EQ(p.inframe, 1) << x << "," << y;
    p.Show(&frame);
    EXPECT_EQ(display.at(x, y), 1);
  }
  const long writes = display.writes;
  Imagepair outside = StowAt(311, 100, table);
  EXPECT_EQ(outside.inframe, 0);
  outside.Show(&frame);
  EXPECT_EQ(display.writes, writes);
}

TEST_F(EngineImageStore, OffFrameHitsCountUpToTheTopColourInTheTable) {
  Table table(1777);
  for (int hit = 1; hit <= 20; ++hit) {
    const Imagepair p = StowAt(400, 300, table);
    EXPECT_EQ(p.inframe, 0);
    EXPECT_EQ(p.vpixel.hitcount, std::min(hit, 15)) << hit;
    EXPECT_EQ(p.color, std::min(hit, 15));
  }
  EXPECT_EQ(table.entries(), 1);
  ASSERT_NE(table.find(400, 300), nullptr);
  EXPECT_EQ(table.find(400, 300)->hitcount, 15);
}

TEST_F(EngineImageStore, OffFrameHitsAreKeyedByTheirPixelAtZoomOne) {
  Table table(1777);
  frame.mult_zoomscale(0.5);
  // At zoom 0.5 this point is off screen at (610, -190); at zoom 1 it is
  // base pixel (410, -40), and the screen pixel is still reported.
  const Complex point((410.5 - 210) / 50.0, (110 - (-40.5)) / 50.0);
  Imagepair p;
  p.Stow(point, &frame, table.slots, table.length);
  EXPECT_EQ(p.inframe, 0);
  EXPECT_EQ(p.vpixel.pixelx, 611);
  EXPECT_EQ(p.vpixel.pixely, -191);
  EXPECT_NE(table.find(410, -40), nullptr);

  // Points beyond the coordinate range all share base pixel (0, 0).
  for (const Complex& far : {Complex(1e9, 0), Complex(0, -1e9), Complex(1e300, 1e300)})
    p.Stow(far, &frame, table.slots, table.length);
  ASSERT_NE(table.find(0, 0), nullptr);
  EXPECT_EQ(table.find(0, 0)->hitcount, 3);
}

TEST_F(EngineImageStore, ProductHashCollisionsTakeTheNextFreeSlot) {
  struct Case {
    std::pair<int, int> first, second;
    std::uint32_t start;
  };
  const Case cases[] = {
      {{3, 5}, {5, 3}, 15},
      {{0, 7}, {9, 0}, 0},
      {{-3, -5}, {3, -5}, 15},
      {{40, 50}, {-50, 40}, 2000 % 1777},
  };
  for (const auto& c : cases) {
    Table table(1777);
    EXPECT_EQ(hashtable_start(c.first.first, c.first.second, 1777), c.start);
    EXPECT_EQ(hashtable_start(c.second.first, c.second.second, 1777), c.start);
    StowAt(c.first.first, c.first.second, table);
    StowAt(c.second.first, c.second.second, table);
    EXPECT_EQ(table.slots[c.start].pixelx, c.first.first);
    EXPECT_EQ(table.slots[c.start].pixely, c.first.second);
    EXPECT_EQ(table.slots[(c.start + 1) % 1777].pixelx, c.second.first);
    EXPECT_EQ(table.slots[(c.start + 1) % 1777].pixely, c.second.second);
    // A second hit finds each where it was put.
    EXPECT_EQ(StowAt(c.second.first, c.second.second, table).vpixel.hitcount, 2);
    EXPECT_EQ(StowAt(c.first.first, c.first.second, table).vpixel.hitcount, 2);
    EXPECT_EQ(table.entries(), 2);
  }

  // The probe wraps from the last slot to slot 0.
  Table small(7);
  StowAt(2, 3, small);  // 6
  StowAt(3, 2, small);  // 6 taken: 0
  EXPECT_EQ(small.slots[6].pixelx, 2);
  EXPECT_EQ(small.slots[0].pixelx, 3);
}

// A full table grows to a prime about twice its size and keeps every entry
// and count; the pixel that did not fit goes in and Stow carries on.
TEST_F(EngineImageStore, FullTableGrowsAndKeepsItsCounts) {
  struct Case {
    std::uint32_t length, grown;
  };
  for (const auto& c : {Case{7, 17}, Case{1777, 3557}}) {
    Table table(c.length);
    std::vector<std::pair<int, int>> pixels;
    for (int i = 0; static_cast<std::uint32_t>(pixels.size()) < c.length; ++i)
      pixels.push_back({-300 + i % 500, -200 - i / 500});
    for (std::size_t i = 0; i < pixels.size(); ++i)
      for (std::size_t hit = 0; hit <= i % 3; ++hit) StowAt(pixels[i].first, pixels[i].second, table);
    ASSERT_EQ(table.length, c.length);
    ASSERT_EQ(table.entries(), static_cast<int>(c.length));

    const Imagepair extra = StowAt(700, 600, table);
    EXPECT_EQ(table.length, c.grown);
    EXPECT_EQ(extra.vpixel.hitcount, 1);
    EXPECT_EQ(table.entries(), static_cast<int>(c.length) + 1);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const Vpixel* v = table.find(pixels[i].first, pixels[i].second);
      ASSERT_NE(v, nullptr) << i;
      EXPECT_EQ(v->hitcount, i % 3 + 1) << i;
    }
    // Each entry sits on its own probe path, so hits still find it.
    EXPECT_EQ(StowAt(pixels[4].first, pixels[4].second, table).vpixel.hitcount, 4 % 3 + 2);
    EXPECT_EQ(StowAt(700, 600, table).vpixel.hitcount, 2);
  }
}

// World points around pixel column or row boundaries of a frame: just
// before, on and just after each edge, and the edge of the guard.
std::vector<double> Edges(double mid, double scale, double cen, std::initializer_list<int> pixels, int sign) {
  std::vector<double> worlds;
  for (const int px : pixels)
    for (const double off : {-1.0, -0.5, -1e-9, 0.0, 1e-9, 0.5, 1.0})
      worlds.push_back(cen + sign * (px + off - mid) / scale);
  return worlds;
}

// The loop over a panel's preimages counts exactly as one Stow each: the
// same pixels, counts and colours, and the same table, wherever the points
// fall and whatever the frame and its view.
TEST(EngineImageLoop, CountsAsOneStowEach) {
  struct Case {
    int left, top, right, bottom;
    double zoom;
    const char* what;
  };
  const Case cases[] = {
      {110, 10, 310, 210, 1.0, "a grid panel"},         {0, 0, 639, 479, 1.0, "the whole view"},
      {-20, 10, 200, 210, 1.0, "partly left of view"},  {500, 300, 700, 520, 1.0, "partly below view"},
      {110, 10, 310, 210, 0.1, "zoomed in"},            {300, 200, 100, 50, 1.0, "bounds reversed"},
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : cases) {
    ViewedDisplay viewed;
    MemoryDisplay plain;
    for (int y = 0; y < MemoryDisplay::kHeight; ++y)
      for (int x = 0; x < MemoryDisplay::kWidth; ++x)
        viewed.pixels[y * MemoryDisplay::kWidth + x] = plain.pixels[y * MemoryDisplay::kWidth + x] =
            static_cast<std::uint8_t>((x * 7 + y * 13) % 16);
    Frame looped(&viewed), single(&plain);
    for (Frame* f : {&looped, &single}) {
      f->Set(static_cast<std::int16_t>(c.left), static_cast<std::int16_t>(c.top), static_cast<std::int16_t>(c.right),
             static_cast<std::int16_t>(c.bottom));
      f->mult_zoomscale(c.zoom);
      f->pan(0.3, -0.2);
    }
    looped.viewscreen();

    std::vector<Complex> points;
    const Frame& f = single;
    const std::vector<double> xs = Edges(f.midx, f.scale, f.cx, {c.left, c.right, c.right + 1, 0, 32000, -32000}, 1);
    const std::vector<double> ys = Edges(f.midy, f.scale, f.cy, {c.top, c.bottom, c.bottom + 1, 0, 32000, -32000}, -1);
    for (const double x : xs)
      for (std::size_t k = 0; k < ys.size(); k += 3) points.emplace_back(x, ys[k]);
    for (const double y : ys) points.emplace_back(f.cx, y);
    std::srand(5);
    for (int i = 0; i < 2000; ++i)
      points.emplace_back(f.cx + 6.0 * c.zoom * (std::rand() / double(RAND_MAX) - 0.5),
                          f.cy + 6.0 * c.zoom * (std::rand() / double(RAND_MAX) - 0.5));
    for (const Complex& odd : {Complex(nan, 0), Complex(0, nan), Complex(inf, 0), Complex(0, -inf), Complex(1e300, 1),
                               Complex(-0.0, -0.0)})
      points.push_back(odd);

    Table loop_table(1777), single_table(1777);
    std::vector<Imagepair> loop(points.size()), one(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) loop[i].root = points[i];
    stow_roots(loop.data(), static_cast<int>(loop.size()), &looped, loop_table.slots, loop_table.length);
    for (std::size_t i = 0; i < points.size(); ++i) one[i].Stow(points[i], &single, single_table.slots, single_table.length);

    int inside = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Imagepair &a = loop[i], &b = one[i];
      ASSERT_EQ(a.inframe, b.inframe) << c.what << " point " << i;
      ASSERT_EQ(a.vpixel.pixelx, b.vpixel.pixelx) << c.what << " point " << i;
      ASSERT_EQ(a.vpixel.pixely, b.vpixel.pixely) << c.what << " point " << i;
      ASSERT_EQ(a.vpixel.hitcount, b.vpixel.hitcount) << c.what << " point " << i;
      ASSERT_EQ(a.color, b.color) << c.what << " point " << i;
      inside += a.inframe;
    }
    ASSERT_EQ(loop_table.length, single_table.length) << c.what;
    for (std::uint32_t h = 0; h < loop_table.length; ++h) {
      ASSERT_TRUE(loop_table.slots[h] == single_table.slots[h]) << c.what << " slot " << h;
      ASSERT_EQ(loop_table.slots[h].hitcount, single_table.slots[h].hitcount) << c.what << " slot " << h;
    }
    if (c.left < c.right) {
      EXPECT_GT(inside, 100) << c.what;  // the test reaches the frame
    }
  }
}

TEST(EngineImageOrder, SortsByAscendingHitCount) {
  Imagepair p[3];
  const int counts[] = {3, 1, 2};
  for (int i = 0; i < 3; ++i) p[i].vpixel.hitcount = static_cast<std::uint16_t>(counts[i]);
  std::qsort(p, 3, sizeof(Imagepair), Imagepair_sort);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i].vpixel.hitcount, i + 1);
  EXPECT_EQ(Imagepair_sort(&p[0], &p[0]), 0);
  EXPECT_EQ(Imagepair_sort(&p[2], &p[0]), 1);

  // 256 is the largest count: compared unsigned, it sorts last.
  p[0].vpixel.hitcount = 256;
  EXPECT_EQ(Imagepair_sort(&p[0], &p[1]), 1);
}

}  // namespace

}  // namespace quorimax
