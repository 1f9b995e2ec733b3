// UTF-8 text (scripts, typed text) to code points, validating: what is not
// well-formed UTF-8 never becomes a character by accident. The decoder is
// the machine's, which reads the host's file names with it.
#pragma once

#include "pc_codec/text_codec.h"

namespace pc::hostlib {

using pc::decode_utf8;

}  // namespace pc::hostlib
