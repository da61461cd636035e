#pragma once

#include <string>

namespace norav {

// value as printf "%<width>.<decimals>f" would show it, with the report's own rounding: half away
// from zero, decided on the value's decimal expansion to 18 significant digits (so 2.675 gives
// "2.67", since the double nearest to it lies below). A value that rounds to zero has no minus
// sign. The text is right-justified in at least width characters and grows for wider numbers.
// Throws std::invalid_argument for a non-finite value or a negative decimals count.
std::string Format_fixed(double value, int width, int decimals);

}  // namespace norav
