// Fixed points and preimages of the three maps:
//   degree 2: z^2 + c, degree 3: z^3 + k z + c, degree 4: z^4 + q z^2 + k z + c.
#include "julia.h"

namespace quorimax {

void Julia::JuliaFixed() {
  switch (degree) {
    case 2: JuliaFixed2(); break;
    case 3: JuliaFixed3(); break;
    case 4: JuliaFixed4(); break;
    default: break;
  }
}

void Julia::JuliaPreimage(const Complex& z) {
  switch (degree) {
    case 2: JuliaPreimage2(z); break;
    case 3: JuliaPreimage3(z); break;
    case 4: JuliaPreimage4(z); break;
    default: break;
  }
}

// z^2 - z + c = 0.
void Julia::JuliaFixed2() {
  const Complex t = 0.5 * Sqrt(1.0 - 4.0 * c);
  image[0] = 0.5 - t;
  image[1] = 0.5 + t;
}

void Julia::JuliaPreimage2(const Complex& z) {
  const Complex s = Sqrt(z - c);
  image[0] = s;
  image[1] = -s;
}

void Julia::JuliaFixed3() { CubicSolveLeadZero(Complex(0.0), k - Complex(1.0), c, image); }

void Julia::JuliaPreimage3(const Complex& w) { CubicSolveLeadZero(Complex(0.0), k, c - w, image); }

void Julia::JuliaFixed4() { QuarticSolve(Complex(0.0), q, k - Complex(1.0), c, image); }

void Julia::JuliaPreimage4(const Complex& w) { QuarticSolve(Complex(0.0), q, k, c - w, image); }

}  // namespace quorimax
