// The text of a parameter file: what is read from it, and what is written.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dump_reading.h"
#include "globals.h"
#include "prmformat.h"

namespace zolt {
namespace {

// The members stand in the order of the fields in the file, and the braces below fill them by
// position, so reordering them would silently shift the expected values.
struct Values {
  double alpha, beta;
  int flavor;
  double lox, hix, loy, hiy, h;
  int maxiteration, steptype;
};

// Takes a copy of the globals, which stays valid when initglobals() or scanparams() changes them
// later.
Values current() {
  return {alpha, beta, flavor, lox, hix, loy, hiy, h, maxiteration, steptype};
}

// Spelled out here and not taken from initglobals(), so a changed default makes the tests fail.
const Values DEFAULTS{2.7, 2.0, 0, -20, 20, -16, 16, 0.1, 50, 4};

void expectvalues(const Values& expected, const std::string& label) {
  const Values got = current();
  EXPECT_DOUBLE_EQ(got.alpha, expected.alpha) << label;
  EXPECT_DOUBLE_EQ(got.beta, expected.beta) << label;
  EXPECT_EQ(got.flavor, expected.flavor) << label;
  EXPECT_DOUBLE_EQ(got.lox, expected.lox) << label;
  EXPECT_DOUBLE_EQ(got.hix, expected.hix) << label;
  EXPECT_DOUBLE_EQ(got.loy, expected.loy) << label;
  EXPECT_DOUBLE_EQ(got.hiy, expected.hiy) << label;
  EXPECT_DOUBLE_EQ(got.h, expected.h) << label;
  EXPECT_EQ(got.maxiteration, expected.maxiteration) << label;
  EXPECT_EQ(got.steptype, expected.steptype) << label;
}

TEST(ParamText, DefaultsAreWrittenAsTheShippedFile) {
  initglobals();
  // The whole text is compared, so spacing, number of decimals and line ends count as well as the
  // values.
  EXPECT_EQ(formatparams(), pc::testsupport::read_file(DATA_DIR "/zolt.prm"));
}

// The count is the number of fields stored, and fields after the mismatch keep their defaults. In
// "1 2 3.75 9" flavor takes 3, lox takes .75 and hix takes 9, which makes five; in "1,2" the comma
// stops beta, which makes one.
TEST(ParamText, ReadsFieldsUpToTheFirstMismatch) {
  struct Case {
    const char* text;
    int count;
    Values expected;
  } cases[] = {
      {"1.5 2.5", 2, {1.5, 2.5, 0, -20, 20, -16, 16, 0.1, 50, 4}},
      {"", 0, DEFAULTS},
      {"zolt", 0, DEFAULTS},
      {"3 1e-1 -1 -4.5E1 45 -3.6e+1 36 .05 200 2", 10, {3, 0.1, -1, -45, 45, -36, 36, 0.05, 200, 2}},
      {"\n\t 3.25\n\n0.5\r\n7", 3, {3.25, 0.5, 7, -20, 20, -16, 16, 0.1, 50, 4}},
      // An integer field stops at the point; the rest is the next field.
      {"1 2 3.75 9", 5, {1, 2, 3, 0.75, 9, -16, 16, 0.1, 50, 4}},
      {"1 2 x 4", 2, {1, 2, 0, -20, 20, -16, 16, 0.1, 50, 4}},
      {"1,2", 1, {1, 2.0, 0, -20, 20, -16, 16, 0.1, 50, 4}},
      // Integers are held to 16 bits.
      {"1 2 99999999999999999999 0 1 0 1 0.1 -70000 40000", 10, {1, 2, 32767, 0, 1, 0, 1, 0.1, -32768, 32767}},
      {"1 2 0 -20 20 -16 16 0.1 50 4 extra 17", 10, {1, 2, 0, -20, 20, -16, 16, 0.1, 50, 4}},
  };
  for (const Case& c : cases) {
    // Needed before each case, since unread fields would otherwise still hold values from the case
    // before.
    initglobals();
    EXPECT_EQ(scanparams(c.text), c.count) << c.text;
    expectvalues(c.expected, c.text);
  }
}

TEST(ParamText, TakesInfinitiesAndHugeValuesAsTheyAre) {
  initglobals();
  // Here "nan" counts as a number, unlike a word such as "zolt", and -1e400 overflows to minus
  // infinity without ending the scan.
  EXPECT_EQ(scanparams("inf -1e400 0 nan 1e308"), 5);
  EXPECT_TRUE(std::isinf(alpha) && alpha > 0);
  EXPECT_TRUE(std::isinf(beta) && beta < 0);
  // NaN is unequal even to itself, so no equality check could be used.
  EXPECT_TRUE(std::isnan(lox));
  EXPECT_DOUBLE_EQ(hix, 1e308);
}

TEST(ParamText, WrittenValuesReadBackToSixDecimals) {
  initglobals();
  alpha = -3.14159265;
  beta = 0.2000004;
  flavor = -1;
  lox = -1234.5678912;
  hix = 1e-9;
  // Half a unit of the sixth decimal: whichever way it is rounded, it comes back 5e-7 away, the
  // most the comparison allows. The 1e-9 above simply becomes zero.
  loy = -0.0000005;
  hiy = 98765.4321;
  h = 0.0125;
  maxiteration = 25600;
  steptype = 3;
  const Values written = current();
  const std::string text = formatparams();
  // Wipes the written values, so what is compared afterwards can only have come from the text.
  initglobals();
  // A short read would make the comparisons below meaningless, so the test stops here.
  ASSERT_EQ(scanparams(text.c_str()), PARAMCOUNT) << text;
  const Values back = current();
  const double reals[][2] = {{written.alpha, back.alpha}, {written.beta, back.beta},
                             {written.lox, back.lox},     {written.hix, back.hix},
                             {written.loy, back.loy},     {written.hiy, back.hiy},
                             {written.h, back.h}};
  for (const auto& pair : reals) EXPECT_NEAR(pair[1], pair[0], 5e-7) << text;
  EXPECT_EQ(back.flavor, -1);
  EXPECT_EQ(back.maxiteration, 25600);
  EXPECT_EQ(back.steptype, 3);
  EXPECT_EQ(text.back(), '3');  // no line break after the last value
}

}  // namespace
}  // namespace zolt
