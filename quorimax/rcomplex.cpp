// Complex numbers: the text form.
#include "rcomplex.h"

#include <cmath>
#include <istream>
#include <ostream>

namespace quorimax {

std::ostream& operator<<(std::ostream& s, const Complex& u) {
  s << u.re << " " << u.im;
  return s;
}

std::istream& operator>>(std::istream& s, Complex& u) {
  s >> u.re >> u.im;
  return s;
}

}  // namespace quorimax
