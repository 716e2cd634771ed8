/*
 * Defines the fixed parameter table and the display names for the matrix sources, its main and pan
 * destinations, and the waves. Each row carries an id, a name, a min and max, a default, a display
 * range, a step (0 on continuous rows, 1 on whole-number and choice rows), a comma list of choice
 * names and a global flag. On each choice row the names number max - min + 1, one per whole step:
 * the seven LFO waves fill 0..6. Portamento (291) and Note Priority (303) are the rows that set
 * the global flag. A rate of -10 to 5 taken through rateIncrement (440·2^(v-5) Hz) spans about
 * 0.0134 Hz to 440 Hz.
 */
#include "MirelParameters.h"

// The parameter table, in table order. The row index is the parameter's identity:
// programs, the factory data and the editor's controls refer to rows by it.
//
// Families: rows 18-72 pan matrix ("p0000396C_r_c"), 73-88 Osc 3 Green harmonics,
// 90-105 Osc 3 Red harmonics, 131-251 main matrix ("p00001B6E_r_c").
const std::array<ParameterInfo, kNumParameters> kParameterTable { {
//    id, name, min, max, default, displayMin, displayMax, interval, choices, global
    { "p0000541F", "Ensemble Return", 0.0f, 10.0f, 1.483916f, 0.0f, 10.0f, 0.0f, "", false }, // 0
    { "p00007368", "Echo Time", 0.0f, 1.0f, 0.558811f, 0.0f, 1.0f, 0.0f, "", false }, // 1
    { "p0000292B", "Echo Repeats", -10.0f, 10.0f, -5.674033f, -10.0f, 10.0f, 0.0f, "", false }, // 2
    { "p000002C7", "Filter 2 Mix 2", 0.0f, 10.0f, 6.891179f, 0.0f, 10.0f, 0.0f, "", false }, // 3
    { "p00004D7B", "Echo Mix", 0.0f, 10.0f, 4.856195f, 0.0f, 10.0f, 0.0f, "", false }, // 4
    { "p00007917", "Ensemble Mix", 0.0f, 10.0f, 2.765707f, 0.0f, 10.0f, 0.0f, "", false }, // 5
    { "p00000371", "S&H Clock", 0.01f, 8.0f, 4.751197f, 0.01f, 8.0f, 0.0f, "", false }, // 6
    { "p00001A42", "Phaser Mod", 0.0f, 7.0f, 6.198764f, 0.0f, 7.0f, 0.0f, "", false }, // 7
    { "p00001557", "Phaser Return", 0.0f, 10.0f, 8.355432f, 0.0f, 10.0f, 0.0f, "", false }, // 8
    { "p00006EF9", "Phaser Rate", -10.0f, -1.0f, -1.184639f, -10.0f, -1.0f, 0.0f, "", false }, // 9
    { "p00004460", "S&H Rate", -10.0f, 5.0f, 2.748512f, -10.0f, 5.0f, 0.0f, "", false }, // 10
    { "p00001FB3", "Ensemble Detune", 0.001f, 0.1f, 0.065478f, 0.001f, 0.1f, 0.0f, "", false }, // 11
    { "p00001E52", "Reverb Size", 0.0f, 10.0f, 9.68666f, 0.0f, 10.0f, 0.0f, "", false }, // 12
    { "p00006740", "Filter 2 Mix 3", 0.0f, 10.0f, 4.360048f, 0.0f, 10.0f, 0.0f, "", false }, // 13
    { "p00001C15", "Reverb Damp", 0.0f, 10.0f, 2.584146f, 0.0f, 10.0f, 0.0f, "", false }, // 14
    { "p000046B2", "Filter 1 Mix 3", 0.0f, 10.0f, 2.062135f, 0.0f, 10.0f, 0.0f, "", false }, // 15
    { "p00003701", "Reverb Width", 0.0f, 10.0f, 6.293855f, 0.0f, 10.0f, 0.0f, "", false }, // 16
    { "p000030F1", "Filter 1 Mix 2", 0.0f, 10.0f, 3.670442f, 0.0f, 10.0f, 0.0f, "", false }, // 17
    { "p0000396C_0_0", "Env 1 > Mix 1 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 18
    { "p0000396C_0_1", "Env 1 > Mix 2 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 19
    { "p0000396C_0_2", "Env 1 > Mix 3 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 20
    { "p0000396C_0_3", "Env 1 > Mix 4 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 21
    { "p0000396C_0_4", "Env 1 > Mix 5 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 22
    { "p0000396C_1_0", "Env 2 > Mix 1 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 23
    { "p0000396C_1_1", "Env 2 > Mix 2 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 24
    { "p0000396C_1_2", "Env 2 > Mix 3 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 25
    { "p0000396C_1_3", "Env 2 > Mix 4 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 26
    { "p0000396C_1_4", "Env 2 > Mix 5 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 27
    { "p0000396C_2_0", "Env 3 > Mix 1 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 28
    { "p0000396C_2_1", "Env 3 > Mix 2 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 29
    { "p0000396C_2_2", "Env 3 > Mix 3 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 30
    { "p0000396C_2_3", "Env 3 > Mix 4 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 31
    { "p0000396C_2_4", "Env 3 > Mix 5 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 32
    { "p0000396C_3_0", "LFO 1 > Mix 1 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 33
    { "p0000396C_3_1", "LFO 1 > Mix 2 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 34
    { "p0000396C_3_2", "LFO 1 > Mix 3 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 35
    { "p0000396C_3_3", "LFO 1 > Mix 4 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 36
    { "p0000396C_3_4", "LFO 1 > Mix 5 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 37
    { "p0000396C_4_0", "LFO 2 > Mix 1 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 38
    { "p0000396C_4_1", "LFO 2 > Mix 2 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 39
    { "p0000396C_4_2", "LFO 2 > Mix 3 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 40
    { "p0000396C_4_3", "LFO 2 > Mix 4 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 41
    { "p0000396C_4_4", "LFO 2 > Mix 5 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 42
    { "p0000396C_5_0", "LFO 3 > Mix 1 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 43
    { "p0000396C_5_1", "LFO 3 > Mix 2 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 44
    { "p0000396C_5_2", "LFO 3 > Mix 3 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 45
    { "p0000396C_5_3", "LFO 3 > Mix 4 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 46
    { "p0000396C_5_4", "LFO 3 > Mix 5 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 47
    { "p0000396C_6_0", "LFO 4 > Mix 1 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 48
    { "p0000396C_6_1", "LFO 4 > Mix 2 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 49
    { "p0000396C_6_2", "LFO 4 > Mix 3 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 50
    { "p0000396C_6_3", "LFO 4 > Mix 4 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 51
    { "p0000396C_6_4", "LFO 4 > Mix 5 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 52
    { "p0000396C_7_0", "S&H > Mix 1 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 53
    { "p0000396C_7_1", "S&H > Mix 2 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 54
    { "p0000396C_7_2", "S&H > Mix 3 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 55
    { "p0000396C_7_3", "S&H > Mix 4 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 56
    { "p0000396C_7_4", "S&H > Mix 5 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 57
    { "p0000396C_8_0", "Velocity > Mix 1 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 58
    { "p0000396C_8_1", "Velocity > Mix 2 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 59
    { "p0000396C_8_2", "Velocity > Mix 3 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 60
    { "p0000396C_8_3", "Velocity > Mix 4 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 61
    { "p0000396C_8_4", "Velocity > Mix 5 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 62
    { "p0000396C_9_0", "Aftertouch > Mix 1 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 63
    { "p0000396C_9_1", "Aftertouch > Mix 2 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 64
    { "p0000396C_9_2", "Aftertouch > Mix 3 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 65
    { "p0000396C_9_3", "Aftertouch > Mix 4 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 66
    { "p0000396C_9_4", "Aftertouch > Mix 5 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 67
    { "p0000396C_10_0", "Mod Wheel > Mix 1 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 68
    { "p0000396C_10_1", "Mod Wheel > Mix 2 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 69
    { "p0000396C_10_2", "Mod Wheel > Mix 3 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 70
    { "p0000396C_10_3", "Mod Wheel > Mix 4 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 71
    { "p0000396C_10_4", "Mod Wheel > Mix 5 Pan", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 72
    { "p00003D7D_0", "Osc 3 Green 1", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 73
    { "p00003D7D_1", "Osc 3 Green 2", 0.0f, 10.0f, 2.85714f, 0.0f, 10.0f, 0.0f, "", false }, // 74
    { "p00003D7D_2", "Osc 3 Green 3", 0.0f, 10.0f, 8.0f, 0.0f, 10.0f, 0.0f, "", false }, // 75
    { "p00003D7D_3", "Osc 3 Green 4", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 76
    { "p00003D7D_4", "Osc 3 Green 5", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 77
    { "p00003D7D_5", "Osc 3 Green 6", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 78
    { "p00003D7D_6", "Osc 3 Green 7", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 79
    { "p00003D7D_7", "Osc 3 Green 8", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 80
    { "p00003D7D_8", "Osc 3 Green 9", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 81
    { "p00003D7D_9", "Osc 3 Green 10", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 82
    { "p00003D7D_10", "Osc 3 Green 11", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 83
    { "p00003D7D_11", "Osc 3 Green 12", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 84
    { "p00003D7D_12", "Osc 3 Green 13", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 85
    { "p00003D7D_13", "Osc 3 Green 14", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 86
    { "p00003D7D_14", "Osc 3 Green 15", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 87
    { "p00003D7D_15", "Osc 3 Green 16", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 88
    { "p00004855", "Filter 2 Cutoff 3", 0.0f, 10.0f, 3.949999f, 0.0f, 10.0f, 0.0f, "", false }, // 89
    { "p0000196B_0", "Osc 3 Red 1", 0.0f, 10.0f, 10.0f, 0.0f, 10.0f, 0.0f, "", false }, // 90
    { "p0000196B_1", "Osc 3 Red 2", 0.0f, 10.0f, 4.57143f, 0.0f, 10.0f, 0.0f, "", false }, // 91
    { "p0000196B_2", "Osc 3 Red 3", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 92
    { "p0000196B_3", "Osc 3 Red 4", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 93
    { "p0000196B_4", "Osc 3 Red 5", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 94
    { "p0000196B_5", "Osc 3 Red 6", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 95
    { "p0000196B_6", "Osc 3 Red 7", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 96
    { "p0000196B_7", "Osc 3 Red 8", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 97
    { "p0000196B_8", "Osc 3 Red 9", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 98
    { "p0000196B_9", "Osc 3 Red 10", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 99
    { "p0000196B_10", "Osc 3 Red 11", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 100
    { "p0000196B_11", "Osc 3 Red 12", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 101
    { "p0000196B_12", "Osc 3 Red 13", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 102
    { "p0000196B_13", "Osc 3 Red 14", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 103
    { "p0000196B_14", "Osc 3 Red 15", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 104
    { "p0000196B_15", "Osc 3 Red 16", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 105
    { "p0000771B", "LFO 2 Range", 0.0f, 10.0f, 7.587618f, 0.0f, 10.0f, 0.0f, "", false }, // 106
    { "p00004B6C", "LFO 2 Wave", 0.0f, 6.0f, 0.0f, 0.0f, 6.0f, 1.0f, "Sine,Saw,Ramp,Triangle,Pulse,White Noise,Pink Noise", false }, // 107
    { "p00001484", "LFO 1 Rate", -10.0f, 5.0f, -9.004889f, -10.0f, 5.0f, 0.0f, "", false }, // 108
    { "p00004657", "Osc 1 Tune Range", 0.0f, 2.0f, 0.0f, 0.0f, 2.0f, 1.0f, "Octave,Note,Free", false }, // 109
    { "p00002C42", "S&H Wave", 0.0f, 6.0f, 1.0f, 0.0f, 6.0f, 1.0f, "Sine,Saw,Ramp,Triangle,Pulse,White Noise,Pink Noise", false }, // 110
    { "p00000113", "Mix 3 Ensemble Send", 0.0f, 10.0f, 3.469698f, 0.0f, 10.0f, 0.0f, "", false }, // 111
    { "p00001D30", "Echo Ping Pong", 0.0f, 10.0f, 1.282126f, 0.0f, 10.0f, 0.0f, "", false }, // 112
    { "p000040E0", "Amp Sustain", 0.0f, 10.0f, 6.68149f, 0.0f, 10.0f, 0.0f, "", false }, // 113
    { "p000006CB", "Env 1 Release", 0.0f, 10.0f, 7.922579f, 0.0f, 10.0f, 0.0f, "", false }, // 114
    { "p00002664", "Env 1 Decay", 0.0f, 10.0f, 7.420497f, 0.0f, 10.0f, 0.0f, "", false }, // 115
    { "p000009AA", "Filter Routing", 0.0f, 10.0f, 9.748405f, 0.0f, 10.0f, 0.0f, "", false }, // 116
    { "p00003844", "Mix 3 Phaser Send", 0.0f, 10.0f, 0.208096f, 0.0f, 10.0f, 0.0f, "", false }, // 117
    { "p00005754", "Env 2 Decay", 0.0f, 10.0f, 6.503602f, 0.0f, 10.0f, 0.0f, "", false }, // 118
    { "p00001555", "Env 2 Attack", -1.0f, 10.0f, 5.466181f, -1.0f, 10.0f, 0.0f, "", false }, // 119
    { "p00007688", "Env 2 Sustain", 0.0f, 10.0f, 2.711917f, 0.0f, 10.0f, 0.0f, "", false }, // 120
    { "p000057C8", "Filter 1 Cutoff 1", 0.0f, 10.0f, 6.851565f, 0.0f, 10.0f, 0.0f, "", false }, // 121
    { "p000072F3", "Filter 1 Cutoff 3", 0.0f, 10.0f, 4.566898f, 0.0f, 10.0f, 0.0f, "", false }, // 122
    { "p000057E0", "Mix 5 Route", 0.0f, 2.0f, 2.0f, 0.0f, 2.0f, 1.0f, "Direct,Filter 1,Filter 2", false }, // 123
    { "p00003657", "Mix 4 Route", 0.0f, 2.0f, 0.0f, 0.0f, 2.0f, 1.0f, "Direct,Filter 1,Filter 2", false }, // 124
    { "p00006714", "Osc 2 Voices", 1.0f, 7.0f, 3.0f, 1.0f, 7.0f, 1.0f, "1,2,3,4,5,6,7", false }, // 125
    { "p00003D31", "Mix 1 Level", 0.0f, 10.0f, 9.850208f, 0.0f, 10.0f, 0.0f, "", false }, // 126
    { "p00000000", "Mix 1 Pan", -5.0f, 5.0f, 1.862929f, -5.0f, 5.0f, 0.0f, "", false }, // 127
    { "p000071BB", "Mix 5 Ensemble Send", 0.0f, 10.0f, 4.230973f, 0.0f, 10.0f, 0.0f, "", false }, // 128
    { "p00006477", "Mix 5 Pan", -5.0f, 5.0f, -0.105491f, -5.0f, 5.0f, 0.0f, "", false }, // 129
    { "p00006AE1", "Osc 2 Tune", -4.0f, 4.0f, 0.978766f, -4.0f, 4.0f, 0.0f, "", false }, // 130
    { "p00001B6E_0_0", "Env 1 > Osc 1 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 131
    { "p00001B6E_0_1", "Env 1 > Osc 2 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 132
    { "p00001B6E_0_2", "Env 1 > Osc 3 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 133
    { "p00001B6E_0_3", "Env 1 > Osc 3 Wave", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 134
    { "p00001B6E_0_4", "Env 1 > Filter 1", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 135
    { "p00001B6E_0_5", "Env 1 > Filter 2", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 136
    { "p00001B6E_0_6", "Env 1 > Mix 1 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 137
    { "p00001B6E_0_7", "Env 1 > Mix 2 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 138
    { "p00001B6E_0_8", "Env 1 > Mix 3 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 139
    { "p00001B6E_0_9", "Env 1 > Mix 4 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 140
    { "p00001B6E_0_10", "Env 1 > Mix 5 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 141
    { "p00001B6E_1_0", "Env 2 > Osc 1 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 142
    { "p00001B6E_1_1", "Env 2 > Osc 2 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 143
    { "p00001B6E_1_2", "Env 2 > Osc 3 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 144
    { "p00001B6E_1_3", "Env 2 > Osc 3 Wave", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 145
    { "p00001B6E_1_4", "Env 2 > Filter 1", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 146
    { "p00001B6E_1_5", "Env 2 > Filter 2", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 147
    { "p00001B6E_1_6", "Env 2 > Mix 1 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 148
    { "p00001B6E_1_7", "Env 2 > Mix 2 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 149
    { "p00001B6E_1_8", "Env 2 > Mix 3 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 150
    { "p00001B6E_1_9", "Env 2 > Mix 4 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 151
    { "p00001B6E_1_10", "Env 2 > Mix 5 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 152
    { "p00001B6E_2_0", "Env 3 > Osc 1 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 153
    { "p00001B6E_2_1", "Env 3 > Osc 2 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 154
    { "p00001B6E_2_2", "Env 3 > Osc 3 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 155
    { "p00001B6E_2_3", "Env 3 > Osc 3 Wave", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 156
    { "p00001B6E_2_4", "Env 3 > Filter 1", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 157
    { "p00001B6E_2_5", "Env 3 > Filter 2", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 158
    { "p00001B6E_2_6", "Env 3 > Mix 1 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 159
    { "p00001B6E_2_7", "Env 3 > Mix 2 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 160
    { "p00001B6E_2_8", "Env 3 > Mix 3 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 161
    { "p00001B6E_2_9", "Env 3 > Mix 4 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 162
    { "p00001B6E_2_10", "Env 3 > Mix 5 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 163
    { "p00001B6E_3_0", "LFO 1 > Osc 1 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 164
    { "p00001B6E_3_1", "LFO 1 > Osc 2 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 165
    { "p00001B6E_3_2", "LFO 1 > Osc 3 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 166
    { "p00001B6E_3_3", "LFO 1 > Osc 3 Wave", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 167
    { "p00001B6E_3_4", "LFO 1 > Filter 1", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 168
    { "p00001B6E_3_5", "LFO 1 > Filter 2", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 169
    { "p00001B6E_3_6", "LFO 1 > Mix 1 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 170
    { "p00001B6E_3_7", "LFO 1 > Mix 2 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 171
    { "p00001B6E_3_8", "LFO 1 > Mix 3 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 172
    { "p00001B6E_3_9", "LFO 1 > Mix 4 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 173
    { "p00001B6E_3_10", "LFO 1 > Mix 5 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 174
    { "p00001B6E_4_0", "LFO 2 > Osc 1 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 175
    { "p00001B6E_4_1", "LFO 2 > Osc 2 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 176
    { "p00001B6E_4_2", "LFO 2 > Osc 3 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 177
    { "p00001B6E_4_3", "LFO 2 > Osc 3 Wave", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 178
    { "p00001B6E_4_4", "LFO 2 > Filter 1", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 179
    { "p00001B6E_4_5", "LFO 2 > Filter 2", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 180
    { "p00001B6E_4_6", "LFO 2 > Mix 1 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 181
    { "p00001B6E_4_7", "LFO 2 > Mix 2 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 182
    { "p00001B6E_4_8", "LFO 2 > Mix 3 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 183
    { "p00001B6E_4_9", "LFO 2 > Mix 4 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 184
    { "p00001B6E_4_10", "LFO 2 > Mix 5 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 185
    { "p00001B6E_5_0", "LFO 3 > Osc 1 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 186
    { "p00001B6E_5_1", "LFO 3 > Osc 2 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 187
    { "p00001B6E_5_2", "LFO 3 > Osc 3 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 188
    { "p00001B6E_5_3", "LFO 3 > Osc 3 Wave", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 189
    { "p00001B6E_5_4", "LFO 3 > Filter 1", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 190
    { "p00001B6E_5_5", "LFO 3 > Filter 2", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 191
    { "p00001B6E_5_6", "LFO 3 > Mix 1 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 192
    { "p00001B6E_5_7", "LFO 3 > Mix 2 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 193
    { "p00001B6E_5_8", "LFO 3 > Mix 3 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 194
    { "p00001B6E_5_9", "LFO 3 > Mix 4 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 195
    { "p00001B6E_5_10", "LFO 3 > Mix 5 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 196
    { "p00001B6E_6_0", "LFO 4 > Osc 1 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 197
    { "p00001B6E_6_1", "LFO 4 > Osc 2 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 198
    { "p00001B6E_6_2", "LFO 4 > Osc 3 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 199
    { "p00001B6E_6_3", "LFO 4 > Osc 3 Wave", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 200
    { "p00001B6E_6_4", "LFO 4 > Filter 1", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 201
    { "p00001B6E_6_5", "LFO 4 > Filter 2", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 202
    { "p00001B6E_6_6", "LFO 4 > Mix 1 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 203
    { "p00001B6E_6_7", "LFO 4 > Mix 2 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 204
    { "p00001B6E_6_8", "LFO 4 > Mix 3 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 205
    { "p00001B6E_6_9", "LFO 4 > Mix 4 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 206
    { "p00001B6E_6_10", "LFO 4 > Mix 5 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 207
    { "p00001B6E_7_0", "S&H > Osc 1 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 208
    { "p00001B6E_7_1", "S&H > Osc 2 Pitch", -99.0f, 99.0f, 4.0f, -99.0f, 99.0f, 1.0f, "", false }, // 209
    { "p00001B6E_7_2", "S&H > Osc 3 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 210
    { "p00001B6E_7_3", "S&H > Osc 3 Wave", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 211
    { "p00001B6E_7_4", "S&H > Filter 1", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 212
    { "p00001B6E_7_5", "S&H > Filter 2", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 213
    { "p00001B6E_7_6", "S&H > Mix 1 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 214
    { "p00001B6E_7_7", "S&H > Mix 2 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 215
    { "p00001B6E_7_8", "S&H > Mix 3 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 216
    { "p00001B6E_7_9", "S&H > Mix 4 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 217
    { "p00001B6E_7_10", "S&H > Mix 5 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 218
    { "p00001B6E_8_0", "Velocity > Osc 1 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 219
    { "p00001B6E_8_1", "Velocity > Osc 2 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 220
    { "p00001B6E_8_2", "Velocity > Osc 3 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 221
    { "p00001B6E_8_3", "Velocity > Osc 3 Wave", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 222
    { "p00001B6E_8_4", "Velocity > Filter 1", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 223
    { "p00001B6E_8_5", "Velocity > Filter 2", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 224
    { "p00001B6E_8_6", "Velocity > Mix 1 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 225
    { "p00001B6E_8_7", "Velocity > Mix 2 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 226
    { "p00001B6E_8_8", "Velocity > Mix 3 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 227
    { "p00001B6E_8_9", "Velocity > Mix 4 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 228
    { "p00001B6E_8_10", "Velocity > Mix 5 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 229
    { "p00001B6E_9_0", "Aftertouch > Osc 1 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 230
    { "p00001B6E_9_1", "Aftertouch > Osc 2 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 231
    { "p00001B6E_9_2", "Aftertouch > Osc 3 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 232
    { "p00001B6E_9_3", "Aftertouch > Osc 3 Wave", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 233
    { "p00001B6E_9_4", "Aftertouch > Filter 1", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 234
    { "p00001B6E_9_5", "Aftertouch > Filter 2", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 235
    { "p00001B6E_9_6", "Aftertouch > Mix 1 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 236
    { "p00001B6E_9_7", "Aftertouch > Mix 2 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 237
    { "p00001B6E_9_8", "Aftertouch > Mix 3 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 238
    { "p00001B6E_9_9", "Aftertouch > Mix 4 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 239
    { "p00001B6E_9_10", "Aftertouch > Mix 5 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 240
    { "p00001B6E_10_0", "Mod Wheel > Osc 1 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 241
    { "p00001B6E_10_1", "Mod Wheel > Osc 2 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 242
    { "p00001B6E_10_2", "Mod Wheel > Osc 3 Pitch", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 243
    { "p00001B6E_10_3", "Mod Wheel > Osc 3 Wave", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 244
    { "p00001B6E_10_4", "Mod Wheel > Filter 1", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 245
    { "p00001B6E_10_5", "Mod Wheel > Filter 2", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 246
    { "p00001B6E_10_6", "Mod Wheel > Mix 1 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 247
    { "p00001B6E_10_7", "Mod Wheel > Mix 2 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 248
    { "p00001B6E_10_8", "Mod Wheel > Mix 3 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 249
    { "p00001B6E_10_9", "Mod Wheel > Mix 4 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 250
    { "p00001B6E_10_10", "Mod Wheel > Mix 5 Level", -99.0f, 99.0f, 0.0f, -99.0f, 99.0f, 1.0f, "", false }, // 251
    { "p00006419", "Mix 5 Level", 0.0f, 10.0f, 2.3f, 0.0f, 10.0f, 0.0f, "", false }, // 252
    { "p000005AF", "LFO 4 Delay", 0.0f, 30.0f, 10.222544f, 0.0f, 30.0f, 0.0f, "", false }, // 253
    { "p00000714", "Osc 1 Detune", 0.0f, 10.0f, 4.106753f, 0.0f, 10.0f, 0.0f, "", false }, // 254
    { "p000010CD", "Filter 2 Resonance", 0.0f, 9.8f, 0.0f, 0.0f, 9.8f, 0.0f, "", false }, // 255
    { "p00006DC7", "Phaser Return Route", 0.0f, 2.0f, 0.0f, 0.0f, 2.0f, 1.0f, "Direct,Filter 1,Filter 2", false }, // 256
    { "p000038F6", "Ensemble Return Route", 0.0f, 2.0f, 2.0f, 0.0f, 2.0f, 1.0f, "Direct,Filter 1,Filter 2", false }, // 257
    { "p000059ED", "Volume", 0.0f, 6.0f, 2.993203f, 0.0f, 6.0f, 0.0f, "", false }, // 258
    { "p00007D8C", "Mono/Poly", 0.0f, 10.0f, 10.0f, 0.0f, 10.0f, 0.0f, "", false }, // 259
    { "p00006AA3", "LFO 2 Delay", 0.0f, 30.0f, 4.747711f, 0.0f, 30.0f, 0.0f, "", false }, // 260
    { "p00007684", "Env 3 Sustain", 0.0f, 10.0f, 1.242595f, 0.0f, 10.0f, 0.0f, "", false }, // 261
    { "p00000A87", "Osc 3 Octave", 0.0f, 3.0f, 2.0f, 0.0f, 3.0f, 1.0f, "-2,-1,0,+1", false }, // 262
    { "p000034A6", "Env 3 Attack", -1.0f, 10.0f, 8.027201f, -1.0f, 10.0f, 0.0f, "", false }, // 263
    { "p000024CA", "Env 3 Release", 0.0f, 10.0f, 6.513757f, 0.0f, 10.0f, 0.0f, "", false }, // 264
    { "p00004DB1", "Env 3 Decay", 0.0f, 10.0f, 8.002714f, 0.0f, 10.0f, 0.0f, "", false }, // 265
    { "p0000660D", "Mix 2 Route", 0.0f, 2.0f, 2.0f, 0.0f, 2.0f, 1.0f, "Direct,Filter 1,Filter 2", false }, // 266
    { "p00002AD4", "Osc 2 Tune Range", 0.0f, 2.0f, 0.0f, 0.0f, 2.0f, 1.0f, "Octave,Note,Free", false }, // 267
    { "p00005B45", "Mix 2 Ensemble Send", 0.0f, 10.0f, 1.124664f, 0.0f, 10.0f, 0.0f, "", false }, // 268
    { "p00004079", "Mix 2 Pan", -5.0f, 5.0f, -0.651943f, -5.0f, 5.0f, 0.0f, "", false }, // 269
    { "p00005042", "Osc 1 Wave", 0.0f, 10.0f, 1.115237f, 0.0f, 10.0f, 0.0f, "", false }, // 270
    { "p00007814", "Osc 1 Tune", -4.0f, 4.0f, -1.796765f, -4.0f, 4.0f, 0.0f, "", false }, // 271
    { "p00006C88", "Filter 2 Cutoff 1", 0.0f, 10.0f, 7.699996f, 0.0f, 10.0f, 0.0f, "", false }, // 272
    { "p00002C6C", "LFO 1 Delay", 0.0f, 30.0f, 16.140728f, 0.0f, 30.0f, 0.0f, "", false }, // 273
    { "p00005658", "Mix 3 Level", 0.0f, 10.0f, 1.250001f, 0.0f, 10.0f, 0.0f, "", false }, // 274
    { "p000030C9", "Osc 2 Detune", 0.0f, 10.0f, 8.188025f, 0.0f, 10.0f, 0.0f, "", false }, // 275
    { "p00001805", "Mix 3 Route", 0.0f, 2.0f, 2.0f, 0.0f, 2.0f, 1.0f, "Direct,Filter 1,Filter 2", false }, // 276
    { "p00007BCF", "Filter 2 Cutoff 2", 0.0f, 10.0f, 5.549998f, 0.0f, 10.0f, 0.0f, "", false }, // 277
    { "p0000426F", "Ring Mod Input 2", 0.0f, 3.0f, 0.0f, 0.0f, 3.0f, 1.0f, "Osc 1,Osc 2,Osc 3,Noise", false }, // 278
    { "p00000E54", "Amp Attack", -1.0f, 10.0f, 8.975995f, -1.0f, 10.0f, 0.0f, "", false }, // 279
    { "p00007373", "Amp Decay", 0.0f, 10.0f, 2.322452f, 0.0f, 10.0f, 0.0f, "", false }, // 280
    { "p000057E8", "Filter 1 Cutoff 2", 0.0f, 10.0f, 8.507942f, 0.0f, 10.0f, 0.0f, "", false }, // 281
    { "p00007C9A", "Filter 1 Resonance", 0.0f, 9.8f, 5.930844f, 0.0f, 9.8f, 0.0f, "", false }, // 282
    { "p00000BF2", "Osc 2 Wave", 0.0f, 10.0f, 4.81094f, 0.0f, 10.0f, 0.0f, "", false }, // 283
    { "p00005D9E", "Mix 2 Level", 0.0f, 10.0f, 1.800007f, 0.0f, 10.0f, 0.0f, "", false }, // 284
    { "p00005482", "Mix 4 Level", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 285
    { "p00002FBB", "Osc 2 Sync", 0.0f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, "", false }, // 286
    { "p00004398", "Ring Mod Input 1", 0.0f, 3.0f, 1.0f, 0.0f, 3.0f, 1.0f, "Osc 1,Osc 2,Osc 3,Noise", false }, // 287
    { "p00003BDB", "Reverb Mix", -5.0f, 0.0f, -1.440082f, -5.0f, 0.0f, 0.0f, "", false }, // 288
    { "p000046B9", "Noise Colour", -5.0f, 5.0f, 4.554769f, 5.0f, -5.0f, 0.0f, "", false }, // 289
    { "p00007D59", "Bend Range", 0.0f, 10.0f, 7.096916f, 0.0f, 10.0f, 0.0f, "", false }, // 290
    { "p00003591", "Portamento", 0.0f, 10.0f, 2.930224f, 0.0f, 10.0f, 0.0f, "", true }, // 291
    { "p00000BDE", "Phaser Depth", 0.0f, 7.0f, 3.416367f, 0.0f, 7.0f, 0.0f, "", false }, // 292
    { "p000039F2", "Phaser Shift", 0.0f, 20.0f, 7.011544f, 0.0f, 20.0f, 0.0f, "", false }, // 293
    { "p00001DA3", "LFO 1 Wave", 0.0f, 6.0f, 4.0f, 0.0f, 6.0f, 1.0f, "Sine,Saw,Ramp,Triangle,Pulse,White Noise,Pink Noise", false }, // 294
    { "p000073F6", "LFO 1 Range", 0.0f, 10.0f, 5.503263f, 0.0f, 10.0f, 0.0f, "", false }, // 295
    { "p00004392", "Env 1 Attack", -1.0f, 10.0f, 9.318663f, -1.0f, 10.0f, 0.0f, "", false }, // 296
    { "p000005BD", "Env 2 Release", 0.0f, 10.0f, 1.629175f, 0.0f, 10.0f, 0.0f, "", false }, // 297
    { "p0000136B", "Env 1 Sustain", 0.0f, 10.0f, 7.320869f, 0.0f, 10.0f, 0.0f, "", false }, // 298
    { "p00003B47", "LFO 3 Delay", 0.0f, 30.0f, 11.043223f, 0.0f, 30.0f, 0.0f, "", false }, // 299
    { "p000067C7", "LFO 3 Wave", 0.0f, 6.0f, 3.0f, 0.0f, 6.0f, 1.0f, "Sine,Saw,Ramp,Triangle,Pulse,White Noise,Pink Noise", false }, // 300
    { "p00002070", "LFO 2 Rate", -10.0f, 5.0f, -0.516038f, -10.0f, 5.0f, 0.0f, "", false }, // 301
    { "p00005B0D", "Mono Retrigger", 0.0f, 10.0f, 9.991072f, 0.0f, 10.0f, 0.0f, "", false }, // 302
    { "p00006B70", "Note Priority", 0.0f, 3.0f, 0.0f, 0.0f, 3.0f, 1.0f, "Off,Low,High,Last", true }, // 303
    { "p0000640A", "Mix 1 Route", 0.0f, 2.0f, 1.0f, 0.0f, 2.0f, 1.0f, "Direct,Filter 1,Filter 2", false }, // 304
    { "p000051BD", "Mix 1 Ensemble Send", 0.0f, 10.0f, 5.257055f, 0.0f, 10.0f, 0.0f, "", false }, // 305
    { "p00000B63", "Mix 4 Pan", -5.0f, 5.0f, -4.508842f, -5.0f, 5.0f, 0.0f, "", false }, // 306
    { "p00006BFD", "Mix 3 Pan", -5.0f, 5.0f, -0.065114f, -5.0f, 5.0f, 0.0f, "", false }, // 307
    { "p000007A8", "Mix 4 Ensemble Send", 0.0f, 10.0f, 1.60353f, 0.0f, 10.0f, 0.0f, "", false }, // 308
    { "p00000C65", "Mix 4 Phaser Send", 0.0f, 10.0f, 2.17881f, 0.0f, 10.0f, 0.0f, "", false }, // 309
    { "p00005C7E", "Osc 1 Voices", 1.0f, 7.0f, 5.0f, 1.0f, 7.0f, 1.0f, "1,2,3,4,5,6,7", false }, // 310
    { "p00006A32", "LFO 4 Range", 0.0f, 10.0f, 2.59924f, 0.0f, 10.0f, 0.0f, "", false }, // 311
    { "p0000114C", "LFO 4 Wave", 0.0f, 6.0f, 0.0f, 0.0f, 6.0f, 1.0f, "Sine,Saw,Ramp,Triangle,Pulse,White Noise,Pink Noise", false }, // 312
    { "p0000698D", "Mix 1 Phaser Send", 0.0f, 10.0f, 6.202004f, 0.0f, 10.0f, 0.0f, "", false }, // 313
    { "p00000660", "Mix 5 Phaser Send", 0.0f, 10.0f, 8.198792f, 0.0f, 10.0f, 0.0f, "", false }, // 314
    { "p00007C73", "Mix 2 Phaser Send", 0.0f, 10.0f, 7.094532f, 0.0f, 10.0f, 0.0f, "", false }, // 315
    { "p000053B9", "LFO 3 Range", 0.0f, 10.0f, 5.151964f, 0.0f, 10.0f, 0.0f, "", false }, // 316
    { "p0000423E", "LFO 3 Rate", -10.0f, 5.0f, -3.997532f, -10.0f, 5.0f, 0.0f, "", false }, // 317
    { "p000068F4", "LFO 4 Rate", -10.0f, 5.0f, -1.728105f, -10.0f, 5.0f, 0.0f, "", false }, // 318
    { "p00001E4C", "Amp Release", 0.0f, 10.0f, 7.917274f, 0.0f, 10.0f, 0.0f, "", false }, // 319
} };

// Source names in matrix row order. Source r of a cell id suffix r_c is entry r here, and its
// cells start at table row 131 + 11r in the main matrix and at 18 + 5r in the pan matrix. For
// example, S&H is entry 7, so S&H > Osc 2 Pitch sits at 131 + 77 + 1 = 209 with suffix 7_1, and
// S&H > Mix 3 Pan sits at 18 + 35 + 2 = 55. A list longer than kNumMatrixSources does not compile,
// and a shorter one leaves null pointers at the end.
const std::array<const char*, kNumMatrixSources> kMatrixSourceNames {
    "Env 1", "Env 2", "Env 3", "LFO 1", "LFO 2", "LFO 3", "LFO 4", "S&H", "Velocity", "Aftertouch", "Mod Wheel"
};

// Main matrix destinations in column order. Column c of a main cell id is entry c here, and each
// cell's name is the source name, " > ", then this name. The eleven entries match the 11r stride
// of the main matrix rows. For example, LFO 2 > Filter 1 is r = 4, c = 4, at row 131 + 44 + 4 =
// 179.
const std::array<const char*, kNumMainDestinations> kMainDestinationNames {
    "Osc 1 Pitch", "Osc 2 Pitch", "Osc 3 Pitch", "Osc 3 Wave", "Filter 1", "Filter 2",
    "Mix 1 Level", "Mix 2 Level", "Mix 3 Level", "Mix 4 Level", "Mix 5 Level"
};

// Pan matrix destinations, one per mix, in column order. The five entries match the 5r stride, so
// Velocity > Mix 4 Pan is r = 8, c = 3, at row 18 + 40 + 3 = 61.
const std::array<const char*, kNumPanDestinations> kPanDestinationNames {
    "Mix 1 Pan", "Mix 2 Pan", "Mix 3 Pan", "Mix 4 Pan", "Mix 5 Pan"
};

// Eleven wave names, the same count as the whole positions 0..10 of the continuous Osc 1 Wave and
// Osc 2 Wave rows. They form a list separate from the seven LFO choices that the LFO and S&H wave
// rows carry as text.
const std::array<const char*, kNumWaves> kWaveNames {
    "Sine", "Saw", "Ramp", "Soft Ramp", "Peak Ramp", "Square", "Triangle", "Peak", "Octava", "Cluster 1", "Cluster 2"
};
