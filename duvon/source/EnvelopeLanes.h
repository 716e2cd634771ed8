#pragma once

#include "Envelope.h"
#include "Lanes.h"

#include <limits>

// Four envelopes stepped side by side, one per lane, with Envelope::step's arithmetic.
// The stage is held as a float lane (the EnvelopeStage value), compared lane by lane.
//
// While no lane changes stage, every stage's step has the form offset + (level - pivot) *
// factor (Attack: attackStep + (level - 0) * 1; Decay: sustain + (level - sustain) * decayCoef;
// Sustain: sustain + (level - level) * 0; Release: 0 + (level - 0) * releaseCoef; Idle:
// 0 + (level - 0) * 1), which rounds as the stage's own formula does. A sample in which
// a lane reaches its stage's end is stepped again lane by lane, stage by stage.
struct EnvelopeLanes
{
    Float4 level, stage, attackStep, decayCoef, releaseCoef, sustain;
    // Per-lane step and end tests for the lanes' present stages (set by prepareStages).
    Float4 offset, pivot, factor, attackEnd, decayWidth, releaseEnd;

    void load (const Envelope (&e)[4])
    {
        level = { e[0].level, e[1].level, e[2].level, e[3].level };
        stage = { (float) e[0].stage, (float) e[1].stage, (float) e[2].stage, (float) e[3].stage };
        attackStep = { e[0].attackStep, e[1].attackStep, e[2].attackStep, e[3].attackStep };
        decayCoef = { e[0].decayCoef, e[1].decayCoef, e[2].decayCoef, e[3].decayCoef };
        releaseCoef = { e[0].releaseCoef, e[1].releaseCoef, e[2].releaseCoef, e[3].releaseCoef };
        sustain = { e[0].sustain, e[1].sustain, e[2].sustain, e[3].sustain };
        prepareStages();
    }

    void store (Envelope (&e)[4]) const
    {
        float levels[4], stages[4];
        level.store (levels);
        stage.store (stages);
        for (int j = 0; j < 4; ++j)
        {
            e[j].level = levels[j];
            e[j].stage = (EnvelopeStage) (int) stages[j];
        }
    }

    // Every lane in Sustain or Idle: the levels no longer change after one step.
    bool settled() const
    {
        return laneBits ((stage == Float4 ((float) EnvelopeStage::Sustain)) | (stage == Float4 ((float) EnvelopeStage::Idle))) == 0xf;
    }

    void step()
    {
        const Float4 next = offset + (level - pivot) * factor;
        const Mask4 ended = (next >= attackEnd) | (abs (next - sustain) < decayWidth) | (next < releaseEnd);
        if (laneBits (ended) == 0)
        {
            level = next;
            return;
        }
        stepEachLane();
        prepareStages();
    }

private:
    void prepareStages()
    {
        const Float4 zero (0.0f), one (1.0f), never (std::numeric_limits<float>::quiet_NaN());
        const Mask4 inAttack = stage == Float4 ((float) EnvelopeStage::Attack);
        const Mask4 inDecay = stage == Float4 ((float) EnvelopeStage::Decay);
        const Mask4 inSustain = stage == Float4 ((float) EnvelopeStage::Sustain);
        const Mask4 inRelease = stage == Float4 ((float) EnvelopeStage::Release);

        offset = select (inAttack, attackStep, select (inDecay | inSustain, sustain, zero));
        pivot = select (inDecay, sustain, zero);
        factor = select (inDecay, decayCoef, select (inSustain, zero, select (inRelease, releaseCoef, one)));
        attackEnd = select (inAttack, one, never);
        decayWidth = select (inDecay, Float4 (0.0005f), zero);
        releaseEnd = select (inRelease, Float4 (0.0002f), never);
    }

    // Envelope::step in every lane, whatever its stage.
    void stepEachLane()
    {
        const Float4 one (1.0f), zero (0.0f);
        const Mask4 inAttack = stage == Float4 ((float) EnvelopeStage::Attack);
        const Mask4 inDecay = stage == Float4 ((float) EnvelopeStage::Decay);
        const Mask4 inSustain = stage == Float4 ((float) EnvelopeStage::Sustain);
        const Mask4 inRelease = stage == Float4 ((float) EnvelopeStage::Release);

        const Float4 attackLevel = level + attackStep;
        const Mask4 attackDone = inAttack & (attackLevel >= one);
        const Float4 decayLevel = sustain + (level - sustain) * decayCoef;
        const Mask4 decayDone = inDecay & (abs (decayLevel - sustain) < Float4 (0.0005f));
        const Float4 releaseLevel = level * releaseCoef;
        const Mask4 releaseDone = inRelease & (releaseLevel < Float4 (0.0002f));

        level = select (inAttack, select (attackDone, one, attackLevel),
                select (inDecay, select (decayDone, sustain, decayLevel),
                select (inSustain, sustain,
                select (inRelease, select (releaseDone, zero, releaseLevel), level))));
        stage = select (attackDone, Float4 ((float) EnvelopeStage::Decay),
                select (decayDone, Float4 ((float) EnvelopeStage::Sustain),
                select (releaseDone, Float4 ((float) EnvelopeStage::Idle), stage)));
    }
};
