#pragma once

#include "Lanes.h"
#include "SvfCore.h"

#include <initializer_list>
#include <utility>

// One stage of SvfCore cores side by side, SvfCore::processBand lane by lane; T is Float4, or
// Float8 inside an AVX kernel.
template <typename T>
struct BandStage
{
    T a1, a2, a3, gain, ic1eq, ic2eq;

    T process (T u)
    {
        const T u3 = u - ic2eq;
        const T u1 = a1 * ic1eq + a2 * u3;
        const T u2 = ic2eq + a2 * ic1eq + a3 * u3;
        ic1eq = T (2.0f) * u1 - ic1eq;
        ic2eq = T (2.0f) * u2 - ic2eq;
        return u1;
    }
};

// The voice's four parallel band-passes with SvfCore's arithmetic, run in lanes. The first
// stage holds filter 1, filter 2's first core, filter 3 and filter 4's first core; the second
// stage holds the second cores of filters 2 and 4 in its lanes 0 and 1 (lanes 2 and 3 idle).
// Coefficients are set per filter (lanes 0..3 = filters 1..4).
struct BandPassBank
{
    using Stage = BandStage<Float4>;

    static constexpr int firstCores[4] { 0, 1, 3, 4 };
    static constexpr int secondCores[2] { 2, 5 };

    Stage first, second;
    Float4 g, k; // per filter, as last set

    void load (const SvfCore (&c)[6])
    {
        loadStage (first, c, firstCores, 4);
        loadStage (second, c, secondCores, 2);
        g = lanesOf (c, &SvfCore::g, firstCores, 4);
        k = lanesOf (c, &SvfCore::k, firstCores, 4);
    }

    void store (SvfCore (&c)[6]) const
    {
        storeStage (first, c, firstCores, 4);
        storeStage (second, c, secondCores, 2);
        for (auto [lanes, field] : { std::pair { g, &SvfCore::g }, std::pair { k, &SvfCore::k } })
        {
            storeLanes (lanes, c, field, firstCores, 4);
            storeLanes (shuffleOdd (lanes), c, field, secondCores, 2);
        }
    }

    // The coefficients SvfCore::setCoefficients works out, for the four filters at once.
    struct Coefficients
    {
        Float4 g, a1, a2, a3;
    };

    static Coefficients coefficientsFor (Float4 g, Float4 k)
    {
        Coefficients c;
        c.g = g;
        c.a1 = Float4 (1.0f) / (Float4 (1.0f) + g * (g + k));
        c.a2 = g * c.a1;
        c.a3 = g * c.a2;
        return c;
    }

    // SvfCore::setCoefficients for the four filters at once, from coefficientsFor (g, newK);
    // gain is sqrt (newK), given already taken so that it is worked out once per block.
    void setCoefficients (const Coefficients& c, Float4 newK, Float4 gain)
    {
        g = c.g;
        k = newK;
        first.a1 = c.a1;
        first.a2 = c.a2;
        first.a3 = c.a3;
        first.gain = gain;
        second.a1 = shuffleOdd (c.a1);
        second.a2 = shuffleOdd (c.a2);
        second.a3 = shuffleOdd (c.a3);
        second.gain = shuffleOdd (gain);
    }

    // One sample on input x: filter 1 + filter 2 + filter 3 + filter 4, summed in that order.
    float process (float x)
    {
        const Float4 out1 = first.process (Float4 (x)) * first.gain;
        const Float4 out2 = second.process (shuffleOdd (out1)) * second.gain;
        return laneOf<0> (out1) + laneOf<0> (out2) + laneOf<2> (out1) + laneOf<1> (out2);
    }

    // Built in registers: a vector load of four scalars just stored would wait for them.
    static Float4 lanesOf (const SvfCore (&c)[6], float SvfCore::* field, const int* cores, int count)
    {
        auto lane = [&] (int j) { return j < count ? c[cores[j]].*field : 0.0f; };
        return Float4 (lane (0), lane (1), lane (2), lane (3));
    }

    static void storeLanes (Float4 lanes, SvfCore (&c)[6], float SvfCore::* field, const int* cores, int count)
    {
        float v[4];
        lanes.store (v);
        for (int j = 0; j < count; ++j)
            c[cores[j]].*field = v[j];
    }

    static void loadStage (Stage& stage, const SvfCore (&c)[6], const int* cores, int count)
    {
        stage.a1 = lanesOf (c, &SvfCore::a1, cores, count);
        stage.a2 = lanesOf (c, &SvfCore::a2, cores, count);
        stage.a3 = lanesOf (c, &SvfCore::a3, cores, count);
        stage.gain = lanesOf (c, &SvfCore::gain, cores, count);
        stage.ic1eq = lanesOf (c, &SvfCore::ic1eq, cores, count);
        stage.ic2eq = lanesOf (c, &SvfCore::ic2eq, cores, count);
    }

    static void storeStage (const Stage& stage, SvfCore (&c)[6], const int* cores, int count)
    {
        storeLanes (stage.a1, c, &SvfCore::a1, cores, count);
        storeLanes (stage.a2, c, &SvfCore::a2, cores, count);
        storeLanes (stage.a3, c, &SvfCore::a3, cores, count);
        storeLanes (stage.gain, c, &SvfCore::gain, cores, count);
        storeLanes (stage.ic1eq, c, &SvfCore::ic1eq, cores, count);
        storeLanes (stage.ic2eq, c, &SvfCore::ic2eq, cores, count);
    }

    // Lanes 1 and 3 moved to lanes 0 and 1 (filters 2 and 4 into the second stage).
    static Float4 shuffleOdd (Float4 x) { return shuffle<1, 3, 1, 3> (x); }
};

// Two voices' BandPassBanks in one, for AVX kernels: lanes 0..3 of each Float8 are voice a's
// BandPassBank lanes, lanes 4..7 voice b's.
struct BandPassPair
{
    BandStage<Float8> first, second;

    LANES_AVX static BandPassPair join (const BandPassBank& a, const BandPassBank& b)
    {
        BandPassPair p;
        p.first = joinStages (a.first, b.first);
        p.second = joinStages (a.second, b.second);
        return p;
    }

    // The stages back; the banks' g and k are left as they are.
    LANES_AVX void split (BandPassBank& a, BandPassBank& b) const
    {
        splitStage (first, a.first, b.first);
        splitStage (second, a.second, b.second);
    }

    // The coefficients of bank's stages (a1, a2, a3, gain), for voice a (half 0) or b (half 1);
    // their states stay.
    template <int half>
    LANES_AVX void setCoefficients (const BandPassBank& bank)
    {
        setStageCoefficients<half> (first, bank.first);
        setStageCoefficients<half> (second, bank.second);
    }

    // BandPassBank::process of each voice: xa into a's filters, xb into b's.
    LANES_AVX void process (float xa, float xb, float& ya, float& yb)
    {
        const Float8 out1 = first.process (::join (Float4 (xa), Float4 (xb))) * first.gain;
        const Float8 out2 = second.process (shuffle<1, 3, 1, 3> (out1)) * second.gain;
        const Float8 sum = out1 + out2 + shuffle<2, 2, 2, 2> (out1) + shuffle<1, 1, 1, 1> (out2);
        ya = laneOf<0> (lowHalf (sum));
        yb = laneOf<0> (highHalf (sum));
    }

    LANES_AVX static BandStage<Float8> joinStages (const BandPassBank::Stage& a, const BandPassBank::Stage& b)
    {
        return { ::join (a.a1, b.a1), ::join (a.a2, b.a2), ::join (a.a3, b.a3),
                 ::join (a.gain, b.gain), ::join (a.ic1eq, b.ic1eq), ::join (a.ic2eq, b.ic2eq) };
    }

    template <int half>
    LANES_AVX static void setStageCoefficients (BandStage<Float8>& p, const BandPassBank::Stage& s)
    {
        p.a1 = withHalf<half> (p.a1, s.a1);
        p.a2 = withHalf<half> (p.a2, s.a2);
        p.a3 = withHalf<half> (p.a3, s.a3);
        p.gain = withHalf<half> (p.gain, s.gain);
    }

    LANES_AVX static void splitStage (const BandStage<Float8>& p, BandPassBank::Stage& a, BandPassBank::Stage& b)
    {
        a = { lowHalf (p.a1), lowHalf (p.a2), lowHalf (p.a3), lowHalf (p.gain), lowHalf (p.ic1eq), lowHalf (p.ic2eq) };
        b = { highHalf (p.a1), highHalf (p.a2), highHalf (p.a3), highHalf (p.gain), highHalf (p.ic1eq), highHalf (p.ic2eq) };
    }
};
