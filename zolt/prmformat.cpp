#include "prmformat.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "globals.h"

namespace zolt {

namespace {

// One field of the file and where it goes.
struct Field {
  double* real;           // a double field, or
  std::int16_t* integer;  // a 16-bit integer field
};

// The order of the file, fixed since the first version.
const Field fields[PARAMCOUNT] = {
    {&alpha, nullptr}, {&beta, nullptr}, {nullptr, &flavor},      {&lox, nullptr},
    {&hix, nullptr},   {&loy, nullptr},  {&hiy, nullptr},         {&h, nullptr},
    {nullptr, &maxiteration},            {nullptr, &steptype},
};

bool scanreal(const char*& text, double& value) {
  char* end = nullptr;
  const double parsed = std::strtod(text, &end);
  if (end == text) return false;
  value = parsed;
  text = end;
  return true;
}

bool scaninteger(const char*& text, std::int16_t& value) {
  char* end = nullptr;
  long parsed = std::strtol(text, &end, 10);
  if (end == text) return false;
  if (parsed > INT16_MAX) parsed = INT16_MAX;
  if (parsed < INT16_MIN) parsed = INT16_MIN;
  value = static_cast<std::int16_t>(parsed);
  text = end;
  return true;
}

}  // namespace

int scanparams(const char* text) {
  // Every field is taken from a local first: a value is replaced only once
  // its field has matched.
  int count = 0;
  for (const Field& field : fields) {
    if (field.real != nullptr) {
      double value = 0;
      if (!scanreal(text, value)) break;
      *field.real = value;
    } else {
      std::int16_t value = 0;
      if (!scaninteger(text, value)) break;
      *field.integer = value;
    }
    ++count;
  }
  return count;
}

std::string formatparams() {
  // Measured first, then written: the format string stays a literal that the
  // compiler checks against the ten values.
  const auto print = [](char* buffer, std::size_t size) {
    return std::snprintf(buffer, size, "%lf %lf %d %lf %lf %lf %lf %lf %d %d", alpha, beta, flavor, lox,
                         hix, loy, hiy, h, maxiteration, steptype);
  };
  const int length = print(nullptr, 0);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  print(text.data(), text.size());
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace zolt
