#pragma once

#include <cstdint>

#include "numeric/extended.hpp"

namespace norav {

// State words of the library's random generator, global to the program. They hold their
// start-up values from program start; only Uniform_random changes them afterwards.
extern std::int32_t Random_seed_1;
extern std::int32_t Random_seed_2;

constexpr std::int32_t kRandom_seed_1_start = 897183450;   // 0x3579EEDA
constexpr std::int32_t kRandom_seed_2_start = 1841323562;  // 0x6DC05E2A

// One uniform variate strictly between 0 and 1 from L'Ecuyer's combined multiplicative
// congruential generator; advances both state words. Not safe to call from several threads.
Extended Uniform_random();

// Puts both state words back to their start-up values, so that a test can replay the
// sequence the program sees after start-up.
void Reset_random_seeds();

}  // namespace norav
