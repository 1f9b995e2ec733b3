// The renderer's reader takes from a file the map the explorer's load takes
// from it, and refuses what the load refuses or would quietly ignore.
#include <gtest/gtest.h>

#include "jul_reader.h"
#include "julia.h"
#include "julia_stream.h"
#include "render_run.h"

namespace {

using namespace quorimax;
using namespace quorimax::render;

bool same(const JuliaParams& a, const JuliaParams& b) {
  return a.degree == b.degree && a.c == b.c && a.k == b.k && a.q == b.q;
}

TEST(JulReader, TakesWhatTheExplorersLoadTakes) {
  struct Case {
    const char* text;
    const char* error;  // empty: taken
  };
  const Case cases[] = {
      {"3\n0.1 0.4\n-0.3 0.2\n0 0\n", ""},
      {"4\n1 2\n", ""},                 // the rest as a fresh panel has it
      {"2ee+3\n", ""},                  // a degree, then nothing the explorer reads as a number
      {"2.5 1\n", ""},                  // degree 2, then c.re .5
      {".5 1 2\n", "Not loaded: the file holds no parameters."},
      {"PNG\n", "Not loaded: the file holds no parameters."},
      {"99999999999999999999\n", "Not loaded: the file's degree must be 2, 3 or 4."},
      {"5\n0 0\n", "Not loaded: the file's degree must be 2, 3 or 4."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const rendertest::TempDir dir("reader");
    const std::string path = dir.write("set.JUL", c.text).string();
    const JulRead read = read_jul_file(path);
    EXPECT_EQ(read.error, c.error);
    const Julia fresh;
    JuliaParams loaded = Params_of(fresh);
    const LoadResult explorer = Load_params_file(path.c_str(), loaded);
    if (read.error.empty()) {
      EXPECT_EQ(explorer, LoadResult::Loaded);
      EXPECT_TRUE(same(read.map, loaded));
    }
  }
}

}  // namespace
