#include "batch/score_cache.hpp"

namespace norav {

namespace {

// The finalizer of MurmurHash3: a bijection that spreads every input bit over the output.
std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

}  // namespace

std::size_t Score_triple_hash(int k, std::uint64_t testBits, std::uint64_t retestBits) {
    // Adding the measure number keeps whole scores apart (the low bits of their doubles are
    // zero); a collision elsewhere only makes a lookup slower.
    return static_cast<std::size_t>(
        Mix(Mix(testBits + static_cast<std::uint64_t>(k)) ^ retestBits));
}

}  // namespace norav
