#!/usr/bin/env python3
"""Writes Mirel's factory programs (resources/factory.csv) and their trims (resources/trims_factory.txt).

Each program starts from an init sound and is shaped by an archetype (pad, bass, lead, ...)
and a deliberate variation. Values are in the panel's units (see the parameter table):
pitches and rates are octaves with 5.0 = 440 Hz, envelope times follow t = v^3 / 200 + 0.002 s.
Run from anywhere: python3 tools/mirel/make_factory.py
"""

import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MIREL = os.path.join(HERE, '..', '..', 'mirel')
TABLE = os.path.join(MIREL, 'source', 'MirelParameterTable.cpp')

ROW = re.compile(r'^\s*\{ "(p[0-9A-F_]+)", "([^"]+)", (\S+)f, (\S+)f, (\S+)f, (\S+)f, (\S+)f, (\S+)f, "([^"]*)", (true|false) \},')


def read_table():
    rows = []
    with open(TABLE) as f:
        for line in f:
            m = ROW.match(line)
            if m:
                pid, name, lo, hi, de, _, _, interval, choices, glob = m.groups()
                rows.append(dict(id=pid, name=name, min=float(lo), max=float(hi), default=float(de),
                                 stepped=float(interval) > 0, choices=choices.split(',') if choices else [],
                                 glob=glob == 'true'))
    assert len(rows) == 320, len(rows)
    return rows


TABLE_ROWS = read_table()
INDEX = {r['name']: i for i, r in enumerate(TABLE_ROWS)}

WAVES = ["Sine", "Saw", "Ramp", "Soft Ramp", "Peak Ramp", "Square", "Triangle", "Peak", "Octava",
         "Cluster 1", "Cluster 2"]
LFO_WAVES = ["Sine", "Saw", "Ramp", "Triangle", "Pulse", "White Noise", "Pink Noise"]
ROUTES = {"direct": 0, "f1": 1, "f2": 2}
ON, OFF = 10.0, 0.0


def octaves(hz):
    """Panel pitch value of a frequency (5.0 = 440 Hz)."""
    return 5.0 + math.log2(hz / 440.0)


def wave(name):
    """Middle of the 0..10 span that selects an oscillator wave."""
    return (WAVES.index(name) + 0.5) * 10.0 / 11.0


def bend(semitones):
    return (semitones + 0.5) * 10.0 / 13.0


class Patch:
    def __init__(self, title):
        self.title = title
        self.v = [r['default'] for r in TABLE_ROWS]
        # Matrix cells start at zero: modulation is added on purpose only.
        for i, r in enumerate(TABLE_ROWS):
            if ' > ' in r['name']:
                self.v[i] = 0.0
        for n in range(16):
            self['Osc 3 Green %d' % (n + 1)] = 0.0
            self['Osc 3 Red %d' % (n + 1)] = 0.0
        self.init()

    def __setitem__(self, name, value):
        self.v[INDEX[name]] = float(value)

    def __getitem__(self, name):
        return self.v[INDEX[name]]

    def init(self):
        self.osc(1, "Saw", voices=1, detune=0, tune=0)
        self.osc(2, "Saw", voices=1, detune=0, tune=0)
        self['Osc 2 Sync'] = OFF
        self['Osc 3 Octave'] = 2
        self['Noise Colour'] = 0
        self['Ring Mod Input 1'] = 0
        self['Ring Mod Input 2'] = 1
        for ch in range(1, 6):
            self.mix(ch, 0)
        self.mix(1, 8)
        self.filter(1, 2500, 1.0)
        self.filter(2, 14000, 0.0)
        self['Filter Routing'] = OFF
        self.env('Amp', 0.5, 5, 8, 3)
        for k in (1, 2, 3):
            self.env('Env %d' % k, 0, 5, 0, 3)
        for k in (1, 2, 3, 4):
            self.lfo(k, "Sine", 5.0)
        self.sample_hold(1.0, 5.0, "White Noise")
        self.ensemble(0, mix=5, detune=0.05)
        self.phaser(0, rate_hz=0.3)
        self.echo(0, time=0.375, repeats=3)
        self.reverb(-5, size=6, width=8, damp=4)
        self['Volume'] = 4.0
        self['Mono/Poly'] = ON
        self['Mono Retrigger'] = ON
        self['Note Priority'] = 3        # global: "Last"
        self['Portamento'] = 0.0         # global: no glide unless the player asks
        self['Bend Range'] = bend(2)
        self.mod('Velocity', 'Filter 1', 12)

    # -- modules ---------------------------------------------------------------------------
    def osc(self, n, w, voices=None, detune=None, tune=None, semis=None):
        self['Osc %d Wave' % n] = wave(w)
        if voices is not None:
            self['Osc %d Voices' % n] = voices
        if detune is not None:
            self['Osc %d Detune' % n] = detune
        if tune is not None:        # whole octaves
            self['Osc %d Tune' % n] = tune
            self['Osc %d Tune Range' % n] = 0
        if semis is not None:       # semitones (or cents as a fraction), free tuning
            self['Osc %d Tune' % n] = semis / 12.0
            self['Osc %d Tune Range' % n] = 2 if semis != round(semis) else 1

    def harmonics(self, green, red=None):
        for n, level in enumerate(green):
            self['Osc 3 Green %d' % (n + 1)] = level
        for n, level in enumerate(red or green):
            self['Osc 3 Red %d' % (n + 1)] = level

    def mix(self, ch, level, pan=0.0, route="f1", ens=0.0, ph=0.0):
        self['Mix %d Level' % ch] = level
        self['Mix %d Pan' % ch] = pan
        self['Mix %d Route' % ch] = ROUTES[route]
        self['Mix %d Ensemble Send' % ch] = ens
        self['Mix %d Phaser Send' % ch] = ph

    def filter(self, n, hz, res, mix2=0.0, mix3=0.0, c2_hz=1000.0, c3_hz=800.0):
        self['Filter %d Cutoff 1' % n] = min(10.0, max(0.0, octaves(hz)))
        self['Filter %d Resonance' % n] = res
        self['Filter %d Mix 2' % n] = mix2
        self['Filter %d Mix 3' % n] = mix3
        self['Filter %d Cutoff 2' % n] = octaves(c2_hz)
        self['Filter %d Cutoff 3' % n] = octaves(c3_hz)

    def env(self, prefix, a, d, s, r):
        self[prefix + ' Attack'] = a
        self[prefix + ' Decay'] = d
        self[prefix + ' Sustain'] = s
        self[prefix + ' Release'] = r

    def lfo(self, n, w, hz, hi=True, delay=0.0):
        self['LFO %d Wave' % n] = LFO_WAVES.index(w)
        self['LFO %d Rate' % n] = max(-10.0, octaves(hz))
        self['LFO %d Range' % n] = ON if hi else OFF
        self['LFO %d Delay' % n] = delay * 10.0   # seconds

    def sample_hold(self, clock_beats, hz, w):
        self['S&H Clock'] = clock_beats
        self['S&H Rate'] = octaves(hz)
        self['S&H Wave'] = LFO_WAVES.index(w)

    def ensemble(self, ret, mix=5.0, detune=0.05, route="direct"):
        self['Ensemble Return'] = ret
        self['Ensemble Mix'] = mix
        self['Ensemble Detune'] = detune
        self['Ensemble Return Route'] = ROUTES[route]

    def phaser(self, ret, rate_hz=0.3, mod=4.0, shift=7.0, depth=4.0, route="direct"):
        self['Phaser Return'] = ret
        self['Phaser Rate'] = min(-1.0, max(-10.0, octaves(rate_hz)))
        self['Phaser Mod'] = mod
        self['Phaser Shift'] = shift
        self['Phaser Depth'] = depth
        self['Phaser Return Route'] = ROUTES[route]

    def echo(self, mix, time=0.375, repeats=3.0, pingpong=False):
        self['Echo Mix'] = mix
        self['Echo Time'] = time
        self['Echo Repeats'] = repeats
        self['Echo Ping Pong'] = ON if pingpong else OFF

    def reverb(self, mix, size=6.0, width=8.0, damp=4.0):
        self['Reverb Mix'] = mix
        self['Reverb Size'] = size
        self['Reverb Width'] = width
        self['Reverb Damp'] = damp

    def mono(self, retrigger=False):
        self['Mono/Poly'] = OFF
        self['Mono Retrigger'] = ON if retrigger else OFF

    def mod(self, source, dest, amount):
        self['%s > %s' % (source, dest)] = amount

    # -- output ----------------------------------------------------------------------------
    def line(self, number):
        name = '%03d-%s' % (number, self.title)
        assert len(name) <= 23 and ',' not in name, name
        fields = [name]
        for i, r in enumerate(TABLE_ROWS):
            value = min(r['max'], max(r['min'], self.v[i]))
            if r['stepped']:
                fields.append('%d' % round(value))
            else:
                fields.append(('%.6f' % value).rstrip('0').rstrip('.'))
        return ','.join(fields)


# Harmonic sets for Osc 3 (16 levels each, 0..10).
ORGAN_FULL = [8, 10, 6, 8, 0, 5, 0, 6, 0, 0, 0, 4, 0, 0, 0, 3]
ORGAN_SOFT = [10, 6, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]
ORGAN_JAZZ = [8, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]
ORGAN_REED = [7, 0, 8, 0, 6, 0, 5, 0, 4, 0, 3, 0, 2, 0, 1, 0]
BELL_A = [10, 0, 0, 6, 0, 0, 5, 0, 0, 0, 4, 0, 0, 0, 0, 3]
BELL_B = [6, 0, 8, 0, 0, 7, 0, 0, 5, 0, 0, 0, 4, 0, 0, 2]
GLASS = [4, 0, 0, 8, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 5]
VOX_A = [6, 8, 10, 7, 3, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0]
VOX_O = [10, 7, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]
BRIGHT = [10, 7, 6, 5, 4, 4, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1]
HOLLOW = [10, 0, 5, 0, 3, 0, 2, 0, 1, 0, 1, 0, 0, 0, 0, 0]


def pad(title, w1="Saw", w2="Saw", voices=5, detune=4.0, attack=6.0, release=6.5, cutoff=1800, res=1.5,
        sweep=0.0, ens=6.0, ph=0.0, rev=-2.0, echo=0.0, o3=None, o3level=0.0, noise=0.0, semis2=0.0):
    p = Patch(title)
    p.osc(1, w1, voices=voices, detune=detune, tune=0)
    p.osc(2, w2, voices=max(1, voices - 2), detune=detune * 0.8, semis=semis2 if semis2 else None,
          tune=None if semis2 else 0)
    p.mix(1, 7, pan=-1.5, ens=ens, ph=ph)
    p.mix(2, 6, pan=1.5, ens=ens, ph=ph)
    if o3:
        p.harmonics(o3)
        p.mix(3, o3level, ens=ens * 0.5)
    if noise:
        p.mix(4, noise, route="f1")
        p['Noise Colour'] = 4
    p.filter(1, cutoff, res)
    p.env('Amp', attack, 7, 8.5, release)
    p.env('Env 1', attack + 1.0, 7.5, 3, release)
    p.mod('Env 1', 'Filter 1', sweep)
    p.lfo(1, "Triangle", 0.25)
    p.mod('LFO 1', 'Filter 1', 8)
    p.lfo(2, "Sine", 5.0, delay=1.0)
    p.mod('LFO 2', 'Osc 1 Pitch', 1)
    p.mod('Mod Wheel', 'Filter 1', 25)
    p.ensemble(8 if ens else 0, mix=6, detune=0.06)
    p.phaser(7 if ph else 0, rate_hz=0.2, mod=5, depth=5)
    p.echo(echo, time=0.45, repeats=4, pingpong=True)
    p.reverb(rev, size=8.5, width=10, damp=4)
    p['Volume'] = 3.5
    return p


def strings(title, voices=6, detune=5.0, attack=4.5, release=5.5, cutoff=3000, ens=8.0, ph=0.0, octave_up=False,
            rev=-2.5, res=0.8, decay=6.0, sustain=9.0, tremolo=0):
    p = Patch(title)
    p.osc(1, "Ramp", voices=voices, detune=detune, tune=0)
    p.osc(2, "Saw", voices=voices, detune=detune * 1.2, tune=1 if octave_up else 0)
    p.mix(1, 7, pan=-2, ens=ens, ph=ph)
    p.mix(2, 5 if octave_up else 6, pan=2, ens=ens, ph=ph)
    p.filter(1, cutoff, res)
    p.env('Amp', attack, decay, sustain, release)
    p.env('Env 1', attack, decay, 6, release)
    if tremolo:
        p.lfo(2, "Triangle", 7.0)
        p.mod('LFO 2', 'Mix 1 Level', tremolo)
        p.mod('LFO 2', 'Mix 2 Level', tremolo)
    p.mod('Env 1', 'Filter 1', 10)
    p.lfo(1, "Sine", 5.5, delay=0.6)
    p.mod('LFO 1', 'Osc 1 Pitch', 1)
    p.mod('LFO 1', 'Osc 2 Pitch', -1)
    p.mod('Velocity', 'Filter 1', 15)
    p.mod('Aftertouch', 'Filter 1', 15)
    p.ensemble(9, mix=7, detune=0.08)
    p.phaser(6 if ph else 0, rate_hz=0.15)
    p.reverb(rev, size=8, width=10, damp=5)
    p['Volume'] = 3.5
    return p


def brass(title, attack=2.2, cutoff=500, sweep=45, res=1.5, voices=2, detune=2.5, decay=5.5, sustain=7.0,
          release=3.0, mono=False, ens=0.0, semis2=0.0, rev=-3.5):
    p = Patch(title)
    p.osc(1, "Saw", voices=voices, detune=detune, tune=0)
    p.osc(2, "Saw", voices=voices, detune=detune, semis=semis2 if semis2 else 0.08)
    p.mix(1, 8, pan=-0.5, ens=ens)
    p.mix(2, 7, pan=0.5, ens=ens)
    p.filter(1, cutoff, res, mix2=3, c2_hz=1200)
    p.env('Amp', attack - 1.0, decay, sustain + 1.0, release)
    p.env('Env 1', attack, decay, sustain * 0.6, release)
    p.mod('Env 1', 'Filter 1', sweep)
    p.mod('Velocity', 'Filter 1', 20)
    p.lfo(1, "Sine", 5.2, delay=0.5)
    p.mod('LFO 1', 'Osc 1 Pitch', 1)
    p.mod('LFO 1', 'Osc 2 Pitch', 1)
    p.mod('Mod Wheel', 'Osc 1 Pitch', 0)
    p.mod('Aftertouch', 'Filter 1', 20)
    p.ensemble(7 if ens else 0, mix=5, detune=0.04)
    p.reverb(rev, size=6, width=8, damp=5)
    if mono:
        p.mono(retrigger=False)
    p['Volume'] = 3.5
    return p


def lead(title, w1="Saw", w2="Square", semis2=0.1, cutoff=2200, res=3.0, sweep=20, vib=2, glide_feel=False,
         sync=False, echo=3.0, rev=-3.5, voices=1, detune=0.0, mono=True, drive=0.0, pw_wave=None):
    p = Patch(title)
    p.osc(1, w1, voices=voices, detune=detune, tune=0)
    p.osc(2, w2, voices=voices, detune=detune, semis=semis2)
    p['Osc 2 Sync'] = ON if sync else OFF
    p.mix(1, 8)
    p.mix(2, 7)
    p.filter(1, cutoff, res, mix2=drive, c2_hz=1500)
    p.env('Amp', 0.4, 4, 8.5, 2.5)
    p.env('Env 1', 0.5, 4.5, 3, 2.5)
    p.mod('Env 1', 'Filter 1', sweep)
    if sync:
        p.env('Env 2', 0.5, 5.5, 2, 3)
        p.mod('Env 2', 'Osc 2 Pitch', 15)
    p.lfo(1, "Sine", 5.5, delay=0.4)
    p.mod('LFO 1', 'Osc 1 Pitch', vib)
    p.mod('LFO 1', 'Osc 2 Pitch', vib)
    p.lfo(2, "Triangle", 6.0)
    p.mod('Mod Wheel', 'Osc 1 Pitch', 0)
    p.mod('Aftertouch', 'Filter 1', 20)
    p.mod('Velocity', 'Filter 1', 15)
    p.echo(echo, time=0.33, repeats=3.5, pingpong=True)
    p.reverb(rev, size=6, width=8, damp=4)
    if mono:
        p.mono(retrigger=not glide_feel)
    p['Volume'] = 3.5
    return p


def bass(title, w1="Saw", w2="Square", octave2=-1, cutoff=300, res=3.0, sweep=35, decay=4.5, sustain=4.0,
         release=1.5, mono=True, drive=0.0, sub_sine=False, detune=0.0, voices=1, click=0.0, held=8.0):
    p = Patch(title)
    p.osc(1, w1, voices=voices, detune=detune, tune=-1)
    p.osc(2, w2, voices=1, detune=0, tune=-1 + octave2)
    p.mix(1, 8)
    p.mix(2, 7)
    if sub_sine:
        p.harmonics([10] + [0] * 15)
        p['Osc 3 Octave'] = 0
        p.mix(3, 6, route="direct")
    p.filter(1, cutoff, res, mix2=drive, c2_hz=600)
    p.env('Amp', 0.2, decay + 1.0, held, release)
    p.env('Env 1', 0.0, decay, sustain * 0.5, release)
    p.mod('Env 1', 'Filter 1', sweep)
    p.mod('Velocity', 'Filter 1', 20)
    if click:
        p.env('Env 2', -1, 1.2, 0, 1.0)
        p.mod('Env 2', 'Osc 1 Pitch', click)
    p.mod('Mod Wheel', 'Filter 1', 25)
    p.reverb(-5, size=3, width=4, damp=6)
    if mono:
        p.mono(retrigger=True)
    p['Volume'] = 4.0
    return p


def keys(title, w1="Triangle", w2="Sine", semis2=12, cutoff=2500, res=0.5, decay=6.5, sustain=2.0, release=3.5,
         tremolo=0.0, ph=0.0, ens=0.0, bell=0.0, rev=-3.0):
    p = Patch(title)
    p.osc(1, w1, voices=1, tune=0)
    p.osc(2, w2, voices=1, semis=semis2)
    p.mix(1, 8, ph=ph, ens=ens)
    p.mix(2, 4, ph=ph, ens=ens)
    if bell:
        p.harmonics(BELL_A)
        p['Osc 3 Octave'] = 3
        p.mix(3, bell)
        p.env('Env 2', -1, 3.5, 0, 2.5)
        p.mod('Env 2', 'Mix 3 Level', 40)
    p.filter(1, cutoff, res)
    p.env('Amp', 0.2, decay, sustain, release)
    p.env('Env 1', 0.0, decay - 1.0, 2, release)
    p.mod('Env 1', 'Filter 1', 20)
    p.mod('Velocity', 'Filter 1', 25)
    p.mod('Velocity', 'Mix 1 Level', 20)
    if tremolo:
        p.lfo(1, "Sine", 4.5)
        p.mod('LFO 1', 'Mix 1 Pan', tremolo)
        p.mod('LFO 1', 'Mix 2 Pan', tremolo)
    p.ensemble(7 if ens else 0, mix=5, detune=0.03)
    p.phaser(7 if ph else 0, rate_hz=0.5, mod=4, depth=4)
    p.reverb(rev, size=5, width=8, damp=5)
    p['Volume'] = 4.0
    return p


def organ(title, drawbars, octave=2, perc=0.0, rotor_hz=0.0, ph=0.0, ens=0.0, drive=0.0, click=0.0, rev=-3.5):
    p = Patch(title)
    p.harmonics(drawbars)
    p['Osc 3 Octave'] = octave
    p.mix(1, 0)
    p.mix(3, 9, route="f1", ph=ph, ens=ens)
    if perc:
        p.osc(2, "Sine", voices=1, tune=1)
        p.mix(2, perc)
        p.env('Env 2', -1, 3.0, 0, 1.0)
        p.mod('Env 2', 'Mix 2 Level', 60)
        p['Mix 2 Level'] = 0
    if click:
        p['Noise Colour'] = -3
        p.mix(4, 0)
        p.env('Env 3', -1, 0.8, 0, 0.5)
        p.mod('Env 3', 'Mix 4 Level', click)
    p.filter(1, 9000, 0.0, mix2=drive, c2_hz=2000)
    p.env('Amp', -1, 2, 10, 0.8)
    p.mod('Velocity', 'Filter 1', 0)
    if rotor_hz:
        p.lfo(1, "Sine", rotor_hz)
        p.mod('LFO 1', 'Mix 3 Pan', 60)
        p.mod('LFO 1', 'Osc 3 Pitch', 1)
    p.ensemble(8 if ens else 0, mix=6, detune=0.02)
    p.phaser(7 if ph else 0, rate_hz=0.7, mod=3, shift=5, depth=3)
    p.reverb(rev, size=5, width=9, damp=5)
    p['Volume'] = 3.0
    return p


def bell(title, set_a, set_b=None, octave=3, decay=8.0, release=7.0, morph=0.0, w1=None, ring=0.0, rev=-2.0,
         echo=0.0, attack=-1.0):
    p = Patch(title)
    p.harmonics(set_a, set_b)
    p['Osc 3 Octave'] = octave
    p.mix(1, 0)
    p.mix(3, 9, route="f1")
    if w1:
        p.osc(1, w1, voices=1, tune=1)
        p.mix(1, 3)
    if ring:
        p.osc(2, "Sine", voices=1, semis=19.02)
        p['Ring Mod Input 1'] = 2
        p['Ring Mod Input 2'] = 1
        p.mix(5, ring, route="f1")
    p.filter(1, 9000, 0.5)
    p.env('Amp', attack, decay, 0, release)
    p.env('Env 1', -1, decay - 1.5, 0, release)
    p.mod('Env 1', 'Osc 3 Wave', morph)
    p.mod('Velocity', 'Filter 1', 10)
    p.echo(echo, time=0.5, repeats=4, pingpong=True)
    p.reverb(rev, size=8, width=10, damp=3)
    p['Volume'] = 4.0
    return p


def pluck(title, w1="Saw", w2="Square", semis2=0.1, cutoff=250, sweep=55, decay=4.0, res=2.5, voices=1,
          detune=0.0, echo=0.0, rev=-3.5, ens=0.0, release=3.5):
    p = Patch(title)
    p.osc(1, w1, voices=voices, detune=detune, tune=0)
    p.osc(2, w2, voices=voices, detune=detune, semis=semis2)
    p.mix(1, 8, pan=-1, ens=ens)
    p.mix(2, 6, pan=1, ens=ens)
    p.filter(1, cutoff, res)
    p.env('Amp', -1, decay + 1.6, 0, release)
    p.env('Env 1', -1, decay, 0, release)
    p.mod('Env 1', 'Filter 1', sweep)
    p.mod('Velocity', 'Filter 1', 20)
    p.ensemble(7 if ens else 0, mix=5, detune=0.05)
    p.echo(echo, time=0.375, repeats=4, pingpong=True)
    p.reverb(rev, size=6, width=9, damp=4)
    p['Volume'] = 4.0
    return p


def choir(title, vowel, vowel_b=None, attack=5.5, release=6.0, ens=8.0, rev=-1.5, breath=0.0, morph=0.0):
    p = Patch(title)
    p.harmonics(vowel, vowel_b)
    p.mix(1, 0)
    p.osc(1, "Soft Ramp", voices=5, detune=4, tune=0)
    p.mix(1, 4, ens=ens)
    p.mix(3, 8, ens=ens)
    if breath:
        p['Noise Colour'] = 3
        p.mix(4, breath, route="f2")
        p.filter(2, 2500, 6.0)
    p.filter(1, 2800, 1.0)
    p.env('Amp', attack, 6, 9, release)
    p.lfo(1, "Triangle", 0.2)
    p.mod('LFO 1', 'Osc 3 Wave', morph)
    p.lfo(2, "Sine", 5.0, delay=0.8)
    p.mod('LFO 2', 'Osc 3 Pitch', 1)
    p.ensemble(9, mix=7, detune=0.07)
    p.reverb(rev, size=9, width=10, damp=5)
    p['Volume'] = 3.5
    return p


def fx(title):
    return Patch(title)


def make_bank():
    b = []
    # Pads
    b.append(pad("Warm Analog Pad"))
    b.append(pad("Slow Glass Pad", w1="Triangle", w2="Peak", o3=GLASS, o3level=4, cutoff=4000, attack=6.5))
    b.append(pad("Dark Nebula", w1="Soft Ramp", w2="Saw", cutoff=700, res=3, sweep=10, rev=-1.0, echo=2))
    b.append(pad("Sweeping Phaser", ph=8, ens=3, cutoff=2500, sweep=15))
    b.append(pad("Choir Mist Pad", w1="Soft Ramp", w2="Triangle", o3=VOX_A, o3level=5, noise=1.5, cutoff=2200))
    b.append(pad("Fifth Horizon", semis2=7, cutoff=1500, attack=5.5))
    b.append(pad("Silk Strings Pad", w1="Ramp", w2="Ramp", voices=7, detune=6, cutoff=2600, attack=5.0))
    b.append(pad("Cloud Bed", w1="Triangle", w2="Sine", cutoff=3000, res=0.5, attack=7.0, release=8.0, echo=3))
    b.append(pad("Cluster Shimmer", w1="Cluster 1", w2="Cluster 2", cutoff=5000, rev=-0.5, echo=3, attack=6))
    b.append(pad("Octava Wash", w1="Octava", w2="Soft Ramp", cutoff=2000, sweep=20, attack=5))
    b.append(pad("Breathing Pad", cutoff=900, sweep=30, attack=6.5, noise=2.0))
    b.append(pad("Square Dream", w1="Square", w2="Square", semis2=12.07, cutoff=1600, ph=6, ens=5))
    b.append(pad("Polar Drift", w1="Peak Ramp", w2="Saw", cutoff=1200, res=4, sweep=25, attack=7.5, rev=-1))
    b.append(pad("Soft Cushion", w1="Soft Ramp", w2="Soft Ramp", voices=3, detune=3, cutoff=1200, attack=4.5))
    # Strings
    b.append(strings("String Ensemble"))
    b.append(strings("Chamber Strings", voices=4, detune=3.5, attack=4.0, cutoff=3500))
    b.append(strings("Slow Violins", attack=5.5, octave_up=True, cutoff=4000))
    b.append(strings("Dark Cellos", cutoff=1200, attack=4.2, res=1.5))
    b.append(strings("Phased Strings", ph=7, ens=6))
    b.append(strings("Bright Section", cutoff=6000, attack=3.5, octave_up=True))
    b.append(strings("Film Score Strings", voices=7, detune=6, attack=6.0, release=7.0, rev=-1.0))
    b.append(strings("Tremolo Strings", attack=3.0, cutoff=3200, tremolo=25))
    b.append(strings("Pizzicato Hall", attack=-1, decay=5.4, sustain=0, release=3.0, cutoff=2500))
    b.append(strings("Lush Octaves", octave_up=True, voices=7, detune=7, ens=10))
    # Brass
    b.append(brass("Brass Section"))
    b.append(brass("Soft Horns", attack=3.0, cutoff=350, sweep=30, res=0.5, ens=4))
    b.append(brass("Stab Brass", attack=1.2, decay=3.5, sustain=4.0, release=1.8, sweep=55))
    b.append(brass("Solo Trumpet", voices=1, detune=0, mono=True, cutoff=700, sweep=40, res=2.5))
    b.append(brass("Fat Fifth Brass", semis2=7, voices=3, detune=3))
    b.append(brass("Synth Brass 80s", attack=1.8, sweep=50, res=3, voices=3, detune=4, ens=6))
    b.append(brass("Tuba Low", voices=1, mono=True, cutoff=200, sweep=30, semis2=-12))
    b.append(brass("Swelling Brass", attack=6.5, sweep=40, release=4.0, rev=-2))
    b.append(brass("Bright Fanfare", cutoff=900, sweep=55, attack=1.5, res=2, semis2=12))
    b.append(brass("Velvet Horns", attack=2.8, cutoff=300, sweep=25, res=0.5, ens=7, rev=-2.5))
    # Leads
    b.append(lead("Classic Mono Lead"))
    b.append(lead("Sync Screamer", w1="Saw", w2="Saw", semis2=7, sync=True, cutoff=4000, res=2.0))
    b.append(lead("Square Whistle", w1="Square", w2="Sine", semis2=12, cutoff=3500, res=1, sweep=5, vib=3))
    b.append(lead("Fat Unison Lead", voices=5, detune=4, cutoff=2500, res=2, drive=3))
    b.append(lead("Soft Flute Lead", w1="Triangle", w2="Sine", semis2=12, cutoff=1800, res=0.5, sweep=8, vib=3,
                  glide_feel=True))
    b.append(lead("Acid Squelch", w1="Saw", w2="Saw", semis2=0, cutoff=400, res=8.5, sweep=50, echo=2))
    b.append(lead("Peak Solo", w1="Peak", w2="Peak Ramp", semis2=-12, cutoff=3000, res=3))
    b.append(lead("Poly Lead", mono=False, voices=2, detune=3, cutoff=3000))
    b.append(lead("Fifth Lead", semis2=7, cutoff=2600, res=2.5))
    b.append(lead("Legato Singer", w1="Soft Ramp", w2="Triangle", semis2=0.1, cutoff=2000, glide_feel=True, vib=3))
    b.append(lead("Driven Lead", drive=7, cutoff=1800, res=4))
    b.append(lead("Cluster Lead", w1="Cluster 2", w2="Saw", semis2=12, cutoff=3500, res=2))
    b.append(lead("Octava Lead", w1="Octava", w2="Square", semis2=-12, cutoff=2500))
    b.append(lead("Echo Lead", echo=6, rev=-2.0, cutoff=2800))
    # Basses
    b.append(bass("Deep Mono Bass"))
    b.append(bass("Sub Bass", w1="Sine", w2="Triangle", cutoff=200, res=0.5, sweep=10, sub_sine=True))
    b.append(bass("Acid Bass", w1="Saw", w2="Saw", octave2=0, cutoff=200, res=8.8, sweep=60, decay=3.5))
    b.append(bass("Square Bass", w1="Square", w2="Square", cutoff=400, res=2, sweep=30))
    b.append(bass("Punch Bass", cutoff=250, sweep=55, decay=3.0, click=20))
    b.append(bass("Rubber Bass", w1="Soft Ramp", w2="Triangle", cutoff=180, res=5.5, sweep=38, decay=4))
    b.append(bass("Fat Unison Bass", voices=3, detune=3, cutoff=350, drive=3))
    b.append(bass("Driven Bass", drive=8, cutoff=300, res=3, sweep=40))
    b.append(bass("Pluck Bass", sweep=60, decay=4.2, sustain=0, release=1.0, cutoff=150, held=0))
    b.append(bass("Synth Bass Poly", mono=False, cutoff=400, sweep=35))
    b.append(bass("Woody Bass", w1="Triangle", w2="Sine", cutoff=600, res=1, sweep=20, decay=4, sustain=2,
                  click=10))
    b.append(bass("Growl Bass", w1="Peak Ramp", w2="Saw", octave2=0, cutoff=250, res=6, sweep=40, drive=5))
    b.append(bass("Soft Round Bass", w1="Soft Ramp", w2="Sine", cutoff=350, res=0.5, sweep=15, sub_sine=True))
    b.append(bass("Octave Bass", w1="Saw", w2="Square", octave2=1, cutoff=500, sweep=30))
    # Keys
    b.append(keys("Electric Piano", tremolo=30, ens=4))
    b.append(keys("Soft Keys", w1="Sine", w2="Triangle", semis2=12, cutoff=1800))
    b.append(keys("Bell Piano", bell=4, cutoff=4000))
    b.append(keys("Phased Keys", ph=7, tremolo=0, cutoff=2200))
    b.append(keys("Clavi Funk", w1="Peak", w2="Square", semis2=0.1, cutoff=3500, res=3, decay=5.5, sustain=0,
                  release=1.5))
    b.append(keys("Harpsichord", w1="Ramp", w2="Square", semis2=12, cutoff=6000, res=1.5, decay=6, sustain=0,
                  release=2))
    b.append(keys("Toy Piano", w1="Square", w2="Sine", semis2=24, cutoff=5000, decay=5.5, sustain=0, bell=3))
    b.append(keys("Suitcase Tines", w1="Sine", w2="Peak", semis2=12, tremolo=45, ens=3, decay=7, sustain=3))
    b.append(keys("Warm Upright", w1="Soft Ramp", w2="Triangle", semis2=12, cutoff=1500, decay=7, sustain=1))
    b.append(keys("Chorus Keys", ens=9, cutoff=2500, decay=6, sustain=3))
    # Organs
    b.append(organ("Full Drawbars", ORGAN_FULL, perc=0, rotor_hz=6.0, drive=2))
    b.append(organ("Soft Gospel Organ", ORGAN_SOFT, rotor_hz=0.8, ens=5))
    b.append(organ("Jazz Organ Perc", ORGAN_JAZZ, perc=7, rotor_hz=0.8, click=40))
    b.append(organ("Reed Organ", ORGAN_REED, rotor_hz=0, ens=6))
    b.append(organ("Church Organ", ORGAN_FULL, octave=1, rev=-0.5, ens=4))
    b.append(organ("Rock Organ", ORGAN_FULL, drive=8, rotor_hz=6.0, click=50))
    b.append(organ("Phased Organ", ORGAN_JAZZ, ph=8))
    b.append(organ("Flute Organ", ORGAN_SOFT, octave=3, rotor_hz=0.8))
    b.append(organ("Hollow Combo", HOLLOW, rotor_hz=6.5, click=30))
    b.append(organ("Bright Drawbars", BRIGHT, rotor_hz=0.8, drive=3))
    # Bells and mallets
    b.append(bell("Tubular Bells", BELL_A))
    b.append(bell("Glass Bells", GLASS, octave=3, decay=7, echo=3))
    b.append(bell("Morphing Chimes", BELL_A, BELL_B, morph=60, decay=8.5))
    b.append(bell("Ring Bell", BELL_B, ring=5, decay=7.5))
    b.append(bell("Vibraphone", [10, 0, 0, 4, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0], octave=2, decay=7, release=5))
    b.append(bell("Marimba", [10, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], octave=2, decay=5.5, release=3))
    b.append(bell("Music Box", GLASS, octave=3, decay=6, release=5, w1="Sine", echo=2))
    b.append(bell("Gamelan", BELL_B, ring=4, octave=2, decay=7, rev=-1.5))
    b.append(bell("Crystal Swell", GLASS, BELL_A, morph=40, attack=5, decay=9, rev=-1))
    b.append(bell("Soft Celesta", [10, 0, 3, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0], octave=3, decay=6, release=5))
    # Plucks
    b.append(pluck("Bright Pluck"))
    b.append(pluck("Harp Pluck", w1="Triangle", w2="Saw", semis2=12, cutoff=600, sweep=40, rev=-2.0))
    b.append(pluck("Echo Pluck", echo=6, cutoff=300))
    b.append(pluck("Unison Pluck", voices=5, detune=4, ens=6))
    b.append(pluck("Koto Pluck", w1="Peak", w2="Square", semis2=12, cutoff=900, res=3.5, decay=4.5))
    b.append(pluck("Nylon Guitar", w1="Soft Ramp", w2="Triangle", semis2=12, cutoff=700, sweep=35, res=1))
    b.append(pluck("Steel Strum", w1="Ramp", w2="Saw", semis2=12.08, cutoff=900, sweep=45, decay=5))
    b.append(pluck("Short Blip", w1="Square", w2="Sine", semis2=12, decay=3.4, sweep=40, release=1.5))
    b.append(pluck("Resonant Pluck", res=7.5, cutoff=200, sweep=50, decay=4.5))
    b.append(pluck("Kalimba", w1="Sine", w2="Triangle", semis2=24, cutoff=2000, sweep=20, decay=4.0))
    b.append(pluck("Dub Chord Stab", w1="Saw", w2="Saw", semis2=7, cutoff=400, sweep=40, decay=3.5, echo=7))
    b.append(pluck("Picked Bass Pluck", w1="Saw", w2="Square", semis2=-12, cutoff=180, sweep=45, decay=4.4))
    # Arpeggio and step sounds
    for title, clock, amount, w, echo in (("Random Filter Steps", 0.25, 35, "White Noise", 3),
                                          ("Step Pitch Pattern", 0.5, 7, "Pulse", 2),
                                          ("Sample Hold Bleeps", 0.125, 40, "White Noise", 5),
                                          ("Pink Drift Steps", 0.5, 25, "Pink Noise", 4),
                                          ("Triangle Seq Bass", 0.25, 30, "Triangle", 0),
                                          ("Saw Step Sweep", 0.25, 30, "Saw", 3)):
        p = pluck(title, cutoff=350, sweep=30, echo=echo)
        p.env('Amp', -1, 6, 6.5, 3.5)
        p.sample_hold(clock, 1.1, w)
        if 'Pitch' in title:
            p.mod('S&H', 'Osc 1 Pitch', amount)
            p.mod('S&H', 'Osc 2 Pitch', amount)
        else:
            p.mod('S&H', 'Filter 1', amount)
        if 'Bass' in title:
            p.osc(1, "Saw", voices=1, tune=-1)
            p.osc(2, "Square", voices=1, tune=-2)
        b.append(p)
    # Choir and voices
    b.append(choir("Ahh Choir", VOX_A))
    b.append(choir("Ooh Voices", VOX_O, breath=1.5))
    b.append(choir("Vowel Morph Choir", VOX_O, VOX_A, morph=60))
    b.append(choir("Breathy Voices", VOX_A, breath=3.5, attack=6.0))
    # Sync and ring sounds
    p = lead("Sync Sweep Lead", w1="Saw", w2="Saw", semis2=12, sync=True, cutoff=5000, res=1.5)
    p.lfo(3, "Triangle", 0.4)
    p.mod('LFO 3', 'Osc 2 Pitch', 25)
    b.append(p)
    p = lead("Ring Mod Lead", w1="Square", w2="Sine", semis2=7.02, cutoff=4000, res=1)
    p.mix(2, 2)
    p.mix(5, 7, route="f1")
    p['Ring Mod Input 1'] = 0
    p['Ring Mod Input 2'] = 1
    b.append(p)
    p = keys("Ring Mod Keys", w1="Triangle", w2="Sine", semis2=17.1, cutoff=5000)
    p.mix(5, 6, route="f1")
    p['Ring Mod Input 1'] = 0
    p['Ring Mod Input 2'] = 1
    b.append(p)
    p = bass("Sync Bass", w1="Saw", w2="Saw", octave2=0, cutoff=900, res=2, sweep=25)
    p['Osc 2 Sync'] = ON
    p.env('Env 2', -1, 4.0, 0, 1.5)
    p.mod('Env 2', 'Osc 2 Pitch', 20)
    p.mix(1, 3)
    b.append(p)
    # Effects and textures
    p = pad("Wind Tunnel", noise=8, cutoff=700, res=7, attack=6, rev=-1)
    p.mix(1, 0)
    p.mix(2, 0)
    p['Noise Colour'] = -2
    p.lfo(1, "Triangle", 0.1)
    p.mod('LFO 1', 'Filter 1', 40)
    b.append(p)
    p = pluck("Laser Zap", w1="Saw", w2="Square", semis2=12, cutoff=5000, sweep=0, decay=4)
    p.env('Env 2', -1, 3.0, 0, 2)
    p.mod('Env 2', 'Osc 1 Pitch', 30)
    p.mod('Env 2', 'Osc 2 Pitch', 30)
    b.append(p)
    p = pad("Space Drone", w1="Cluster 1", w2="Octava", semis2=-12, cutoff=800, res=5, attack=8, release=9,
            rev=0, echo=5)
    p.lfo(1, "Pink Noise", 0.05)
    p.mod('LFO 1', 'Filter 1', 30)
    b.append(p)
    p = bell("Metal Clang", BELL_B, ring=8, octave=1, decay=6, rev=-1.5)
    p.mod('Velocity', 'Mix 5 Level', 20)
    b.append(p)
    p = pluck("Rain Drops", w1="Sine", w2="Sine", semis2=24, cutoff=3000, sweep=10, decay=2.5, echo=7)
    p.env('Amp', -1, 5, 5, 4)
    p.sample_hold(0.125, 1.0, "White Noise")
    p.mod('S&H', 'Osc 1 Pitch', 20)
    p.mod('S&H', 'Mix 1 Pan', 90)
    # A falling saw on the levels, one cycle per S&H step at 120 bpm: each step is a drop.
    p.mix(1, 4.5, pan=-1)
    p.mix(2, 3, pan=1)
    p.lfo(2, "Saw", 16.0)
    p.mod('LFO 2', 'Mix 1 Level', 99)
    p.mod('LFO 2', 'Mix 2 Level', 60)
    b.append(p)
    p = fx("Sea Surf")
    p.mix(1, 0)
    p.mix(4, 9, route="f1")
    p['Noise Colour'] = 1
    p.filter(1, 600, 2)
    p.lfo(1, "Sine", 0.08)
    p.mod('LFO 1', 'Filter 1', 50)
    p.mod('LFO 1', 'Mix 4 Level', 30)
    p.env('Amp', 6, 7, 9, 8)
    p.reverb(-1, size=9, width=10, damp=3)
    b.append(p)
    p = lead("Siren Sweep", w1="Triangle", w2="Sine", semis2=12, cutoff=6000, res=0.5, sweep=0, echo=4)
    p.lfo(1, "Triangle", 0.3)
    p.mod('LFO 1', 'Osc 1 Pitch', 15)
    p.mod('LFO 1', 'Osc 2 Pitch', 15)
    b.append(p)
    p = pad("Phaser Storm", w1="Saw", w2="Cluster 2", noise=4, ph=10, ens=0, cutoff=3000, res=2, sweep=20)
    p.phaser(9, rate_hz=0.2, mod=7, shift=12, depth=7)
    b.append(p)
    p = pluck("Robot Chatter", w1="Square", w2="Peak", semis2=5, cutoff=1200, res=6, sweep=20, echo=3)
    p.env('Amp', -1, 6, 6, 3)
    p.sample_hold(0.0625, 2.0, "White Noise")
    p.mod('S&H', 'Filter 1', 45)
    p.mod('S&H', 'Osc 2 Pitch', 12)
    b.append(p)
    p = pad("Frozen Echoes", w1="Triangle", w2="Peak", cutoff=3500, attack=3, echo=8, rev=0)
    p.echo(8, time=0.7, repeats=7, pingpong=True)
    b.append(p)
    return b


# The resources are padded with trailing newlines to these sizes: the program parser drops
# blank lines and trim lines past the 128th belong to no program.
CSV_BYTES = 148991
TRIMS_BYTES = 894


def padded(text, size):
    return text + '\n' * max(0, size - len(text.encode('utf-8')))


def main():
    bank = make_bank()
    if len(bank) != 128:
        sys.exit('the bank holds %d programs, not 128' % len(bank))
    titles = [p.title for p in bank]
    dupes = {t for t in titles if titles.count(t) > 1}
    if dupes:
        sys.exit('duplicate titles: %s' % ', '.join(sorted(dupes)))
    # Numbered from 001: the display shows the program index plus one.
    lines = [p.line(i + 1) for i, p in enumerate(bank)]
    resources = os.path.join(MIREL, 'resources')
    with open(os.path.join(resources, 'factory.csv'), 'w', newline='\n') as f:
        f.write(padded('\n'.join(lines) + '\n', CSV_BYTES))
    trims_path = os.path.join(resources, 'trims_factory.txt')
    if not os.path.exists(trims_path):
        # Unit trims until MirelCalibrateTrims levels the programs.
        with open(trims_path, 'w', newline='\n') as f:
            f.write(padded(''.join('1.000\n' for _ in bank), TRIMS_BYTES))


if __name__ == '__main__':
    main()
