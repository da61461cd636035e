#include "distrib/uniform_random.hpp"

#include "numeric/extended.hpp"

namespace norav {

std::int32_t Random_seed_1 = kRandom_seed_1_start;
std::int32_t Random_seed_2 = kRandom_seed_2_start;

namespace {
// Stored as this decimal; it is deliberately not 1 / 2147483563.
constexpr Extended Scale = 4.656613e-10_x;

// One multiplicative congruential step by Schrage's method: every product fits in 32 bits.
std::int32_t Schrage_step(std::int32_t seed, std::int32_t multiplier, std::int32_t quotient,
                          std::int32_t remainder, std::int32_t modulus) {
    const std::int32_t k = seed / quotient;
    std::int32_t next = multiplier * (seed - k * quotient) - k * remainder;
    if (next < 0) next += modulus;
    return next;
}
}  // namespace

Extended Uniform_random() {
    Random_seed_1 = Schrage_step(Random_seed_1, 40014, 53668, 12211, 2147483563);
    Random_seed_2 = Schrage_step(Random_seed_2, 40692, 52774, 3791, 2147483399);
    std::int32_t z = Random_seed_1 - Random_seed_2;
    if (z < 1) z += 2147483562;
    return static_cast<Extended>(z) * Scale;
}

void Reset_random_seeds() {
    Random_seed_1 = kRandom_seed_1_start;
    Random_seed_2 = kRandom_seed_2_start;
}

}  // namespace norav
