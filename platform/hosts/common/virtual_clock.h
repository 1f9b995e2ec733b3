// What a virtual clock (the headless host's, the browser page's when asked
// for one) starts at, so that a run on either seeds and draws alike.
#pragma once

namespace pc::hostlib {

// The fixed calendar time: 1994-03-01 12:00 UTC.
inline constexpr long kVirtualStartTimeOfDay = 762523200;

}  // namespace pc::hostlib
