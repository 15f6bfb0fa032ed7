#include "effects/effects.h"

namespace velmix::fx {

// The standard seed sequence's mixing of one 32-bit seed into the 624 words of the state,
// then the standard 32-bit Mersenne twister (the same numbers as std::mt19937 started from
// std::seed_seq{seed}).
void MersenneTwister::reseed(uint32_t seed) {
    uint32_t* b = state_;
    constexpr int n = kN, s = 1, t = 11, p = (n - t) / 2, q = p + t, m = n;
    for (int i = 0; i < n; ++i)
        b[i] = 0x8b8b8b8bu;
    auto mix = [](uint32_t x) { return x ^ (x >> 27); };
    for (int k = 0; k < m; ++k) {
        const uint32_t r1 = 1664525u * mix(b[k % n] ^ b[(k + p) % n] ^ b[(k + n - 1) % n]);
        const uint32_t r2 =
            r1 + (k == 0 ? uint32_t(s) : (k <= s ? uint32_t(k % n) + seed : uint32_t(k % n)));
        b[(k + p) % n] += r1;
        b[(k + q) % n] += r2;
        b[k % n] = r2;
    }
    for (int k = m; k < m + n; ++k) {
        const uint32_t r3 = 1566083941u * mix(b[k % n] + b[(k + p) % n] + b[(k + n - 1) % n]);
        const uint32_t r4 = r3 - uint32_t(k % n);
        b[(k + p) % n] ^= r3;
        b[(k + q) % n] ^= r4;
        b[k % n] = r4;
    }
    // A state of all zeros (but the top bit of the first word, which is not used) never moves.
    bool zero = (b[0] & 0x80000000u) == 0;
    for (int i = 1; i < n && zero; ++i)
        zero = b[i] == 0;
    if (zero)
        b[0] = 0x80000000u;
    index_ = kN;
}

uint32_t MersenneTwister::next() {
    if (index_ >= kN) {
        for (int i = 0; i < kN; ++i) {
            const uint32_t y = (state_[i] & 0x80000000u) | (state_[(i + 1) % kN] & 0x7fffffffu);
            state_[i] = state_[(i + 397) % kN] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
        }
        index_ = 0;
    }
    uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

// The candidates are every kind but the random one, in the registry's order.
static Kind candidateKind(int index) {
    const int random = int(Kind::Random);
    return Kind(index < random ? index : index + 1);
}

Random::Random() {
    choose(0);
}

Random::~Random() {
    delete chosen_;
}

void Random::choose(int candidate) {
    chosenIndex_ = candidate;
    delete chosen_;
    chosen_ = createEffect(candidateKind(candidate));
}

void Random::start() {
    constexpr int count = kKindCount - 1;
    int next = int(generator_.bounded(uint32_t(count - 1)));
    if (next >= chosenIndex_)
        ++next;
    choose(next);
}

} // namespace velmix::fx
