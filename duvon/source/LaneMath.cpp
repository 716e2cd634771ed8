/*
 * Defines the coefficient tables that LaneMath.h declares and builds the table that exp2fAsLibrary
 * reads. Each coefficient appears twice in an aligned pair, so loadPair fills a Double2 with one
 * load or a Double4 with one broadcast. The lookup table is worked out at compile time from
 * kPowerBits.
 */
#include "LaneMath.h"

namespace LaneMath
{
    alignas (16) const double kExp2Even[3][2] {
        { 1680.0, 1680.0 },
        { 86.48154250527625, 86.48154250527625 },
        { 0.23083509858308343, 0.23083509858308343 } };
    alignas (16) const double kExp2Odd[2][2] {
        { 582.243631670354, 582.243631670354 },
        { 6.660493039778589, 6.660493039778589 } };
    alignas (16) const double kTanNumerator[5][2] {
        { 34459425.0, 34459425.0 },
        { -4729725.0, -4729725.0 },
        { 135135.0, 135135.0 },
        { -990.0, -990.0 },
        { 1.0, 1.0 } };
    alignas (16) const double kTanDenominator[5][2] {
        { 34459425.0, 34459425.0 },
        { -16216200.0, -16216200.0 },
        { 945945.0, 945945.0 },
        { -13860.0, -13860.0 },
        { 45.0, 45.0 } };
    alignas (16) const double kTanhSeries[5][2] {
        { -1.0 / 3, -1.0 / 3 },
        { 2.0 / 15, 2.0 / 15 },
        { -17.0 / 315, -17.0 / 315 },
        { 62.0 / 2835, 62.0 / 2835 },
        { -1382.0 / 155925, -1382.0 / 155925 } };

    namespace
    {
        // 2^(i / 32) rounded to double, as bits.
        constexpr std::uint64_t kPowerBits[32] {
            0x3ff0000000000000, 0x3ff059b0d3158574, 0x3ff0b5586cf9890f, 0x3ff11301d0125b51,
            0x3ff172b83c7d517b, 0x3ff1d4873168b9aa, 0x3ff2387a6e756238, 0x3ff29e9df51fdee1,
            0x3ff306fe0a31b715, 0x3ff371a7373aa9cb, 0x3ff3dea64c123422, 0x3ff44e086061892d,
            0x3ff4bfdad5362a27, 0x3ff5342b569d4f82, 0x3ff5ab07dd485429, 0x3ff6247eb03a5585,
            0x3ff6a09e667f3bcd, 0x3ff71f75e8ec5f74, 0x3ff7a11473eb0187, 0x3ff82589994cce13,
            0x3ff8ace5422aa0db, 0x3ff93737b0cdc5e5, 0x3ff9c49182a3f090, 0x3ffa5503b23e255d,
            0x3ffae89f995ad3ad, 0x3ffb7f76f2fb5e47, 0x3ffc199bdd85529c, 0x3ffcb720dcef9069,
            0x3ffd5818dcfba487, 0x3ffdfc97337b9b5f, 0x3ffea4afa2a490da, 0x3fff50765b6e4540 };
    }

    constexpr Exp2fTable exp2fTable()
    {
        Exp2fTable t {};
        // tableScale adds k << 47 to entry k & 31, and (k & 31) << 47 of that is subtracted here,
        // leaving (k >> 5) << 52 as the exponent step. For example, k = 37 gives entry 5 with 5 <<
        // 47 added back, plus 1 << 52, which is 2^(5/32) times 2.
        for (int i = 0; i < 32; ++i)
            t.bits[i] = kPowerBits[i] - ((std::uint64_t) i << 47);
        return t;
    }

    // Being constexpr, it is constant-initialized, so it is filled before any code reads it.
    constexpr Exp2fTable kExp2fTable = exp2fTable();
}
