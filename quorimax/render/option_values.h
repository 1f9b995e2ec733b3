// The words a renderer option's value is given in: whole numbers in a
// range, a size, a view. Each says only whether the word is one; the
// option says what is wrong with it.
#pragma once

#include "poster_view.h"

namespace quorimax::render {

bool parse_long(const char* text, long low, long high, long& value);
bool parse_int(const char* text, int low, int high, int& value);
// WIDTHxHEIGHT, each side from low to high.
bool parse_size(const char* text, int low, int high, int& width, int& height);
// CX,CY,HALFWIDTH with a finite HALFWIDTH above 0.
bool parse_view(const char* text, PosterView& view);

}  // namespace quorimax::render
