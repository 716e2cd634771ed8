#!/usr/bin/env python3
"""Writes duvon/resources/factory.csv: the 127 factory programs.

Program 0 is the parameter table's defaults. Every other program starts from a
neutral voice (four broad band-pass filters spread over the spectrum, no sequencer
or LFO movement) and sets what makes its sound. Values are in panel units; the
helpers below turn Hertz and seconds into knob values.

Run from the repository root: python3 tools/duvon/make_factory.py
"""

import math
import os

IDS = [
    "env1Amount", "env1Attack", "env1Decay", "env1Sustain", "env1Release", "cutoff1",
    "env2Amount", "env2Attack", "env2Decay", "env2Sustain", "env2Release", "cutoff2",
    "q12", "osc1Wave", "osc2Wave", "osc2Octave", "sub", "q34", "cutoff3",
    "env3Attack", "env3Decay", "env3Sustain", "env3Release", "env3Amount", "cutoff4",
    "env4Attack", "env4Decay", "env4Sustain", "env4Release", "env4Amount",
    "runSpeed", "runMode", "clockDivide", "runLfo", "pulseLength",
    "lfoAWave", "lfoARate", "lfoASync",
    "ampAttack", "ampDecay", "ampSustain", "ampRelease", "volume",
    "lfoBWave", "lfoBRate", "lfoBSync",
    "warp", "warpOn", "wild", "fineTune", "lfo1", "lfo2",
    "stepA1", "stepA2", "stepA3", "stepA4", "stepA5", "stepA6", "stepA7", "stepA8",
    "seq1", "seq2", "seq3", "seq4",
    "stepBA", "stepBB", "stepBC", "stepBD", "stepBE", "stepBF", "stepBG", "stepBH",
    "lfo3", "lfo4",
]

RANGES = {
    "osc2Octave": (-3, 2), "sub": (0, 15), "q12": (0, 9.4), "q34": (0, 9.4),
    "runSpeed": (-4, 7), "runMode": (0, 2), "clockDivide": (1, 64), "pulseLength": (0, 3),
    "lfoARate": (0, 8), "lfoASync": (0, 1), "lfoBRate": (0, 8), "lfoBSync": (0, 1),
    "warpOn": (0, 1), "fineTune": (0, 0.833333),
}
for _i in range(8):
    RANGES["stepA%d" % (_i + 1)] = (-2, 2)
    RANGES["stepB" + "ABCDEFGH"[_i]] = (-2, 2)

DEFAULTS = [5.06, 3.1, 10, 2.2, 8.8, 6.63, 3.5, 0, 1.77, 1.85, 7.58, 6.18, 9.4, 2.5, 5, 1.43,
            11.25, 9.4, 5.64, 1.83, 6.08, 1.88, 7.32, 4.06, 4.65, 6.6, 7.6, 3.56, 10, 2.98,
            -2.185, 1, 1, 4.1, 1.8, 2.5, 1, 0, 0.1, 7.1, 8.45, 5.83, 1.87, 2.5, 2, 0, 9.4,
            1, 0.6, 0, 1.45, 2.3, 1.24, 0.78, 0.04, -0.3, 1.18, -1.44, -1.72, -2, 9.2, 10,
            6.4, 4.55, -2, -1.8, -1.16, -0.62, 0.02, -1.42, 0.9, 1.64, 2.35, 2.45]

CHOICE_ROWS = {"runMode", "clockDivide", "lfoARate", "lfoASync", "lfoBRate", "lfoBSync", "warpOn"}
DIVIDES = (1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64)

# Wave knob positions.
SINE, SAW_UP, SAW_DOWN, TRIANGLE, PULSE = 0.5, 2.5, 4.5, 6.5, 8.5
LFO_SINE, LFO_SAW_DOWN, LFO_SAW_UP, LFO_TRIANGLE, LFO_PULSE = 0.5, 2.5, 4.5, 6.5, 8.5
# LFO rate choices: cycle length in beats.
RATE = {"16/1": 0, "8/1": 1, "4/1": 2, "2/1": 3, "1/1": 4, "1/2": 5, "1/4": 6, "1/8": 7, "Off": 8}
CLOCK, OSCILLATOR, IMPULSE = 0, 1, 2


def hz(f):
    """Cutoff or run-speed knob (volts) for a frequency."""
    return 5.0 + math.log2(f / 440.0)


def sec(s):
    """Envelope time knob for a time in seconds (the knob's curve is x^3 / 200 + 0.002)."""
    return max(0.0, (max(s, 0.002) - 0.002) * 200.0) ** (1.0 / 3.0)


def semis(n):
    """Step value in volts for a number of semitones."""
    return n / 12.0


def env(prefix, attack, decay, sustain, release, amount=None):
    d = {prefix + "Attack": sec(attack), prefix + "Decay": sec(decay),
         prefix + "Sustain": sustain * 10.0, prefix + "Release": sec(release)}
    if amount is not None:
        d[prefix + "Amount"] = amount
    return d


def filters(f1, f2, f3, f4, q12=2.0, q34=2.0):
    return {"cutoff1": hz(f1), "cutoff2": hz(f2), "cutoff3": hz(f3), "cutoff4": hz(f4),
            "q12": q12, "q34": q34}


def all_filter_envs(attack, decay, sustain, release, amounts=(0, 0, 0, 0)):
    d = {}
    for k in range(4):
        d.update(env("env%d" % (k + 1), attack, decay, sustain, release, amounts[k]))
    return d


def amp(attack, decay, sustain, release):
    return env("amp", attack, decay, sustain, release)


def row_a(values):
    return {"stepA%d" % (i + 1): v for i, v in enumerate(values)}


def row_b(values):
    return {"stepB" + "ABCDEFGH"[i]: v for i, v in enumerate(values)}


NEUTRAL = {}
NEUTRAL.update(all_filter_envs(0.002, 0.5, 1.0, 0.5))
NEUTRAL.update(filters(220, 800, 2200, 5000))
NEUTRAL.update({"osc1Wave": SAW_UP, "osc2Wave": SAW_UP, "osc2Octave": 0, "sub": 5.0,
                "runSpeed": hz(3.0), "runMode": CLOCK, "clockDivide": 16, "runLfo": 0,
                "pulseLength": 1.0, "lfoAWave": LFO_SINE, "lfoARate": RATE["2/1"], "lfoASync": 0,
                "lfoBWave": LFO_SINE, "lfoBRate": RATE["4/1"], "lfoBSync": 0,
                "warp": 0, "warpOn": 0, "wild": 0, "fineTune": 0.01,
                "lfo1": 0, "lfo2": 0, "lfo3": 0, "lfo4": 0,
                "seq1": 0, "seq2": 0, "seq3": 0, "seq4": 0, "volume": 3.0})
NEUTRAL.update(amp(0.002, 0.5, 1.0, 0.3))
NEUTRAL.update(row_a([0] * 8))
NEUTRAL.update(row_b([0] * 8))

PROGRAMS = []


def program(name, *parts, **values):
    d = dict(NEUTRAL)
    for part in parts:
        d.update(part)
    d.update(values)
    PROGRAMS.append((name, d))


# Formant frequencies of sung vowels (Hz).
VOWELS = {
    "Ah": (800, 1150, 2900, 3900), "Eh": (400, 1600, 2700, 3300), "Ee": (280, 2250, 2900, 3500),
    "Oh": (450, 800, 2830, 3800), "Oo": (325, 700, 2530, 3500), "Ay": (530, 1840, 2480, 3500),
    "Uh": (640, 1190, 2390, 3300), "Aw": (570, 840, 2410, 3200),
}


def vowel(name, q=6.0):
    f = VOWELS[name]
    return filters(f[0], f[1], f[2], f[3], q12=q, q34=q * 0.85)


def build():
    PROGRAMS.append(("Init Sequencer Voice", {i: v for i, v in zip(IDS, DEFAULTS)}))

    # Basses: low filters opened by short envelopes, strong sub.
    bass_env = all_filter_envs(0.002, 0.25, 0.2, 0.15, (3.0, 2.5, 1.5, 1.0))
    program("Deep Round Bass", bass_env, filters(90, 300, 900, 2500, 1.5, 1.0), amp(0.002, 0.6, 0.8, 0.12),
            osc1Wave=SAW_UP, osc2Wave=SINE, osc2Octave=-1, sub=12.0, volume=3.5)
    program("Punch Saw Bass", bass_env, filters(150, 500, 1400, 3500, 3.0, 2.0), amp(0.002, 0.4, 0.7, 0.1),
            osc2Octave=0, fineTune=0.02, sub=10.0)
    program("Rubber Pulse Bass", all_filter_envs(0.002, 0.18, 0.1, 0.1, (3.5, 3.0, 2.0, 0.5)),
            filters(120, 400, 1100, 2800, 5.0, 2.0), amp(0.002, 0.3, 0.6, 0.1),
            osc1Wave=PULSE, osc2Wave=PULSE, osc2Octave=-1, sub=9.0)
    program("Sub Thump", all_filter_envs(0.002, 0.12, 0.0, 0.1, (2.0, 1.5, 1.0, 0.5)),
            filters(60, 180, 600, 1800, 1.0, 1.0), amp(0.002, 0.35, 0.0, 0.15),
            osc1Wave=SINE, osc2Wave=TRIANGLE, osc2Octave=-1, sub=15.0, volume=4.0)
    program("Acid Squelch Bass", all_filter_envs(0.002, 0.2, 0.15, 0.1, (4.5, 4.0, 0.0, 0.0)),
            filters(180, 260, 1500, 4000, 9.0, 1.0), amp(0.002, 0.3, 0.8, 0.08),
            osc2Octave=0, sub=6.0, volume=2.5)
    program("Growl Bass", bass_env, filters(110, 420, 1300, 3000, 4.0, 3.0), amp(0.002, 0.5, 0.9, 0.12),
            wild=6.0, warp=4.0, osc2Octave=0, sub=10.0, lfo2=2.0, lfoBRate=RATE["1/2"])
    program("Wobble Bass", filters(100, 350, 1000, 2600, 6.0, 3.0), amp(0.002, 0.4, 0.9, 0.12),
            lfoARate=RATE["1/2"], lfoBRate=RATE["1/2"], lfo1=6.0, lfo2=7.0, lfo3=3.0,
            osc2Octave=-1, sub=11.0, volume=3.0)
    program("Fat Octave Bass", bass_env, filters(140, 450, 1200, 3200, 2.5, 2.0), amp(0.002, 0.5, 0.8, 0.12),
            osc2Octave=1, fineTune=0.03, sub=12.0)
    program("Soft Finger Bass", all_filter_envs(0.002, 0.3, 0.3, 0.15, (1.5, 1.2, 0.8, 0.4)),
            filters(100, 330, 900, 2200, 1.5, 1.0), amp(0.004, 0.9, 0.5, 0.12),
            osc1Wave=TRIANGLE, osc2Wave=SINE, osc2Octave=-1, sub=8.0, volume=4.0)
    program("Sync Bass", bass_env, filters(160, 550, 1600, 3800, 3.0, 2.0), amp(0.002, 0.4, 0.8, 0.1),
            warpOn=1, warp=8.0, osc2Octave=1, sub=10.0, **row_b([0.5] * 8))
    program("Hollow Square Bass", all_filter_envs(0.002, 0.25, 0.3, 0.12, (2.0, 2.0, 1.0, 0.0)),
            filters(130, 390, 1170, 2600, 4.0, 4.0), amp(0.002, 0.5, 0.8, 0.12),
            osc1Wave=PULSE, osc2Wave=PULSE, osc2Octave=0, sub=7.0)
    program("Resonant Drop Bass", all_filter_envs(0.002, 0.5, 0.0, 0.2, (5.0, 4.0, 3.0, 2.0)),
            filters(80, 250, 700, 2000, 8.0, 6.0), amp(0.002, 0.7, 0.6, 0.15),
            osc2Octave=-1, sub=9.0, volume=2.5)
    program("Pluck Bass", all_filter_envs(0.002, 0.1, 0.0, 0.08, (4.0, 3.5, 2.5, 1.5)),
            filters(120, 400, 1200, 3000, 3.0, 2.0), amp(0.002, 0.35, 0.2, 0.1),
            osc2Octave=0, sub=10.0)
    program("Clocked Bass Pulse", bass_env, filters(120, 380, 1100, 2800, 5.0, 4.0), amp(0.002, 0.4, 0.9, 0.1),
            runMode=CLOCK, clockDivide=16, seq1=8.0, seq2=6.0, seq3=4.0, pulseLength=0.8,
            sub=11.0, **row_a([1.5, 0, 0.8, 0, 1.5, 0, 1.2, 0.4]))

    # Leads: brighter filters, vibrato from LFO B.
    lead_env = all_filter_envs(0.01, 0.6, 0.6, 0.3, (2.0, 2.0, 1.5, 1.0))
    program("Bright Saw Lead", lead_env, filters(400, 1200, 3000, 7000, 3.0, 2.0), amp(0.004, 0.5, 0.9, 0.25),
            osc2Octave=0, fineTune=0.04, sub=3.0, lfo2=0.6, lfoBRate=RATE["1/4"])
    program("Square Lead", lead_env, filters(350, 1000, 2600, 6000, 3.0, 2.0), amp(0.004, 0.5, 0.9, 0.25),
            osc1Wave=PULSE, osc2Wave=PULSE, osc2Octave=1, sub=2.0)
    program("Sync Scream Lead", lead_env, filters(500, 1500, 3500, 8000, 3.0, 2.0), amp(0.004, 0.6, 0.9, 0.3),
            warpOn=1, warp=10.0, osc2Octave=1, sub=2.0, **row_b([1.0] * 8))
    program("Sync Sweep Lead", filters(450, 1400, 3200, 7000, 3.0, 2.0), amp(0.004, 0.6, 0.9, 0.3),
            warpOn=1, warp=10.0, osc2Octave=1, runMode=OSCILLATOR, runSpeed=hz(0.6), sub=2.0,
            **row_b([0.0, 0.3, 0.6, 1.2, 1.5, 1.8, 2.0, 0.9]))
    program("Soft Sine Lead", filters(300, 900, 2000, 4500, 1.0, 1.0), amp(0.02, 0.5, 0.9, 0.3),
            osc1Wave=SINE, osc2Wave=TRIANGLE, osc2Octave=1, sub=1.0, lfo1=0.4, lfoARate=RATE["1/4"], volume=5.0)
    program("Nasal Reed Lead", vowel("Ee", 5.0), amp(0.01, 0.4, 0.9, 0.2),
            osc1Wave=PULSE, osc2Wave=SAW_UP, osc2Octave=0, sub=1.0, fineTune=0.02, volume=3.5)
    program("Whistle Lead", filters(900, 1800, 3600, 7200, 3.5, 3.5), amp(0.03, 0.4, 0.9, 0.3),
            osc1Wave=TRIANGLE, osc2Wave=SINE, osc2Octave=1, sub=0.0, lfo2=0.5, volume=4.0)
    program("Talking Lead", vowel("Ah", 6.0), amp(0.01, 0.6, 0.9, 0.25),
            lfoARate=RATE["1/1"], lfo1=2.5, lfo2=2.5, lfo3=1.5, lfo4=1.5, osc2Octave=0, sub=2.0)
    program("Detuned Twin Lead", lead_env, filters(380, 1100, 2800, 6500, 2.5, 2.0), amp(0.004, 0.5, 0.9, 0.3),
            osc2Octave=0, fineTune=0.08, sub=3.0)
    program("Hollow Lead", lead_env, filters(400, 1200, 3000, 6500, 3.0, 2.0), amp(0.004, 0.5, 0.9, 0.25),
            osc2Wave=TRIANGLE, osc2Octave=1, fineTune=0.02, sub=2.0)
    program("Growling Lead", lead_env, filters(450, 1300, 3000, 7000, 4.0, 3.0), amp(0.004, 0.5, 0.9, 0.3),
            wild=5.0, warp=6.0, osc2Octave=1, sub=2.0)
    program("Tight Saw Lead", lead_env, filters(330, 990, 2500, 6000, 2.0, 2.0),
            amp(0.002, 0.3, 0.95, 0.15), osc2Octave=-1, sub=4.0)
    program("Glass Lead", filters(700, 2100, 4200, 8400, 1.5, 1.5), amp(0.01, 0.8, 0.8, 0.4),
            osc1Wave=TRIANGLE, osc2Wave=SINE, osc2Octave=2, sub=0.5, volume=4.0)
    program("Arp Burst Lead", lead_env, filters(420, 1250, 3000, 6500, 5.0, 4.0), amp(0.004, 0.5, 0.9, 0.3),
            runMode=IMPULSE, runSpeed=hz(12.0), pulseLength=1.2, seq1=10.0, seq2=8.0, seq3=6.0,
            **row_a([0, 1.0, 1.6, 0.6, 1.2, 2.0, 0.4, 1.4]))

    # Pads: slow attacks and releases, LFOs moving the filters.
    pad_amp = amp(0.8, 2.0, 0.8, 1.6)
    pad_lfo = {"lfoARate": RATE["16/1"], "lfoBRate": RATE["8/1"], "lfo1": 2.0, "lfo2": 2.5, "lfo3": 1.5, "lfo4": 1.5}
    program("Warm Analog Pad", pad_amp, pad_lfo, filters(250, 800, 2000, 4500, 2.0, 1.5),
            osc2Octave=0, fineTune=0.06, sub=4.0)
    program("Slow Sweep Pad", pad_amp, all_filter_envs(2.5, 3.0, 0.5, 2.0, (3.0, 2.5, 2.0, 1.5)),
            filters(150, 500, 1300, 3000, 4.0, 3.0), osc2Octave=1, fineTune=0.05, sub=3.0)
    program("Choir Pad", amp(1.0, 2.0, 0.9, 1.8), vowel("Ah", 5.0), lfoARate=RATE["8/1"], lfo1=0.8, lfo2=0.8,
            osc2Octave=0, fineTune=0.07, sub=2.0, volume=3.5)
    program("Ooh Choir", amp(1.0, 2.0, 0.9, 1.8), vowel("Oo", 5.0), lfoARate=RATE["8/1"], lfo1=0.6, lfo2=0.6,
            osc1Wave=TRIANGLE, osc2Octave=0, fineTune=0.07, sub=2.0, volume=4.5)
    program("Glassy Pad", amp(1.2, 2.0, 0.8, 2.0), filters(500, 1500, 3600, 7200, 3.0, 3.0), pad_lfo,
            osc1Wave=TRIANGLE, osc2Wave=SINE, osc2Octave=2, sub=1.0, volume=4.0)
    program("Dark Drone Pad", amp(2.0, 3.0, 1.0, 2.5), filters(80, 240, 700, 1800, 3.0, 3.0), pad_lfo,
            osc2Octave=-1, fineTune=0.04, sub=8.0)
    program("Breathing Pad", amp(1.5, 2.0, 0.8, 2.0), filters(300, 900, 2400, 5000, 3.0, 2.0),
            lfoAWave=LFO_TRIANGLE, lfoARate=RATE["4/1"], lfoBRate=RATE["4/1"], lfo1=4.0, lfo2=4.0, lfo3=3.0, lfo4=3.0,
            osc2Octave=0, fineTune=0.05, sub=3.0)
    program("Shimmer Pad", amp(1.0, 2.0, 0.8, 2.5), filters(900, 2000, 4000, 8000, 5.0, 5.0),
            lfoARate=RATE["2/1"], lfoBRate=RATE["1/1"], lfo1=1.5, lfo2=1.5, lfo3=2.0, lfo4=2.0,
            osc2Octave=1, fineTune=0.05, sub=0.0, volume=3.5)
    program("Pulsing Pad", amp(0.6, 2.0, 0.8, 1.5), filters(250, 750, 2000, 4500, 4.0, 3.0),
            lfoAWave=LFO_PULSE, lfoARate=RATE["1/2"], lfo1=3.0, lfo3=2.0,
            osc2Octave=0, fineTune=0.06, sub=3.0)
    program("Strings Ensemble Pad", amp(0.5, 1.5, 0.9, 1.2), filters(400, 1200, 2800, 5500, 1.5, 1.5),
            lfoARate=RATE["1/2"], lfoBRate=RATE["1/4"], lfo1=0.5, lfo2=0.5, lfo3=0.5, lfo4=0.5,
            wild=2.0, warp=2.0, osc2Octave=0, fineTune=0.09, sub=1.0)
    program("Vowel Morph Pad", amp(1.0, 2.0, 0.9, 2.0), vowel("Oh", 5.0),
            runMode=OSCILLATOR, runSpeed=hz(0.25), seq1=6.0, seq2=8.0, seq3=4.0, seq4=3.0,
            osc2Octave=0, fineTune=0.06, sub=2.0,
            **row_a([0.0, 0.6, 1.1, 0.4, -0.3, 0.8, 0.2, 1.0]), **row_b([0.0, 0.4, 0.8, 0.2, -0.4, 0.6, 0.1, 0.9]))
    program("Frozen Pad", amp(2.5, 3.0, 1.0, 3.0), filters(150, 700, 2400, 6000, 2.0, 3.0), pad_lfo,
            osc1Wave=SINE, osc2Wave=TRIANGLE, osc2Octave=1, sub=2.0, volume=4.5)
    program("Wide Saw Pad", pad_amp, filters(300, 900, 2400, 5500, 1.5, 1.5), pad_lfo,
            osc2Octave=-1, fineTune=0.1, sub=3.0)
    program("Evolving Pad", amp(1.5, 3.0, 0.8, 2.5), filters(200, 700, 1800, 4000, 5.0, 4.0),
            runMode=OSCILLATOR, runSpeed=hz(0.4), runLfo=4.0, seq1=4.0, seq2=5.0, seq3=5.0, seq4=4.0,
            lfoARate=RATE["16/1"], osc2Octave=1, fineTune=0.05, sub=3.0,
            **row_a([0.5, 1.0, 0.0, 1.5, 0.7, -0.5, 1.2, 0.3]), **row_b([1.0, 0.2, 1.5, 0.4, -0.2, 1.1, 0.6, 0.0]))

    # Clocked sequences: the step clock walks the filters through rhythmic patterns.
    seq_amp = amp(0.002, 0.5, 0.9, 0.3)
    seq_filters = all_filter_envs(0.002, 0.12, 0.1, 0.1, (2.5, 2.0, 1.5, 1.0))

    def sequence(name, divide, a, b, f=(150, 500, 1400, 3500), q=(6.0, 5.0), depths=(9.0, 8.0, 6.0, 5.0), **extra):
        # Gates last at most half a step at 120 bpm, so each step has a rising edge.
        values = {"runMode": CLOCK, "clockDivide": divide, "pulseLength": min(0.6, 10.0 / divide),
                  "seq1": depths[0], "seq2": depths[1], "seq3": depths[2], "seq4": depths[3]}
        values.update(extra)
        program(name, seq_amp, seq_filters, filters(f[0], f[1], f[2], f[3], q[0], q[1]), row_a(a), row_b(b), **values)

    sequence("Sixteenth Filter Run", 16, [1.5, 0, 0.8, 0.3, 1.2, 0, 1.8, 0.5], [0, 1, 0.5, 1.5, 0, 0.8, 1.2, 0.3])
    sequence("Eighth Note Chug", 8, [1.0, 0.2, 1.0, 0.2, 1.0, 0.2, 1.4, 0.6], [0.5] * 8, osc2Octave=-1, sub=10.0)
    sequence("Rising Steps", 16, [0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75], [0, 0.3, 0.6, 0.9, 1.2, 1.5, 1.8, 2.0])
    sequence("Falling Steps", 16, [1.75, 1.5, 1.25, 1.0, 0.75, 0.5, 0.25, 0], [2.0, 1.8, 1.5, 1.2, 0.9, 0.6, 0.3, 0])
    sequence("Triplet Ripple", 12, [1.2, 0.4, 0.0, 1.2, 0.4, 0.0, 1.6, 0.8], [0.3, 0.9, 1.5] * 2 + [0.6, 1.2])
    sequence("Syncopated Pulse", 16, [1.6, -0.5, -0.5, 1.2, -0.5, 1.4, -0.5, 0.8], [1.0, 0, 0, 1.0, 0, 1.0, 0, 0.5],
             q=(7.0, 6.0))
    sequence("Acid Sequence", 16, [1.8, 0.2, 1.0, 0.0, 1.5, 0.3, 2.0, 0.6], [0.2, 0.5, 0.0, 1.0, 0.2, 0.4, 0.8, 0.0],
             f=(200, 300, 1500, 4000), q=(9.0, 2.0), depths=(10.0, 10.0, 2.0, 1.0), sub=6.0)
    sequence("Bubbling Sequence", 32, [0.3, 1.2, 0.6, 1.8, 0.1, 1.4, 0.8, 1.0], [1.5, 0.2, 1.0, 0.4, 1.8, 0.6, 1.2, 0.0],
             f=(300, 900, 2000, 4500), q=(8.0, 8.0), osc1Wave=PULSE)
    sequence("Half-Time Throb", 8, [1.4, -0.8, 0.6, -0.8, 1.0, -0.8, 0.4, -0.8], [0.8, 0, 0.4, 0, 0.8, 0, 0.4, 0],
             f=(100, 350, 1000, 2800), sub=12.0, osc2Octave=-1)
    sequence("Robot Chatter", 16, [0.0, 1.8, -1.0, 1.2, 0.6, -0.4, 1.6, 0.2], [1.6, -0.8, 1.0, 0.2, -1.0, 1.4, 0.0, 0.8],
             f=(500, 1200, 2500, 4000), q=(7.0, 7.0), wild=3.0, warp=6.0)
    sequence("Sync Step Sequence", 16, [0.8, 0.4, 1.2, 0.0, 1.0, 0.6, 1.4, 0.2], [0, 0.6, 1.2, 1.8, 0.3, 0.9, 1.5, 2.0],
             warpOn=1, warp=10.0, osc2Octave=1)
    sequence("Quarter Note Gate", 4, [1.5, 0.0, 1.0, 0.0, 1.5, 0.0, 1.0, 0.5], [1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0, 0.0],
             depths=(10.0, 10.0, 8.0, 6.0))
    sequence("Sequenced Vowels", 8, [0.0, 0.8, 0.3, 1.2, 0.0, 0.6, 1.0, 0.4], [0.5, 0.0, 1.0, 0.2, 0.8, 0.0, 0.4, 1.2],
             f=VOWELS["Ah"], q=(6.0, 5.0), depths=(5.0, 6.0, 4.0, 3.0))
    sequence("Sample-and-Hold Bleeps", 16, [1.9, -1.2, 0.6, 1.4, -0.4, 1.0, -1.6, 0.2], [-1.0, 1.6, 0.2, -0.6, 1.2, -1.4, 0.8, 0.0],
             f=(600, 1500, 3000, 6000), q=(6.0, 6.0), osc1Wave=TRIANGLE, osc2Wave=SINE, sub=2.0)

    # Free-running sequences and impulse bursts.
    program("Free Running Burble", seq_amp, filters(250, 700, 1800, 4000, 7.0, 6.0),
            runMode=OSCILLATOR, runSpeed=hz(5.0), seq1=8.0, seq2=7.0, seq3=6.0, seq4=5.0,
            **row_a([1.2, 0.2, 0.8, 1.6, 0.4, 1.0, 0.0, 1.4]), **row_b([0.5, 1.2, 0.0, 0.8, 1.6, 0.2, 1.0, 0.4]))
    program("Run LFO Warble", seq_amp, filters(250, 700, 1800, 4000, 6.0, 5.0),
            runMode=OSCILLATOR, runSpeed=hz(2.0), runLfo=8.0, lfoARate=RATE["4/1"], seq1=7.0, seq2=7.0, seq3=5.0,
            **row_a([1.0, 0.0, 1.5, 0.5, 1.2, 0.2, 1.8, 0.6]), **row_b([0.0, 1.0, 0.5, 1.5, 0.2, 1.2, 0.6, 1.8]))
    program("Impulse Blip Keys", amp(0.002, 0.6, 0.5, 0.3), filters(300, 900, 2400, 5000, 5.0, 4.5),
            runMode=IMPULSE, runSpeed=hz(16.0), pulseLength=0.8, seq1=10.0, seq2=9.0, seq3=6.0, seq4=5.0,
            **row_a([0.0, 1.5, 0.5, 2.0, 1.0, 0.2, 1.8, 0.8]), **row_b([1.0, 0.0, 1.5, 0.5, 2.0, 0.3, 1.2, 0.7]))
    program("Impulse Ratchet", amp(0.002, 0.5, 0.7, 0.25), filters(200, 600, 1600, 3800, 7.0, 6.0),
            runMode=IMPULSE, runSpeed=hz(24.0), pulseLength=1.6, seq1=9.0, seq2=9.0, seq3=7.0, seq4=7.0,
            **row_a([1.8, 0.0, 1.2, 0.0, 1.6, 0.0, 0.8, 0.0]), **row_b([0.0, 1.4, 0.0, 1.0, 0.0, 1.8, 0.0, 0.6]))

    # Plucks and keys.
    def pluck(name, decay, f, q, amounts, wave1=SAW_UP, wave2=SAW_UP, octave=0, **extra):
        program(name, all_filter_envs(0.002, decay * 0.5, 0.0, decay * 0.3, amounts),
                filters(f[0], f[1], f[2], f[3], q[0], q[1]), amp(0.002, decay, 0.0, decay * 0.5),
                dict(osc1Wave=wave1, osc2Wave=wave2, osc2Octave=octave), extra)

    pluck("Bright Pluck", 0.6, (300, 900, 2400, 5000), (3.0, 2.0), (3.5, 3.0, 2.5, 2.0), sub=3.0)
    pluck("Soft Pluck", 0.8, (200, 600, 1500, 3500), (1.5, 1.5), (2.0, 1.5, 1.0, 0.5), TRIANGLE, SAW_UP, sub=3.0, volume=4.0)
    pluck("Harp Pluck", 1.5, (400, 1200, 2800, 6000), (2.0, 2.0), (2.5, 2.0, 1.5, 1.0), TRIANGLE, SINE, 1, sub=1.0, volume=4.5)
    pluck("Kalimba", 0.9, (500, 1500, 3000, 6000), (5.0, 5.0), (1.0, 1.0, 0.5, 0.5), SINE, TRIANGLE, 2, sub=0.0, volume=5.0)
    pluck("Muted Guitar", 0.3, (250, 750, 1800, 3500), (2.5, 2.0), (2.5, 2.0, 1.5, 1.0), PULSE, SAW_UP, 0, sub=2.0)
    pluck("Clavinet Snap", 0.7, (600, 1400, 3000, 6000), (5.0, 4.0), (2.0, 2.0, 1.5, 1.0), PULSE, PULSE, 1, sub=0.0)
    pluck("Electric Piano", 2.0, (250, 700, 1800, 4000), (1.5, 1.5), (1.5, 1.2, 0.8, 0.5), SINE, TRIANGLE, 1,
          sub=2.0, lfo2=0.5, lfoBRate=RATE["1/4"], volume=5.0)
    pluck("Resonant Pluck", 0.7, (200, 600, 1500, 3500), (8.0, 7.0), (4.0, 3.5, 3.0, 2.5), sub=2.0, volume=2.5)
    pluck("Pizzicato", 0.4, (350, 1000, 2500, 5000), (2.0, 2.0), (2.0, 1.5, 1.0, 1.0), SAW_UP, SAW_UP, 0,
          fineTune=0.05, sub=1.0)
    pluck("Wooden Marimba", 0.6, (300, 900, 2700, 5400), (6.0, 5.0), (1.5, 1.0, 0.5, 0.5), TRIANGLE, SINE, 2,
          sub=0.0, volume=5.0)
    pluck("Plucked Sync", 0.8, (400, 1200, 3000, 6500), (3.0, 2.0), (3.0, 2.5, 2.0, 1.5), SAW_UP, SAW_UP, 1,
          warpOn=1, warp=10.0, sub=2.0, **row_b([1.2] * 8))
    pluck("Dripping Water", 0.5, (800, 1600, 3200, 6400), (3.5, 3.5), (3.0, 3.0, 2.0, 2.0), SINE, SINE, 2,
          sub=0.0, volume=5.0)

    # Bells and metallic tones: narrow bands, long amplitude decays.
    def bell(name, f, q, decay, wave1, wave2, octave, **extra):
        program(name, filters(f[0], f[1], f[2], f[3], q[0], q[1]), amp(0.002, decay, 0.0, decay * 0.6),
                dict(osc1Wave=wave1, osc2Wave=wave2, osc2Octave=octave, sub=0.0, volume=5.0), extra)

    bell("Tubular Bell", (520, 1380, 2730, 4500), (9.4, 9.4), 4.0, TRIANGLE, SINE, 2, wild=3.0, warp=8.0)
    bell("Glass Bell", (1000, 2400, 4800, 7200), (6.0, 5.0), 3.0, SINE, TRIANGLE, 2, wild=2.0, warp=9.0)
    bell("Music Box", (1100, 2200, 4400, 7000), (5.0, 5.0), 1.5, TRIANGLE, SINE, 2)
    bell("Gong Swell", (150, 420, 1100, 2900), (9.4, 9.4), 6.0, SAW_UP, SINE, -1, wild=7.0, warp=5.0)
    bell("Metal Chime", (700, 1900, 3800, 7600), (9.4, 9.4), 2.5, PULSE, SINE, 2, wild=4.0, warp=10.0)
    bell("Celesta", (900, 1800, 3600, 7200), (6.0, 6.0), 1.2, SINE, SINE, 1)
    bell("Sync Bell", (600, 1500, 3300, 6600), (4.0, 4.0), 2.5, SAW_UP, TRIANGLE, 2, warpOn=1, warp=10.0,
         **row_b([1.5] * 8))
    bell("Vibraphone", (440, 1320, 2640, 5280), (7.0, 7.0), 2.5, SINE, TRIANGLE, 2, lfo1=0.8, lfo2=0.8,
         lfoARate=RATE["1/4"], lfoBRate=RATE["1/4"])
    bell("Crystal Drops", (1200, 2400, 4800, 9600), (4.5, 4.5), 1.0, TRIANGLE, SINE, 2,
         runMode=IMPULSE, runSpeed=hz(14.0), pulseLength=1.0, seq1=6.0, seq2=6.0, seq3=6.0, seq4=6.0,
         **row_a([0, 1.0, 0.5, 1.5, 0.2, 1.2, 0.7, 1.8]), **row_b([1.5, 0.2, 1.0, 0.5, 1.8, 0.0, 1.2, 0.6]))

    # Brass: filters opened by a slower envelope.
    def brass(name, attack, f, amounts, octave=0, **extra):
        program(name, all_filter_envs(attack, 0.6, 0.5, 0.3, amounts), filters(f[0], f[1], f[2], f[3], 2.5, 2.0),
                amp(attack * 0.5, 0.5, 0.85, 0.25), dict(osc2Octave=octave, fineTune=0.04), extra)

    brass("Brass Section", 0.08, (300, 900, 2200, 4500), (2.5, 2.5, 2.0, 1.5), sub=2.0)
    brass("Soft Horns", 0.15, (250, 700, 1600, 3200), (1.5, 1.5, 1.0, 0.8), sub=2.0, volume=3.5)
    brass("Trumpet Blare", 0.05, (500, 1300, 2800, 5000), (2.5, 2.5, 2.0, 1.5), sub=0.0, lfo2=0.4)
    brass("Tuba Low Brass", 0.08, (120, 400, 1000, 2400), (2.5, 2.0, 1.5, 1.0), -1, sub=8.0)
    brass("Synth Brass Stab", 0.02, (350, 1000, 2500, 5000), (3.5, 3.0, 2.5, 2.0), sub=3.0)
    brass("Swelling Brass", 0.6, (250, 800, 2000, 4000), (3.0, 3.0, 2.5, 2.0), sub=3.0)
    brass("Muted Trumpet", 0.05, (600, 1100, 2200, 3300), (1.5, 1.5, 1.0, 0.5), sub=0.0, q12=6.0, q34=5.0)

    # Strings.
    def strings(name, attack, release, f, octave=0, **extra):
        values = {"lfoARate": RATE["1/4"], "lfoBRate": RATE["1/2"], "lfo1": 0.6, "lfo2": 0.6, "lfo3": 0.4,
                  "lfo4": 0.4, "osc2Octave": octave, "fineTune": 0.08}
        values.update(extra)
        program(name, amp(attack, 1.0, 0.9, release), filters(f[0], f[1], f[2], f[3], 1.5, 1.5), values)

    strings("Slow Strings", 0.6, 1.2, (350, 1000, 2500, 5000), sub=1.0)
    strings("Chamber Strings", 0.25, 0.8, (400, 1100, 2700, 5500), sub=1.0)
    strings("Cello Section", 0.3, 0.8, (200, 600, 1500, 3200), -1, sub=4.0)
    strings("Violin Solo", 0.15, 0.5, (500, 1400, 3200, 6500), sub=0.0, lfo2=1.0)
    strings("Dark Strings", 0.5, 1.2, (220, 650, 1600, 3500), sub=2.0)
    strings("Tremolo Strings", 0.2, 0.8, (400, 1100, 2700, 5500), lfoARate=RATE["1/8"], lfo1=2.0, lfo3=2.0, sub=1.0)
    strings("Bowed Glass", 0.8, 1.5, (700, 1800, 3600, 7000), 1, q12=6.0, q34=6.0, osc1Wave=TRIANGLE, sub=0.0)

    # Voices.
    for vowel_name, label in (("Ah", "Vowel Ah"), ("Ee", "Vowel Ee"), ("Oh", "Vowel Oh"), ("Oo", "Vowel Oo"),
                              ("Ay", "Vowel Ay"), ("Uh", "Vowel Uh")):
        program(label, vowel(vowel_name, 6.0), amp(0.08, 1.0, 0.9, 0.4), lfoBRate=RATE["1/4"], lfo2=0.4,
                osc2Octave=0, fineTune=0.03, sub=2.0)
    program("Talk Box", vowel("Aw", 6.0), amp(0.01, 0.5, 0.9, 0.2), runMode=CLOCK, clockDivide=8, pulseLength=0.5,
            seq1=5.0, seq2=7.0, seq3=3.0, seq4=2.0, sub=3.0,
            **row_a([0.0, 1.0, 0.3, 1.3, 0.0, 0.8, 0.5, 1.1]), **row_b([0.2, 0.9, 0.0, 1.1, 0.3, 0.7, 0.0, 1.2]))
    program("Whispering Voices", vowel("Ah", 9.0), amp(0.6, 1.5, 0.9, 1.5), wild=8.0, warp=9.0,
            lfoARate=RATE["4/1"], lfo1=1.0, lfo2=1.0, osc2Octave=0, sub=0.0, volume=3.5)
    program("Wah Lead", vowel("Uh", 7.0), amp(0.004, 0.5, 0.9, 0.25), all_filter_envs(0.05, 0.4, 0.2, 0.3, (2.0, 2.0, 0.8, 0.5)),
            osc2Octave=0, sub=2.0)
    program("Auto Wah Clav", vowel("Aw", 7.0), amp(0.002, 0.5, 0.6, 0.2), lfoARate=RATE["1/2"], lfoBRate=RATE["1/2"],
            lfo1=3.0, lfo2=3.0, lfo3=1.0, lfo4=1.0, osc1Wave=PULSE, osc2Wave=PULSE, sub=1.0)

    # Organs.
    def organ(name, f, octave, wave1=SINE, wave2=SINE, sub=6.0, **extra):
        program(name, filters(f[0], f[1], f[2], f[3], 1.0, 1.0), amp(0.004, 0.3, 1.0, 0.06),
                dict(osc1Wave=wave1, osc2Wave=wave2, osc2Octave=octave, sub=sub, volume=4.5), extra)

    organ("Drawbar Organ", (200, 600, 1800, 4500), 1, SINE, TRIANGLE, 8.0)
    organ("Reed Organ", (300, 900, 2200, 4500), 1, PULSE, SAW_UP, 3.0)
    organ("Church Flutes", (250, 800, 2000, 4000), 1, TRIANGLE, SINE, 10.0)
    organ("Percussive Organ", (250, 750, 2000, 4500), 2, SINE, SINE, 8.0,
          **all_filter_envs(0.002, 0.2, 0.3, 0.1, (2.0, 2.0, 1.0, 1.0)))
    organ("Rotary Organ", (220, 700, 1900, 4500), 1, SINE, TRIANGLE, 8.0,
          lfoARate=RATE["1/4"], lfoBRate=RATE["1/2"], lfo1=0.6, lfo2=0.6, lfo3=0.6, lfo4=0.6)
    organ("Cheap Combo Organ", (400, 1200, 2800, 5500), 1, PULSE, PULSE, 2.0)

    # Warp and sync textures.
    program("Sync Sweep Pad", amp(0.6, 2.0, 0.8, 1.5), filters(350, 1000, 2600, 6000, 2.0, 2.0),
            warpOn=1, warp=10.0, osc2Octave=1, runMode=OSCILLATOR, runSpeed=hz(0.15), sub=2.0,
            **row_b([0.0, 0.4, 0.8, 1.2, 1.6, 2.0, 1.4, 0.6]))
    program("Warp Arpeggio", seq_amp, filters(400, 1200, 3000, 6500, 3.0, 3.0), runMode=CLOCK, clockDivide=16,
            warpOn=1, warp=10.0, osc2Octave=1, pulseLength=0.5, seq3=4.0, seq4=3.0, sub=2.0,
            **row_b([0.0, semis(7), semis(12), semis(19), semis(24), semis(19), semis(12), semis(7)]))
    program("Metallic Sync", filters(600, 1600, 3600, 7000, 6.0, 5.0), amp(0.002, 1.5, 0.5, 0.6),
            warpOn=1, warp=10.0, osc2Octave=2, sub=0.0, **row_b([1.7] * 8))
    program("Sync Brass", all_filter_envs(0.08, 0.6, 0.5, 0.3, (2.0, 2.0, 1.5, 1.0)), filters(300, 900, 2200, 4500, 2.5, 2.0),
            amp(0.04, 0.5, 0.85, 0.25), warpOn=1, warp=10.0, osc2Octave=1, sub=3.0, **row_b([0.7] * 8))
    program("Wild Modulator", filters(300, 900, 2400, 5000, 4.0, 4.0), amp(0.01, 1.0, 0.8, 0.4),
            wild=10.0, warp=7.0, osc2Octave=0, sub=2.0, runMode=CLOCK, clockDivide=8,
            **row_a([0, 1.0, -1.0, 2.0, 0.5, -0.5, 1.5, -2.0]))
    program("Ring Tone", filters(500, 1300, 3000, 6000, 4.0, 4.0), amp(0.002, 1.2, 0.4, 0.5),
            wild=9.0, warp=10.0, osc1Wave=SINE, osc2Wave=SINE, osc2Octave=1, sub=0.0, volume=4.0)

    # Effects and drones.
    program("Laser Zap", all_filter_envs(0.002, 0.15, 0.0, 0.1, (6.0, 6.0, 5.0, 5.0)), filters(100, 300, 900, 2500, 9.4, 9.4),
            amp(0.002, 0.3, 0.0, 0.2), warpOn=1, warp=10.0, osc2Octave=2, sub=0.0, **row_b([2.0] * 8))
    program("Alien Chatter", filters(500, 1200, 2500, 5000, 8.0, 8.0), amp(0.01, 1.0, 0.9, 0.5),
            runMode=OSCILLATOR, runSpeed=hz(9.0), runLfo=10.0, lfoARate=RATE["2/1"], lfoAWave=LFO_SAW_UP,
            seq1=10.0, seq2=10.0, seq3=10.0, seq4=10.0, wild=6.0, warp=8.0,
            **row_a([1.9, -1.5, 0.7, -0.2, 1.3, -1.9, 0.4, 1.6]), **row_b([-1.2, 1.8, -0.4, 1.0, -1.8, 0.6, 1.4, -0.8]))
    program("Wind Tunnel", filters(300, 800, 2000, 5000, 9.4, 9.4), amp(1.5, 2.0, 1.0, 2.0),
            lfoARate=RATE["4/1"], lfoBRate=RATE["8/1"], lfoAWave=LFO_TRIANGLE, lfo1=6.0, lfo2=6.0, lfo3=5.0, lfo4=5.0,
            wild=10.0, warp=10.0, osc1Wave=SAW_UP, osc2Octave=2, sub=0.0)
    program("Siren Rise", filters(400, 1200, 3000, 6000, 5.0, 5.0), amp(0.05, 1.0, 1.0, 0.5),
            lfoAWave=LFO_SAW_UP, lfoARate=RATE["2/1"], lfo1=8.0, lfo2=8.0, lfo3=8.0, lfo4=8.0, sub=1.0)
    program("Dark Drone", amp(1.0, 3.0, 1.0, 3.0), filters(70, 210, 630, 1900, 6.0, 6.0),
            lfoARate=RATE["16/1"], lfoBRate=RATE["16/1"], lfo1=3.0, lfo2=3.0, lfo3=3.0, lfo4=3.0,
            wild=4.0, warp=3.0, osc2Octave=-2, sub=10.0)
    program("Bell Drone", amp(2.0, 3.0, 1.0, 3.0), filters(400, 1000, 2500, 5000, 9.4, 9.4),
            lfoARate=RATE["8/1"], lfo1=2.0, lfo3=2.0, osc1Wave=SINE, osc2Wave=TRIANGLE, osc2Octave=2, sub=2.0,
            wild=5.0, warp=9.0)
    program("Clock Noise Bursts", seq_amp, filters(800, 2000, 4000, 8000, 3.0, 3.0), runMode=CLOCK, clockDivide=16,
            pulseLength=0.3, wild=10.0, warp=10.0, seq1=10.0, seq2=10.0, seq3=10.0, seq4=10.0, sub=0.0,
            **row_a([2.0, -2.0, 1.0, -1.0, 2.0, -2.0, 0.0, 1.5]), **row_b([-2.0, 2.0, -1.0, 1.0, -2.0, 2.0, 1.5, 0.0]))
    program("Underwater", filters(150, 450, 1200, 3000, 8.0, 8.0), amp(0.3, 1.5, 0.9, 1.2),
            lfoAWave=LFO_TRIANGLE, lfoARate=RATE["1/1"], lfoBRate=RATE["2/1"], lfo1=3.0, lfo2=4.0, lfo3=3.0, lfo4=4.0,
            osc1Wave=TRIANGLE, osc2Octave=-1, sub=6.0)
    # Sixteen steps per bar: a "lub-dub" on two steps, the filters shut on the other six.
    program("Heartbeat", amp(0.002, 0.25, 1.0, 0.2), filters(70, 90, 300, 900, 6.0, 6.0), runMode=CLOCK,
            clockDivide=16, pulseLength=0.5, seq1=10.0, seq2=10.0, seq3=10.0, seq4=10.0,
            osc1Wave=SINE, osc2Wave=SINE, osc2Octave=-1, sub=15.0, volume=5.0,
            **row_a([0.6, 0.2, -2, -2, -2, -2, -2, -2]), **row_b([0.0, 0.0, -2, -2, -2, -2, -2, -2]))


def check_and_format(name, values):
    row = [name]
    for key, default in zip(IDS, DEFAULTS):
        v = float(values[key])
        lo, hi = RANGES.get(key, (0, 10))
        v = min(max(v, lo), hi)
        if key in CHOICE_ROWS:
            v = round(v)
            if key == "clockDivide" and v not in DIVIDES:
                raise ValueError("%s: clock divide %d is not a menu value" % (name, v))
            row.append("%d" % v)
        else:
            text = ("%.4f" % v).rstrip("0").rstrip(".")
            row.append("0" if text in ("-0", "") else text)
    return ",".join(row)


def main():
    build()
    # Keep the bank at 127 programs.
    names = [n for n, _ in PROGRAMS]
    if len(set(names)) != len(names):
        raise ValueError("duplicate program names")
    if len(PROGRAMS) != 127:
        raise ValueError("the bank holds %d programs, not 127" % len(PROGRAMS))
    out = os.path.join(os.path.dirname(__file__), "..", "..", "duvon", "resources", "factory.csv")
    with open(out, "w", newline="") as f:
        f.write("".join(check_and_format(n, v) + "\r\n" for n, v in PROGRAMS))


if __name__ == "__main__":
    main()
