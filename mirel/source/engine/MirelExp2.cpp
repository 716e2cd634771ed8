#include "MirelExp2.h"

#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
 #define MIREL_EXP2_LANES 1
#endif

namespace mirel
{
#if defined(MIREL_EXP2_LANES)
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

// The same less i << 47, so that adding the bits of k << 47 (k whole 32nds, i = k & 31)
// gives 2^(k / 32).
struct PowerTable
{
    alignas (32) std::uint64_t bits[32];
};

constexpr PowerTable powerTable()
{
    PowerTable t {};
    for (int i = 0; i < 32; ++i)
        t.bits[i] = kPowerBits[i] - ((std::uint64_t) i << 47);
    return t;
}

constexpr PowerTable kPowers = powerTable();

// 2^r less 1 over |r| <= 1/64, highest power first.
constexpr double kPoly[3] { 0x1.c6af84b912394p-5, 0x1.ebfce50fac4f3p-3, 0x1.62e42ff0c52d6p-1 };

const bool lanes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
}();

// Lanes: samples i .. i + 3 of the row, each widened to one double lane of an AVX register.
// 2^(k / 32) from the table times 1 + r (C2 + r (C1 + r C0)) in the remainder r = x - k / 32,
// in double, rounded once to float: the C library's steps in its FMA form, the same bits for
// |x| < 128. Lanes outside that (and NaN) take std::exp2.
__attribute__ ((target ("avx2,fma"))) void exp2Lanes (const float* in, float* out, int n) noexcept
{
    const __m256d shift = _mm256_set1_pd (0x1.8p47); // rounds to whole 32nds
    const __m256d c0 = _mm256_set1_pd (kPoly[0]), c1 = _mm256_set1_pd (kPoly[1]), c2 = _mm256_set1_pd (kPoly[2]);
    const __m256d one = _mm256_set1_pd (1.0);
    const __m128 limit = _mm_set1_ps (128.0f), magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    for (int i = 0; i < n; i += 4)
    {
        const __m128 x = _mm_loadu_ps (in + i);
        const __m256d xd = _mm256_cvtps_pd (x);
        const __m256d kd = _mm256_add_pd (xd, shift);
        const __m256d r = _mm256_sub_pd (xd, _mm256_sub_pd (kd, shift));
        const __m256d z = _mm256_fmadd_pd (c0, r, c1);
        const __m256d y = _mm256_fmadd_pd (r, c2, one);
        const __m256i k = _mm256_castpd_si256 (kd);
        const __m256i entry = _mm256_i64gather_epi64 ((const long long*) kPowers.bits,
                                                      _mm256_and_si256 (k, _mm256_set1_epi64x (31)), 8);
        const __m256d scale = _mm256_castsi256_pd (_mm256_add_epi64 (entry, _mm256_slli_epi64 (k, 47)));
        const __m256d p = _mm256_fmadd_pd (z, _mm256_mul_pd (r, r), y);
        _mm_storeu_ps (out + i, _mm256_cvtpd_ps (_mm256_mul_pd (p, scale)));
        const int outside = _mm_movemask_ps (_mm_cmp_ps (_mm_and_ps (x, magnitude), limit, _CMP_NLT_UQ));
        if (outside != 0)
            for (int l = 0; l < 4; ++l)
                if ((outside >> l & 1) != 0)
                    out[i + l] = std::exp2 (in[i + l]);
    }
}
}

#endif

bool exp2RowHasLanes() noexcept
{
#if defined(MIREL_EXP2_LANES)
    return lanes;
#else
    return false;
#endif
}

void exp2Row (const float* in, float* out, int n) noexcept
{
#if defined(MIREL_EXP2_LANES)
    if (lanes)
    {
        exp2Lanes (in, out, n);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        out[i] = std::exp2 (in[i]);
}
}
