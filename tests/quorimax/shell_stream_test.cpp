// The parameter-file text of one panel: what is written, and what the reader
// takes from files that are well formed, short, odd or wrong.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <sstream>
#include <string>

#include "julia.h"
#include "julia_stream.h"

namespace quorimax {

namespace {

// The six digits are significant ones, not decimals: -0.00555353 keeps six after its leading
// zeros, and trailing zeros are dropped, so -0.7 stays short.
TEST(JuliaStream, WritesTheFourLinesInGeneralFormatWithSixDigits) {
  Julia j;  // degree 4 with the default map
  std::ostringstream out;
  out << j;
  EXPECT_EQ(out.str(), "4\n-0.054033 0.22306\n-0.00555353 -0.644392\n-0.7 0.4\n");
}

// General format turns to an exponent when the decimal exponent is below -4 or reaches the
// precision, 6. So 0.00001 (-5) and 1234567 (6) change form, while -0.0001 (-4) and 100000 (5)
// stay plain. q is not set here and prints its default.
TEST(JuliaStream, WritesSmallAndLargeValuesInExponentForm) {
  Julia j;
  j.degree = 2;
  j.c = Complex(0.00001, 1234567.0);
  j.k = Complex(-0.0001, 100000.0);
  std::ostringstream out;
  out << j;
  EXPECT_EQ(out.str(), "2\n1e-05 1.23457e+06\n-0.0001 100000\n-0.7 0.4\n");
}

TEST(JuliaStream, ReadingBackGivesTheValuesRoundedToSixDigits) {
  Julia j;
  j.degree = 3;
  j.c = Complex(0.123456789, -2.718281828);
  j.k = Complex(1.0 / 3.0, 1e-7);
  j.q = Complex(-98765.4321, 42.0);
  std::ostringstream out;
  out << j;
  // Starts with another degree and zeros, so that each value checked below must have come from the
  // text.
  JuliaParams p{4, Complex(), Complex(), Complex()};
  std::istringstream in(out.str());
  ASSERT_TRUE(Read_params(in, p));
  EXPECT_EQ(p.degree, 3);
  EXPECT_DOUBLE_EQ(p.c.re, 0.123457);
  EXPECT_DOUBLE_EQ(p.c.im, -2.71828);
  EXPECT_DOUBLE_EQ(p.k.re, 0.333333);
  EXPECT_DOUBLE_EQ(p.k.im, 1e-07);
  EXPECT_DOUBLE_EQ(p.q.re, -98765.4);
  EXPECT_DOUBLE_EQ(p.q.im, 42.0);
  EXPECT_NE(p.c.re, j.c.re);  // rounded, not exact
}

// For a refused case expected only fills the row: the test returns before comparing it.
struct ReadCase {
  const char* name;
  const char* text;
  bool accepted;
  JuliaParams expected;
};

// Every case starts from degree 4, c = 1+2i, k = 3+4i, q = 5+6i.
const JuliaParams kBefore{4, Complex(1, 2), Complex(3, 4), Complex(5, 6)};

// Numbers fill degree, c.re, c.im, k.re, k.im, q.re and q.im in that order, and the first thing
// that is no number ends the reading. In "2 0.5 x 7 7 7 7" degree and c.re are taken, c.im keeps
// its 2 and the sevens are not reached.
const ReadCase kReadCases[] = {
    {"whole file", "2\n0.5 -0.25\n0.125 1\n-1 2\n", true,
     {2, Complex(0.5, -0.25), Complex(0.125, 1), Complex(-1, 2)}},
    {"degree only", "3\n", true, {3, Complex(1, 2), Complex(3, 4), Complex(5, 6)}},
    {"empty file", "", true, kBefore},
    {"any blanks, tabs and carriage returns", "  3\r\n\t0.5\r\n\r\n -0.5 7 8\t9 10\r\n", true,
     {3, Complex(0.5, -0.5), Complex(7, 8), Complex(9, 10)}},
    {"exponent form", "4 1e-05 -2.5E+03 0 0 0 0", true,
     {4, Complex(1e-05, -2500), Complex(0, 0), Complex(0, 0)}},
    {"text stops the reading", "2 0.5 x 7 7 7 7", true,
     {2, Complex(0.5, 2), Complex(3, 4), Complex(5, 6)}},
    {"no number at all keeps everything", "hello 2 3", true, kBefore},
    {"text after the seventh number is ignored", "3 1 1 1 1 1 1 garbage 9", true,
     {3, Complex(1, 1), Complex(1, 1), Complex(1, 1)}},
    {"degree 5 is refused", "5 0 0 0 0 0 0", false, kBefore},
    {"degree 1 is refused", "1\n0 0\n0 0\n0 0\n", false, kBefore},
    {"degree 0 is refused", "0", false, kBefore},
    {"negative degree is refused", "-4 0 0", false, kBefore},
    {"huge degree is refused", "99999999999999999999999 0 0", false, kBefore},
};

// GoogleTest finds this by the argument's namespace, so it must stay beside ReadCase; a failure
// then shows the case's name instead of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadParams : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadParams, TakesTheFieldsUpToTheFirstFault) {
  const ReadCase& rc = GetParam();
  JuliaParams p = kBefore;
  std::istringstream in(rc.text);
  const bool accepted = Read_params(in, p);
  EXPECT_EQ(accepted, rc.accepted);
  if (!accepted) return;  // a refused record is never applied
  EXPECT_EQ(p.degree, rc.expected.degree);
  EXPECT_EQ(p.c, rc.expected.c) << p.c.re << " " << p.c.im;
  EXPECT_EQ(p.k, rc.expected.k) << p.k.re << " " << p.k.im;
  EXPECT_EQ(p.q, rc.expected.q) << p.q.re << " " << p.q.im;
}

INSTANTIATE_TEST_SUITE_P(Files, ReadParams, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so two case names must differ in more than punctuation:
                           // "degree 5 is refused" becomes degree_5_is_refused.
                           std::string name;
                           for (const char* s = info.param.name; *s; ++s)
                             name += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
                           return name;
                         });

TEST(JuliaStream, RefusedRecordLeavesThePanelAloneAndFailsTheStream) {
  Julia j;
  j.degree = 3;
  j.c = Complex(0.25, 0.5);
  // Six good numbers follow the bad degree, so a reader that stored them before checking it would
  // change c.
  std::istringstream in("7 1 1 1 1 1 1");
  in >> j;
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(j.degree, 3);
  EXPECT_EQ(j.c, Complex(0.25, 0.5));
  EXPECT_EQ(j.flock, nullptr);  // not restarted
}

}  // namespace

}  // namespace quorimax
