#!/usr/bin/env python3
"""Writes vantle/resources/factory.csv: the 128 factory programs of Vantle.

Each program starts from a family's base sound and changes a few settings; the rows are in
parameter-table order. Run from the repository root; then run VantleTrimCalibrate to level
the programs (it writes trims_factory.txt).
"""

import os

ROWS = [
    "osc1Octave", "osc1Wave", "osc2Octave", "osc2Wave", "oscMix", "osc2Tune", "osc2Note",
    "vibRate", "vibAmount", "vibDelay", "vibFilter", "sync", "syncSweep",
    "filterEnv", "cutoff", "resonance", "peak", "width", "widthEnv",
    "flangeRate", "flangeMod", "flangeTone", "flangeFeedback", "flangeAmount",
    "echoDelay", "echoRepeat", "echoAmount",
    "filterAttack", "filterDecay", "filterSustain", "filterRelease", "filterVelocity",
    "ampAttack", "ampDecay", "ampSustain", "ampRelease", "ampVelocity",
    "volume", "retrigger", "priority", "glide", "mono",
    "seqDest", "seqRate", "seqTrigger", "seqPulse", "seqDecay",
    "step1", "step2", "step3", "step4", "step5", "step6", "step7", "step8",
]
WHOLE = {"osc1Octave", "osc1Wave", "osc2Octave", "osc2Wave", "sync", "seqDest", "seqRate", "seqTrigger"}
RANGES = {
    "osc1Octave": (0, 4), "osc1Wave": (0, 3), "osc2Octave": (0, 4), "osc2Wave": (0, 3),
    "oscMix": (0, 10), "osc2Tune": (0, 0.042), "osc2Note": (0, 1), "vibRate": (-4, -0.5),
    "vibAmount": (0, 0.14), "vibDelay": (0, 30), "vibFilter": (0, 0.8), "sync": (0, 1),
    "syncSweep": (0, 3), "filterEnv": (0, 10), "cutoff": (0, 10), "resonance": (0, 9),
    "peak": (0, 10), "width": (0, 2), "widthEnv": (0, 10), "flangeRate": (-10, -1),
    "flangeMod": (0, 7), "flangeTone": (0.001, 0.01), "flangeFeedback": (0, 9),
    "flangeAmount": (0, 10), "echoDelay": (0.05, 0.68), "echoRepeat": (0, 8.5),
    "echoAmount": (0, 5), "filterAttack": (-4, 10), "filterDecay": (0, 10),
    "filterSustain": (0, 10), "filterRelease": (0, 10), "filterVelocity": (0, 10),
    "ampAttack": (-4, 10), "ampDecay": (0, 10), "ampSustain": (0, 10), "ampRelease": (0, 10),
    "ampVelocity": (0, 10), "volume": (0, 7), "retrigger": (0, 10), "priority": (0, 10),
    "glide": (-1.5, 8), "mono": (0, 10), "seqDest": (0, 7), "seqRate": (1, 64),
    "seqTrigger": (0, 1), "seqPulse": (0, 3), "seqDecay": (2.5, 5),
}
for i in range(1, 9):
    RANGES["step%d" % i] = (-2, 2)

SINE, SAW, TRI, PULSE = 0, 1, 2, 3
SYNC_ON, SYNC_OFF = 0, 1
OFF, OSC1, OSC2, BOTH, AMP, FILTER, WIDTH, RING = range(8)
BPM, KEYED = 0, 1
GLIDE_OFF = 8.0


def semis(*notes):
    """Step values that transpose by whole semitones."""
    return {"step%d" % (i + 1): round(n / 12.0, 4) for i, n in enumerate(notes)}


def steps(*values):
    return {"step%d" % (i + 1): v for i, v in enumerate(values)}


INIT = dict(
    osc1Octave=2, osc1Wave=SAW, osc2Octave=2, osc2Wave=SAW, oscMix=5.0, osc2Tune=0.003, osc2Note=0.0,
    vibRate=-1.9, vibAmount=0.0, vibDelay=5.0, vibFilter=0.0, sync=SYNC_OFF, syncSweep=0.0,
    filterEnv=3.5, cutoff=3.0, resonance=2.0, peak=0.0, width=0.5, widthEnv=5.0,
    flangeRate=-8.0, flangeMod=1.0, flangeTone=0.004, flangeFeedback=2.0, flangeAmount=0.0,
    echoDelay=0.3, echoRepeat=3.0, echoAmount=0.0,
    filterAttack=0.0, filterDecay=5.0, filterSustain=4.0, filterRelease=5.0, filterVelocity=3.0,
    ampAttack=0.0, ampDecay=6.0, ampSustain=8.0, ampRelease=4.0, ampVelocity=3.0,
    volume=3.0, retrigger=0.0, priority=0.0, glide=GLIDE_OFF, mono=0.0,
    seqDest=OFF, seqRate=16, seqTrigger=BPM, seqPulse=1.0, seqDecay=3.5,
    **steps(0, 0, 0, 0, 0, 0, 0, 0),
)

FAMILIES = []


def family(base, programs):
    FAMILIES.append((base, programs))


# Pads: slow swells of detuned saws through the flanger.
family(dict(ampAttack=6.0, ampDecay=7.0, ampSustain=8.5, ampRelease=7.0, filterEnv=4.0, cutoff=3.0,
            filterAttack=6.5, filterDecay=7.5, filterSustain=6.0, filterRelease=7.0, resonance=1.5,
            osc2Tune=0.008, flangeAmount=5.0, flangeMod=2.5, flangeFeedback=3.0, echoAmount=1.5,
            echoDelay=0.42, echoRepeat=4.0, vibAmount=0.02, vibRate=-2.2, volume=3.0),
       [("Warm Analog Pad", {}),
        ("Slow Saw Pad", dict(ampAttack=7.0, filterAttack=7.5)),
        ("Glass Pad", dict(osc1Wave=TRI, osc2Wave=SAW, osc2Octave=3, cutoff=4.0, resonance=4.0)),
        ("Velvet Pad", dict(osc1Wave=PULSE, osc2Wave=SAW, cutoff=2.5, resonance=1.0, flangeAmount=3.0)),
        ("Dawn Swell", dict(ampAttack=8.0, filterAttack=8.0, filterEnv=3.0, cutoff=2.0)),
        ("Wide Fifth Pad", dict(osc2Note=0.5833, cutoff=3.2, width=1.0)),
        ("Dark Matter Pad", dict(cutoff=1.8, resonance=5.0, filterEnv=3.5, osc2Octave=1)),
        ("Choir of Saws", dict(peak=10.0, width=1.2, resonance=6.0, cutoff=3.5, vibAmount=0.035))])

# Strings: ensembles with soft attack and slow vibrato.
family(dict(ampAttack=4.5, ampDecay=6.0, ampSustain=9.0, ampRelease=5.5, filterEnv=4.0, cutoff=3.4,
            filterAttack=4.0, filterSustain=7.0, resonance=1.0, osc2Tune=0.006, flangeAmount=7.0,
            flangeMod=3.0, flangeRate=-7.0, flangeFeedback=1.0, vibAmount=0.03, vibDelay=4.0,
            vibRate=-1.6, volume=3.0),
       [("String Ensemble", {}),
        ("Chamber Strings", dict(ampAttack=3.8, cutoff=3.8, flangeAmount=4.0)),
        ("Cello Section", dict(osc1Octave=1, osc2Octave=1, cutoff=3.0)),
        ("Violin Swell", dict(osc1Octave=3, ampAttack=5.5, vibAmount=0.045)),
        ("Orchestra Strings", dict(osc2Note=1.0, width=0.8)),
        ("Pizzicato Strings", dict(ampAttack=0.0, ampDecay=5.0, ampSustain=0.0, ampRelease=3.5,
                                   filterAttack=0.0, filterDecay=4.0, filterSustain=1.0, vibAmount=0.0,
                                   flangeAmount=3.0)),
        ("Tremolo Strings", dict(seqDest=AMP, seqRate=32, seqPulse=0.4, seqDecay=3.0, volume=1.5,
                                 **steps(0, 0, 0, 0, 0, 0, 0, 0))),
        ("Silk Strings", dict(osc1Wave=PULSE, cutoff=3.2, flangeAmount=8.0, echoAmount=1.0))])

# Brass: saws with a snappy filter envelope.
family(dict(ampAttack=1.8, ampDecay=5.0, ampSustain=8.0, ampRelease=3.5, filterEnv=3.0, cutoff=2.3,
            filterAttack=2.8, filterDecay=5.0, filterSustain=5.0, filterRelease=4.0, filterVelocity=5.0,
            resonance=1.0, osc2Tune=0.004, volume=3.2, vibAmount=0.015, vibDelay=6.0),
       [("Brass Section", {}),
        ("Bright Trumpets", dict(osc1Octave=3, osc2Octave=3, cutoff=2.8, filterAttack=2.3)),
        ("Soft Horns", dict(cutoff=1.8, filterEnv=3.5, ampAttack=2.8)),
        ("Synth Brass Stab", dict(ampDecay=5.2, ampSustain=1.0, filterDecay=4.6, filterSustain=0.0,
                                  ampAttack=0.5, filterAttack=0.5)),
        ("Trombone", dict(osc1Octave=1, osc2Octave=1, cutoff=2.6)),
        ("Fanfare", dict(osc2Note=0.5833, cutoff=2.6, echoAmount=1.0)),
        ("Tuba Low", dict(osc1Octave=0, osc2Octave=1, cutoff=2.5, filterEnv=2.5)),
        ("Brass Swell", dict(ampAttack=4.5, filterAttack=5.0, filterEnv=2.8))])

# Basses: mono voice, low octave, fast filter decay.
family(dict(mono=10.0, osc1Octave=1, osc2Octave=0, osc1Wave=SAW, osc2Wave=PULSE, oscMix=6.0,
            ampAttack=0.0, ampDecay=5.0, ampSustain=7.0, ampRelease=2.5, filterEnv=3.0, cutoff=1.5,
            filterAttack=0.0, filterDecay=4.0, filterSustain=2.0, filterRelease=3.0, resonance=3.0,
            filterVelocity=5.0, volume=3.5, osc2Tune=0.002, width=0.3),
       [("Fat Mono Bass", {}),
        ("Acid Bass", dict(osc1Wave=SAW, osc2Wave=SAW, oscMix=10.0, resonance=7.5, filterDecay=3.5,
                           cutoff=1.2, glide=-0.4, filterSustain=0.5)),
        ("Sub Bass", dict(osc1Wave=SINE, osc2Wave=TRI, osc1Octave=1, osc2Octave=1, cutoff=2.5,
                          filterEnv=4.0, resonance=0.5, volume=4.0)),
        ("Pluck Bass", dict(ampSustain=0.0, ampDecay=5.0, filterSustain=0.0, resonance=4.0)),
        ("Rubber Bass", dict(glide=-0.6, resonance=6.0, filterDecay=3.2, cutoff=1.0)),
        ("Sync Bass", dict(sync=SYNC_ON, syncSweep=1.5, widthEnv=0.0, osc2Octave=1, osc2Wave=SAW,
                           oscMix=2.0, cutoff=2.0)),
        ("Slap Bass", dict(osc1Wave=PULSE, ampDecay=4.5, ampSustain=3.0, filterDecay=3.0, resonance=5.0,
                           filterVelocity=8.0)),
        ("Poly Bass", dict(mono=0.0, ampRelease=3.0))])

# Leads: mono with glide and vibrato.
family(dict(mono=10.0, priority=10.0, glide=-0.25, osc1Octave=2, osc2Octave=2, osc1Wave=SAW,
            osc2Wave=SAW, osc2Tune=0.006, ampAttack=0.5, ampDecay=6.0, ampSustain=8.5, ampRelease=3.5,
            filterEnv=3.5, cutoff=2.8, filterDecay=5.5, filterSustain=6.0, resonance=3.0,
            vibAmount=0.04, vibDelay=6.0, vibRate=-1.4, echoAmount=1.5, echoDelay=0.36, volume=3.0),
       [("Classic Mono Lead", {}),
        ("Singing Lead", dict(osc1Wave=PULSE, osc2Wave=TRI, vibAmount=0.06, glide=-0.5)),
        ("Square Lead", dict(osc1Wave=PULSE, osc2Wave=PULSE, osc2Octave=1, cutoff=3.2)),
        ("Screamer", dict(resonance=7.5, cutoff=3.4, filterEnv=3.0, echoAmount=2.0)),
        ("Soft Sine Lead", dict(osc1Wave=SINE, osc2Wave=TRI, cutoff=4.0, resonance=0.5, glide=-0.7)),
        ("Fifth Lead", dict(osc2Note=0.5833, cutoff=3.0)),
        ("Retrigger Lead", dict(retrigger=10.0, glide=GLIDE_OFF, ampAttack=0.0, filterDecay=4.5,
                                filterSustain=3.0)),
        ("Low Note Lead", dict(priority=0.0, osc1Octave=1, osc2Octave=2, glide=-0.9))])

# Sync leads: oscillator 2 locked to oscillator 1 and swept by the envelope.
family(dict(mono=10.0, sync=SYNC_ON, osc1Wave=SAW, osc2Wave=SAW, osc2Octave=3, oscMix=1.5,
            syncSweep=1.5, widthEnv=0.0, filterEnv=3.0, cutoff=3.2, filterAttack=0.0, filterDecay=5.5,
            filterSustain=4.0, resonance=1.5, ampSustain=8.0, ampRelease=3.0, glide=-0.3,
            vibAmount=0.03, vibDelay=6.0, echoAmount=1.0, volume=3.0),
       [("Sync Lead", {}),
        ("Sync Sweep", dict(syncSweep=3.0, filterDecay=6.5, filterSustain=1.5)),
        ("Sync Brass", dict(mono=0.0, glide=GLIDE_OFF, ampAttack=1.5, syncSweep=1.0)),
        ("Tearing Sync", dict(syncSweep=2.5, resonance=4.0, filterDecay=4.5, filterSustain=1.0)),
        ("Sync Pulse", dict(osc2Wave=PULSE, syncSweep=1.2)),
        ("Falling Sync", dict(widthEnv=10.0, syncSweep=2.0)),
        ("Sync Keys", dict(mono=0.0, glide=GLIDE_OFF, ampDecay=5.0, ampSustain=2.0, syncSweep=0.8)),
        ("Vocal Sync", dict(peak=10.0, resonance=6.0, width=0.9, syncSweep=1.8))])

# Keys and plucks: fast attack, decaying envelopes.
family(dict(ampAttack=0.0, ampDecay=5.5, ampSustain=2.0, ampRelease=4.0, filterEnv=3.0, cutoff=2.6,
            filterAttack=0.0, filterDecay=4.8, filterSustain=1.5, filterRelease=4.0, resonance=1.5,
            filterVelocity=6.0, ampVelocity=6.0, osc2Tune=0.004, volume=3.2, echoAmount=1.0),
       [("Electric Piano", dict(osc1Wave=TRI, osc2Wave=SINE, osc2Octave=3, oscMix=7.0, resonance=0.5)),
        ("Clavinet", dict(osc1Wave=PULSE, osc2Wave=PULSE, ampDecay=4.8, cutoff=3.2, resonance=4.0)),
        ("Harpsichord", dict(osc1Wave=PULSE, osc2Wave=SAW, osc2Octave=3, ampDecay=5.5, ampSustain=0.0,
                             cutoff=3.6)),
        ("Soft Pluck", dict(osc1Wave=TRI, osc2Wave=SAW, ampSustain=0.0, cutoff=2.2)),
        ("Bright Pluck", dict(ampSustain=0.0, resonance=4.5, cutoff=3.0, echoAmount=2.0)),
        ("Analog Keys", dict(ampSustain=4.0, ampDecay=6.0)),
        ("Marimba", dict(osc1Wave=SINE, osc2Wave=TRI, osc2Octave=4, oscMix=8.0, ampDecay=5.0,
                         ampSustain=0.0, cutoff=4.0, resonance=0.5)),
        ("Toy Piano", dict(osc1Octave=3, osc2Octave=4, osc1Wave=TRI, osc2Wave=PULSE, ampDecay=5.0,
                           ampSustain=0.0))])

# Organs: steady tones, full sustain, no filter movement.
family(dict(ampAttack=0.0, ampDecay=3.0, ampSustain=10.0, ampRelease=1.5, filterEnv=5.0, cutoff=2.5,
            resonance=0.0, ampVelocity=0.0, filterVelocity=0.0, osc2Tune=0.0, flangeAmount=4.0,
            flangeRate=-5.5, flangeMod=2.0, volume=3.0),
       [("Drawbar Organ", dict(osc1Wave=SINE, osc2Wave=SINE, osc2Octave=3, oscMix=6.0)),
        ("Reed Organ", dict(osc1Wave=PULSE, osc2Wave=SAW, cutoff=2.0)),
        ("Church Organ", dict(osc1Wave=PULSE, osc2Wave=PULSE, osc1Octave=1, osc2Octave=3, echoAmount=2.0,
                              echoDelay=0.6, echoRepeat=5.0)),
        ("Combo Organ", dict(osc1Wave=PULSE, osc2Wave=TRI, osc2Octave=3, flangeAmount=6.0)),
        ("Flute Stop", dict(osc1Wave=TRI, osc2Wave=SINE, osc2Octave=3)),
        ("Rotary Organ", dict(osc1Wave=SINE, osc2Wave=PULSE, osc2Octave=3, oscMix=7.0, flangeAmount=8.0,
                              flangeRate=-4.5, flangeMod=4.0)),
        ("Fifth Organ", dict(osc1Wave=SINE, osc2Wave=TRI, osc2Note=0.5833)),
        ("Pipe Swell", dict(ampAttack=4.0, osc1Wave=PULSE, osc2Wave=SINE, osc2Octave=3))])

# Bells: bright sines and triangles with long decays.
family(dict(osc1Wave=SINE, osc2Wave=TRI, osc2Octave=4, oscMix=6.0, osc2Tune=0.02, ampAttack=0.0,
            ampDecay=7.5, ampSustain=0.0, ampRelease=6.5, filterEnv=4.0, cutoff=3.5, resonance=1.0,
            filterDecay=6.5, filterSustain=2.0, echoAmount=2.0, echoDelay=0.45, echoRepeat=4.5,
            volume=3.5, ampVelocity=5.0),
       [("Glass Bells", {}),
        ("Tubular Bells", dict(osc2Note=0.5833, osc2Octave=3, ampDecay=8.0)),
        ("Ring Bell", dict(seqDest=RING, **steps(1.2, 1.2, 1.2, 1.2, 1.2, 1.2, 1.2, 1.2))),
        ("Chime", dict(osc1Octave=3, osc2Octave=4, ampDecay=6.5)),
        ("Music Box", dict(osc1Octave=3, osc2Wave=SINE, ampDecay=6.0, echoAmount=1.0)),
        ("Celesta", dict(osc1Wave=TRI, osc2Wave=SINE, ampDecay=5.8, cutoff=4.2)),
        ("Sync Bell", dict(sync=SYNC_ON, osc2Wave=SAW, syncSweep=0.7, oscMix=3.0, widthEnv=0.0)),
        ("Gamelan", dict(seqDest=RING, oscMix=8.0, **steps(0.5833, 0.5833, 0.5833, 0.5833, 0.5833, 0.5833,
                                                            0.5833, 0.5833)))])

# Flutes and reeds: soft waves with delayed vibrato.
family(dict(osc1Wave=TRI, osc2Wave=SINE, oscMix=7.0, osc2Octave=2, ampAttack=2.2, ampDecay=5.0,
            ampSustain=8.5, ampRelease=3.0, filterEnv=4.0, cutoff=3.0, resonance=0.5, filterAttack=2.0,
            filterSustain=6.0, vibAmount=0.035, vibDelay=5.0, vibRate=-1.5, volume=3.5, echoAmount=1.0),
       [("Breathy Flute", {}),
        ("Pan Pipe", dict(osc1Octave=3, osc2Octave=3, echoAmount=2.0, ampAttack=2.5)),
        ("Clarinet", dict(osc1Wave=PULSE, osc2Wave=TRI, cutoff=2.6, vibAmount=0.02)),
        ("Oboe", dict(osc1Wave=PULSE, osc2Wave=SAW, peak=10.0, resonance=5.0, cutoff=3.2, width=0.7)),
        ("Recorder", dict(osc1Octave=3, osc2Wave=TRI, vibDelay=8.0)),
        ("Ocarina", dict(osc1Wave=SINE, osc2Wave=SINE, osc2Octave=3, oscMix=9.0)),
        ("Bassoon", dict(osc1Octave=1, osc2Octave=1, osc1Wave=PULSE, osc2Wave=SAW, cutoff=2.2)),
        ("Mono Flute", dict(mono=10.0, glide=-0.8, priority=10.0))])

# Voices: the peak switch turns the outer paths into formant-like notches.
family(dict(peak=10.0, osc1Wave=SAW, osc2Wave=PULSE, osc2Tune=0.007, resonance=6.5, width=1.0,
            cutoff=2.4, filterEnv=4.0, ampAttack=3.5, ampDecay=6.0, ampSustain=9.0, ampRelease=5.0,
            filterAttack=3.0, filterSustain=7.0, vibAmount=0.03, vibDelay=4.0, flangeAmount=4.0,
            flangeMod=2.0, echoAmount=1.5, volume=3.0),
       [("Vox Humana", {}),
        ("Ooh Choir", dict(width=1.4, cutoff=2.6)),
        ("Aah Choir", dict(width=0.8, cutoff=3.4, resonance=7.0)),
        ("Whisper", dict(osc1Wave=PULSE, resonance=8.0, width=1.6, volume=3.5)),
        ("Talking Synth", dict(widthEnv=0.0, filterDecay=5.0, filterSustain=3.0, ampAttack=1.0)),
        ("Formant Lead", dict(mono=10.0, glide=-0.4, ampAttack=0.5, vibAmount=0.05)),
        ("Vowel Sequence", dict(seqDest=WIDTH, seqRate=8, **steps(0.2, -0.3, 0.6, -0.1, 0.4, -0.4, 0.0, 0.5))),
        ("Cathedral Choir", dict(ampAttack=5.0, echoAmount=3.0, echoDelay=0.6, echoRepeat=6.0))])

# Bpm sequences on the filter and the oscillators.
family(dict(seqTrigger=BPM, seqRate=16, seqDest=FILTER, ampAttack=0.0, ampDecay=6.0, ampSustain=8.0,
            ampRelease=3.0, filterEnv=3.5, cutoff=2.2, resonance=5.0, filterDecay=5.0, filterSustain=4.0,
            echoAmount=2.0, echoDelay=0.375, echoRepeat=4.0, volume=3.0),
       [("Filter Sequence", steps(-0.8, 0.5, -0.4, 1.0, -0.8, 0.2, 0.6, -0.2)),
        ("Octave Run", dict(seqDest=OSC1, oscMix=8.0, **semis(0, 12, 0, 12, 0, 12, 7, 12))),
        ("Minor Arp", dict(seqDest=BOTH, **semis(0, 3, 7, 12, 7, 3, 0, -5))),
        ("Major Arp", dict(seqDest=BOTH, seqRate=8, **semis(0, 4, 7, 12, 16, 12, 7, 4))),
        ("Gated Pad", dict(seqDest=AMP, seqPulse=0.5, seqDecay=3.2, volume=0.8, ampAttack=3.0,
                           **steps(0.5, -1.0, 0.0, -1.0, 0.5, -1.0, 1.0, -1.5))),
        ("Bouncing Filter", dict(seqRate=32, resonance=7.0, **steps(-1.0, 0.8, -0.5, 0.3, -1.0, 1.0, -0.2, 0.4))),
        ("Fifth Sequence", dict(seqDest=OSC2, **semis(0, 7, 12, 7, 0, 5, 7, 12))),
        ("Width Sequence", dict(seqDest=WIDTH, seqRate=8, **steps(0.0, 0.8, -0.3, 1.2, 0.4, -0.4, 1.0, 0.2)))])

# Keyed sequences: every note takes the next step.
family(dict(seqTrigger=KEYED, ampAttack=0.0, ampDecay=5.0, ampSustain=4.0, ampRelease=4.0,
            filterEnv=3.5, cutoff=2.6, resonance=3.0, filterDecay=4.5, filterSustain=3.0,
            echoAmount=2.0, echoDelay=0.3, echoRepeat=4.0, volume=3.2),
       [("Keyed Arpeggio", dict(seqDest=BOTH, **semis(0, 7, 12, 4, 0, 5, 12, 7))),
        ("Step Filter Keys", dict(seqDest=FILTER, **steps(-0.5, 0.5, 0.0, 1.0, -0.8, 0.3, 0.7, -0.3))),
        ("Chord Walker", dict(seqDest=OSC2, **semis(7, 4, 3, 5, 7, 9, 12, 5))),
        ("Accent Keys", dict(seqDest=AMP, seqPulse=0.6, seqDecay=3.5, volume=3.0,
                             **steps(0.8, -0.5, 0.2, -1.0, 0.5, -0.5, -1.0, 0.2))),
        ("Ring Steps", dict(seqDest=RING, **steps(0.0, 0.5833, 1.0, 0.3333, -0.5, 0.25, 0.75, 1.25))),
        ("Mono Step Lead", dict(mono=10.0, retrigger=10.0, seqDest=OSC1, ampSustain=7.0,
                                **semis(0, 12, 7, 5, 0, 3, 10, 12))),
        ("Keyed Width", dict(seqDest=WIDTH, peak=10.0, resonance=6.0, **steps(0.0, 0.6, 1.0, 0.3, -0.3, 0.8, 0.1, 0.5))),
        ("Octave Keys", dict(seqDest=OSC1, **semis(0, -12, 12, 0, -12, 12, 24, 0)))])

# Effects: ring modulation, sweeps, feedback.
family(dict(ampAttack=2.0, ampDecay=7.0, ampSustain=7.0, ampRelease=6.0, filterEnv=3.5, cutoff=3.0,
            resonance=4.0, echoAmount=2.5, echoDelay=0.5, echoRepeat=6.0, flangeAmount=6.0,
            flangeFeedback=6.0, flangeMod=3.0, volume=3.0),
       [("Ring Modulator", dict(seqDest=RING, **steps(0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2))),
        ("Laser Sweep", dict(sync=SYNC_ON, syncSweep=3.0, widthEnv=10.0, osc2Octave=3, oscMix=0.0,
                             filterDecay=4.0, ampDecay=5.0, ampSustain=0.0, ampAttack=0.0)),
        ("Jet Flanger", dict(flangeAmount=10.0, flangeFeedback=8.5, flangeMod=6.0, flangeRate=-7.5)),
        ("Space Echo", dict(echoAmount=4.5, echoRepeat=7.5, echoDelay=0.62)),
        ("Alarm", dict(seqDest=OSC1, seqRate=16, ampAttack=0.0, oscMix=10.0, osc1Wave=PULSE,
                       **semis(0, 12, 0, 12, 0, 12, 0, 12))),
        ("Robot Voice", dict(seqDest=RING, seqRate=32, peak=10.0, **steps(-0.5, 0.3, -0.2, 0.7, -0.6, 0.1, 0.5, -0.3))),
        ("Falling Star", dict(filterEnv=10.0, cutoff=0.5, filterAttack=0.0, filterDecay=7.0, filterSustain=0.0,
                              ampDecay=7.0, ampSustain=0.0, ampAttack=0.0, osc1Octave=3)),
        ("Wobble", dict(vibFilter=0.8, vibRate=-0.8, vibDelay=0.0, cutoff=2.5, resonance=6.5))])

# Rhythmic and percussive programs built on the pulse envelope.
family(dict(seqDest=AMP, seqTrigger=BPM, seqRate=16, seqPulse=0.3, seqDecay=3.0, volume=0.6,
            ampAttack=0.0, ampDecay=6.0, ampSustain=9.0, ampRelease=3.0, filterEnv=3.5, cutoff=2.6,
            resonance=3.0, filterSustain=5.0, echoAmount=1.5, echoDelay=0.375, echoRepeat=3.0),
       [("Pulse Rhythm", steps(1.0, -1.5, 0.0, -1.5, 1.0, -1.5, 0.5, -0.5)),
        ("Sixteenth Chop", dict(seqRate=32, seqPulse=0.2, **steps(1.0, 0.0, -0.5, 0.0, 1.0, 0.0, -0.5, 0.5))),
        ("Triplet Gate", dict(seqRate=12, **steps(1.0, -0.5, -0.5, 1.0, -0.5, -0.5, 1.0, -1.0))),
        ("Synth Drum", dict(seqTrigger=KEYED, osc1Wave=SINE, osc2Wave=TRI, osc1Octave=1, ampDecay=4.8,
                            ampSustain=0.0, volume=3.0, seqDecay=2.8, cutoff=3.0,
                            **steps(-0.8, -0.8, -0.8, -0.8, -0.8, -0.8, -0.8, -0.8))),
        ("Tom Toms", dict(seqTrigger=KEYED, seqDest=OSC1, osc1Wave=SINE, osc2Wave=SINE, ampDecay=5.0,
                          ampSustain=0.0, volume=3.5, **semis(0, -3, -5, -7, 0, -3, -5, -7))),
        ("Hand Percussion", dict(osc1Wave=PULSE, osc2Wave=PULSE, osc2Tune=0.03, resonance=6.0, cutoff=3.4,
                                 seqRate=32, **steps(0.5, -1.0, 1.0, -1.0, 0.5, 0.0, 1.0, -1.0))),
        ("Heartbeat", dict(seqRate=4, seqPulse=0.8, seqDecay=3.5, osc1Octave=0, osc2Octave=1, cutoff=2.0,
                           **steps(1.5, 0.5, -2.0, -2.0, 1.5, 0.5, -2.0, -2.0))),
        ("Stutter Brass", dict(seqRate=32, ampAttack=1.5, filterAttack=2.5, cutoff=2.2,
                               **steps(1.0, 0.0, 1.0, 0.0, 1.0, 0.5, 1.0, 0.0)))])

# Atmospheres and drones: slow envelopes, wide filters, long echoes. The flanger sweeps
# once in about nine seconds, so that a held chord moves without swelling.
family(dict(ampAttack=6.5, ampDecay=8.0, ampSustain=9.0, ampRelease=8.0, filterEnv=4.0, cutoff=2.5,
            filterAttack=7.0, filterDecay=8.0, filterSustain=6.0, filterRelease=8.0, resonance=3.0,
            osc2Tune=0.012, flangeAmount=7.0, flangeMod=4.0, flangeRate=-7.0, flangeFeedback=5.0,
            echoAmount=3.0, echoDelay=0.66, echoRepeat=6.5, vibFilter=0.3, vibRate=-3.0, vibDelay=0.0,
            volume=3.0),
       [("Deep Drone", dict(osc1Octave=1, osc2Octave=1, cutoff=2.0)),
        ("Northern Lights", dict(osc1Wave=TRI, osc2Octave=3, cutoff=3.2)),
        ("Ocean Floor", dict(osc1Octave=0, osc2Octave=1, osc1Wave=PULSE, cutoff=1.8, resonance=5.0)),
        ("Nebula", dict(seqDest=FILTER, seqRate=2, **steps(-0.3, 0.2, -0.1, 0.4, -0.4, 0.1, 0.3, -0.2))),
        ("Frozen Air", dict(osc1Wave=SINE, osc2Wave=SAW, oscMix=8.0, peak=10.0, width=1.3, resonance=6.0)),
        ("Distant Sirens", dict(vibAmount=0.12, vibRate=-3.5, vibFilter=0.0)),
        ("Dark Cavern", dict(cutoff=1.2, resonance=6.0, echoRepeat=8.0, echoAmount=3.5)),
        ("Sunrise", dict(filterEnv=2.8, filterAttack=8.0, osc2Note=0.5833))])

assert sum(len(p) for _, p in FAMILIES) == 128, sum(len(p) for _, p in FAMILIES)


def clamp(name, value):
    low, high = RANGES[name]
    return min(max(value, low), high)


def text(name, value):
    if name in WHOLE:
        return str(int(round(value)))
    value = round(float(value), 4)
    if value == int(value):
        return str(int(value))
    return ("%.4f" % value).rstrip("0").rstrip(".")


def main():
    lines = []
    names = set()
    for base, programs in FAMILIES:
        for name, changes in programs:
            assert "," not in name and name not in names and len(name) <= 32, name
            names.add(name)
            values = dict(INIT)
            values.update(base)
            values.update(changes)
            assert set(values) == set(ROWS), set(values) ^ set(ROWS)
            lines.append(",".join([name] + [text(r, clamp(r, values[r])) for r in ROWS]))
    out = os.path.join("vantle", "resources", "factory.csv")
    with open(out, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))


if __name__ == "__main__":
    main()
