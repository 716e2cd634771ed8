#include "MirelControlTable.h"

// The panel layout, top to bottom, left to right. Each "led" choice has a lamp
// (default_TinyLED_png) and a key (default_buttonTiny_png) with the same row and choice.
const std::array<ControlInfo, kNumControlRows> kControlTable { {
//    kind, image, frames, x, y, width, height, parameter row, sub-index, command
    { "name", "", 1, 251, 16, 117, 19, -1, -1, "patchMenu" },
    { "scope", "Def2_OScilBG_png", 1, 420, 25, 90, 90, -1, -1, "" },
    { "button", "default_buttonTiny_png", 2, 150, 28, 12, 8, -1, -1, "copy" },
    { "button", "default_buttonTiny_png", 2, 170, 28, 12, 8, -1, -1, "loadPatch" },
    { "button", "default_buttonTiny_png", 2, 190, 28, 12, 8, -1, -1, "savePatch" },
    { "button", "default_buttonTiny_png", 2, 210, 28, 12, 8, -1, -1, "loadBank" },
    { "button", "default_buttonTiny_png", 2, 230, 28, 12, 8, -1, -1, "saveBank" },
    { "levels", "", 16, 530, 35, 219, 32, 90, 0, "" },                                               // Osc 3 Red 1
    { "vtop", "default_VernierTop_png", 31, 66, 45, 90, 90, 254, -1, "" },                           // Osc 1 Detune
    { "vtop", "default_VernierTop_png", 31, 256, 45, 90, 90, 275, -1, "" },                          // Osc 2 Detune
    { "vbottom", "default_VernierBottom_png", 31, 66, 47, 90, 90, 270, -1, "" },                     // Osc 1 Wave
    { "vbottom", "default_VernierBottom_png", 31, 256, 47, 90, 90, 283, -1, "" },                    // Osc 2 Wave
    { "vinner", "default_VernierInner_png", 61, 81, 61, 60, 60, 271, -1, "" },                       // Osc 1 Tune
    { "vinner", "default_VernierInner_png", 61, 271, 61, 60, 60, 130, -1, "" },                      // Osc 2 Tune
    { "led", "default_TinyLED_png", 2, 56, 63, 8, 8, 310, 0, "" },                                   // Osc 1 Voices
    { "led", "default_TinyLED_png", 2, 176, 63, 8, 8, 109, 0, "" },                                  // Osc 1 Tune Range
    { "led", "default_TinyLED_png", 2, 246, 63, 8, 8, 125, 0, "" },                                  // Osc 2 Voices
    { "led", "default_TinyLED_png", 2, 366, 63, 8, 8, 267, 0, "" },                                  // Osc 2 Tune Range
    { "led", "default_buttonTiny_png", 2, 40, 64, 12, 8, 310, 0, "" },                               // Osc 1 Voices
    { "led", "default_buttonTiny_png", 2, 160, 64, 12, 8, 109, 0, "" },                              // Osc 1 Tune Range
    { "led", "default_buttonTiny_png", 2, 230, 64, 12, 8, 125, 0, "" },                              // Osc 2 Voices
    { "led", "default_buttonTiny_png", 2, 350, 64, 12, 8, 267, 0, "" },                              // Osc 2 Tune Range
    { "led", "default_buttonTiny_png", 2, 40, 73, 12, 8, 310, 2, "" },                               // Osc 1 Voices
    { "led", "default_TinyLED_png", 2, 56, 73, 8, 8, 310, 2, "" },                                   // Osc 1 Voices
    { "led", "default_buttonTiny_png", 2, 160, 73, 12, 8, 109, 1, "" },                              // Osc 1 Tune Range
    { "led", "default_TinyLED_png", 2, 176, 73, 8, 8, 109, 1, "" },                                  // Osc 1 Tune Range
    { "led", "default_buttonTiny_png", 2, 230, 73, 12, 8, 125, 2, "" },                              // Osc 2 Voices
    { "led", "default_TinyLED_png", 2, 246, 73, 8, 8, 125, 2, "" },                                  // Osc 2 Voices
    { "led", "default_buttonTiny_png", 2, 350, 73, 12, 8, 267, 1, "" },                              // Osc 2 Tune Range
    { "led", "default_TinyLED_png", 2, 366, 73, 8, 8, 267, 1, "" },                                  // Osc 2 Tune Range
    { "led", "default_buttonTiny_png", 2, 40, 83, 12, 8, 310, 4, "" },                               // Osc 1 Voices
    { "led", "default_TinyLED_png", 2, 56, 83, 8, 8, 310, 4, "" },                                   // Osc 1 Voices
    { "led", "default_buttonTiny_png", 2, 160, 83, 12, 8, 109, 2, "" },                              // Osc 1 Tune Range
    { "led", "default_TinyLED_png", 2, 176, 83, 8, 8, 109, 2, "" },                                  // Osc 1 Tune Range
    { "led", "default_buttonTiny_png", 2, 230, 83, 12, 8, 125, 4, "" },                              // Osc 2 Voices
    { "led", "default_TinyLED_png", 2, 246, 83, 8, 8, 125, 4, "" },                                  // Osc 2 Voices
    { "led", "default_buttonTiny_png", 2, 350, 83, 12, 8, 267, 2, "" },                              // Osc 2 Tune Range
    { "led", "default_TinyLED_png", 2, 366, 83, 8, 8, 267, 2, "" },                                  // Osc 2 Tune Range
    { "levels", "", 16, 530, 83, 219, 32, 73, 1, "" },                                               // Osc 3 Green 1
    { "led", "default_buttonTiny_png", 2, 40, 93, 12, 8, 310, 6, "" },                               // Osc 1 Voices
    { "led", "default_TinyLED_png", 2, 56, 93, 8, 8, 310, 6, "" },                                   // Osc 1 Voices
    { "led", "default_buttonTiny_png", 2, 230, 93, 12, 8, 125, 6, "" },                              // Osc 2 Voices
    { "led", "default_TinyLED_png", 2, 246, 93, 8, 8, 125, 6, "" },                                  // Osc 2 Voices
    { "led", "default_buttonTiny_png", 2, 350, 103, 12, 8, 286, -1, "" },                            // Osc 2 Sync
    { "led", "default_TinyLED_png", 2, 365, 103, 8, 8, 286, -1, "" },                                // Osc 2 Sync
    { "knob", "default_knob_sm_png", 61, 154, 104, 28, 28, 289, -1, "" },                            // Noise Colour
    { "led", "default_TinyLED_png", 2, 437, 114, 8, 8, 262, 0, "" },                                 // Osc 3 Octave
    { "led", "default_TinyLED_png", 2, 453, 114, 8, 8, 262, 1, "" },                                 // Osc 3 Octave
    { "led", "default_TinyLED_png", 2, 469, 114, 8, 8, 262, 2, "" },                                 // Osc 3 Octave
    { "led", "default_TinyLED_png", 2, 485, 114, 8, 8, 262, 3, "" },                                 // Osc 3 Octave
    { "led", "default_buttonTiny_png", 2, 436, 122, 12, 8, 262, 0, "" },                             // Osc 3 Octave
    { "led", "default_buttonTiny_png", 2, 452, 122, 12, 8, 262, 1, "" },                             // Osc 3 Octave
    { "led", "default_buttonTiny_png", 2, 468, 122, 12, 8, 262, 2, "" },                             // Osc 3 Octave
    { "led", "default_buttonTiny_png", 2, 484, 122, 12, 8, 262, 3, "" },                             // Osc 3 Octave
    { "knob", "default_TinyKnob_png", 61, 38, 149, 20, 20, 305, -1, "" },                            // Mix 1 Ensemble Send
    { "knob", "default_TinyKnob_png", 61, 70, 149, 20, 20, 268, -1, "" },                            // Mix 2 Ensemble Send
    { "knob", "default_TinyKnob_png", 61, 102, 149, 20, 20, 111, -1, "" },                           // Mix 3 Ensemble Send
    { "knob", "default_TinyKnob_png", 61, 134, 149, 20, 20, 308, -1, "" },                           // Mix 4 Ensemble Send
    { "knob", "default_TinyKnob_png", 61, 166, 149, 20, 20, 128, -1, "" },                           // Mix 5 Ensemble Send
    { "fader", "default_xslider_png", 1, 675, 152, 25, 60, 121, -1, "" },                            // Filter 1 Cutoff 1
    { "fader", "default_xslider_png", 1, 691, 152, 25, 60, 281, -1, "" },                            // Filter 1 Cutoff 2
    { "fader", "default_xslider_png", 1, 707, 152, 25, 60, 122, -1, "" },                            // Filter 1 Cutoff 3
    { "fader", "default_Bslider_png", 1, 723, 152, 25, 60, 282, -1, "" },                            // Filter 1 Resonance
    { "fader", "default_xslider_png", 1, 499, 156, 25, 60, 273, -1, "" },                            // LFO 1 Delay
    { "fader", "default_xslider_png", 1, 515, 156, 25, 60, 108, -1, "" },                            // LFO 1 Rate
    { "fader", "default_xslider_png", 1, 595, 156, 25, 60, 260, -1, "" },                            // LFO 2 Delay
    { "fader", "default_xslider_png", 1, 611, 156, 25, 60, 301, -1, "" },                            // LFO 2 Rate
    { "knob", "Def2_knob_sm_png", 61, 382, 164, 28, 28, 10, -1, "" },                                // S&H Rate
    { "knob", "Def2_knob_sm_png", 61, 414, 164, 28, 28, 6, -1, "" },                                 // S&H Clock
    { "led", "default_TinyLED_png", 2, 491, 164, 8, 8, 294, 0, "" },                                 // LFO 1 Wave
    { "led", "default_TinyLED_png", 2, 587, 164, 8, 8, 107, 0, "" },                                 // LFO 2 Wave
    { "led", "default_buttonTiny_png", 2, 475, 165, 12, 8, 294, 0, "" },                             // LFO 1 Wave
    { "led", "default_buttonTiny_png", 2, 571, 165, 12, 8, 107, 0, "" },                             // LFO 2 Wave
    { "led", "default_buttonTiny_png", 2, 264, 166, 12, 8, 287, 0, "" },                             // Ring Mod Input 1
    { "led", "default_TinyLED_png", 2, 282, 166, 8, 8, 287, 0, "" },                                 // Ring Mod Input 1
    { "led", "default_TinyLED_png", 2, 313, 166, 8, 8, 278, 0, "" },                                 // Ring Mod Input 2
    { "led", "default_buttonTiny_png", 2, 327, 166, 12, 8, 278, 0, "" },                             // Ring Mod Input 2
    { "knob", "default_TinyKnob_png", 61, 38, 173, 20, 20, 313, -1, "" },                            // Mix 1 Phaser Send
    { "knob", "default_TinyKnob_png", 61, 70, 173, 20, 20, 315, -1, "" },                            // Mix 2 Phaser Send
    { "knob", "default_TinyKnob_png", 61, 102, 173, 20, 20, 117, -1, "" },                           // Mix 3 Phaser Send
    { "knob", "default_TinyKnob_png", 61, 134, 173, 20, 20, 309, -1, "" },                           // Mix 4 Phaser Send
    { "knob", "default_TinyKnob_png", 61, 166, 173, 20, 20, 314, -1, "" },                           // Mix 5 Phaser Send
    { "led", "default_buttonTiny_png", 2, 475, 174, 12, 8, 294, 1, "" },                             // LFO 1 Wave
    { "led", "default_TinyLED_png", 2, 491, 174, 8, 8, 294, 1, "" },                                 // LFO 1 Wave
    { "led", "default_buttonTiny_png", 2, 571, 174, 12, 8, 107, 1, "" },                             // LFO 2 Wave
    { "led", "default_TinyLED_png", 2, 587, 174, 8, 8, 107, 1, "" },                                 // LFO 2 Wave
    { "led", "default_buttonTiny_png", 2, 264, 178, 12, 8, 287, 1, "" },                             // Ring Mod Input 1
    { "led", "default_TinyLED_png", 2, 282, 178, 8, 8, 287, 1, "" },                                 // Ring Mod Input 1
    { "led", "default_TinyLED_png", 2, 313, 178, 8, 8, 278, 1, "" },                                 // Ring Mod Input 2
    { "led", "default_buttonTiny_png", 2, 327, 178, 12, 8, 278, 1, "" },                             // Ring Mod Input 2
    { "led", "default_buttonTiny_png", 2, 475, 184, 12, 8, 294, 2, "" },                             // LFO 1 Wave
    { "led", "default_TinyLED_png", 2, 491, 184, 8, 8, 294, 2, "" },                                 // LFO 1 Wave
    { "led", "default_buttonTiny_png", 2, 571, 184, 12, 8, 107, 2, "" },                             // LFO 2 Wave
    { "led", "default_TinyLED_png", 2, 587, 184, 8, 8, 107, 2, "" },                                 // LFO 2 Wave
    { "led", "default_buttonTiny_png", 2, 264, 190, 12, 8, 287, 2, "" },                             // Ring Mod Input 1
    { "led", "default_TinyLED_png", 2, 282, 190, 8, 8, 287, 2, "" },                                 // Ring Mod Input 1
    { "led", "default_TinyLED_png", 2, 313, 190, 8, 8, 278, 2, "" },                                 // Ring Mod Input 2
    { "led", "default_buttonTiny_png", 2, 327, 190, 12, 8, 278, 2, "" },                             // Ring Mod Input 2
    { "led", "default_buttonTiny_png", 2, 475, 194, 12, 8, 294, 4, "" },                             // LFO 1 Wave
    { "led", "default_TinyLED_png", 2, 491, 194, 8, 8, 294, 4, "" },                                 // LFO 1 Wave
    { "led", "default_buttonTiny_png", 2, 571, 194, 12, 8, 107, 4, "" },                             // LFO 2 Wave
    { "led", "default_TinyLED_png", 2, 587, 194, 8, 8, 107, 4, "" },                                 // LFO 2 Wave
    { "led", "default_TinyLED_png", 2, 52, 196, 8, 8, 304, 0, "" },                                  // Mix 1 Route
    { "led", "default_TinyLED_png", 2, 84, 196, 8, 8, 266, 0, "" },                                  // Mix 2 Route
    { "led", "default_TinyLED_png", 2, 116, 196, 8, 8, 276, 0, "" },                                 // Mix 3 Route
    { "led", "default_TinyLED_png", 2, 148, 196, 8, 8, 124, 0, "" },                                 // Mix 4 Route
    { "led", "default_TinyLED_png", 2, 180, 196, 8, 8, 123, 0, "" },                                 // Mix 5 Route
    { "led", "default_TinyLED_png", 2, 383, 196, 8, 8, 110, 0, "" },                                 // S&H Wave
    { "led", "default_TinyLED_png", 2, 399, 196, 8, 8, 110, 1, "" },                                 // S&H Wave
    { "led", "default_TinyLED_png", 2, 415, 196, 8, 8, 110, 2, "" },                                 // S&H Wave
    { "led", "default_TinyLED_png", 2, 431, 196, 8, 8, 110, 5, "" },                                 // S&H Wave
    { "led", "default_TinyLED_png", 2, 538, 196, 8, 8, 295, -1, "" },                                // LFO 1 Range
    { "led", "default_TinyLED_png", 2, 634, 196, 8, 8, 106, -1, "" },                                // LFO 2 Range
    { "led", "default_buttonTiny_png", 2, 36, 197, 12, 8, 304, 0, "" },                              // Mix 1 Route
    { "led", "default_buttonTiny_png", 2, 68, 197, 12, 8, 266, 0, "" },                              // Mix 2 Route
    { "led", "default_buttonTiny_png", 2, 100, 197, 12, 8, 276, 0, "" },                             // Mix 3 Route
    { "led", "default_buttonTiny_png", 2, 132, 197, 12, 8, 124, 0, "" },                             // Mix 4 Route
    { "led", "default_buttonTiny_png", 2, 164, 197, 12, 8, 123, 0, "" },                             // Mix 5 Route
    { "led", "default_buttonTiny_png", 2, 264, 202, 12, 8, 287, 3, "" },                             // Ring Mod Input 1
    { "led", "default_TinyLED_png", 2, 282, 202, 8, 8, 287, 3, "" },                                 // Ring Mod Input 1
    { "led", "default_TinyLED_png", 2, 313, 202, 8, 8, 278, 3, "" },                                 // Ring Mod Input 2
    { "led", "default_buttonTiny_png", 2, 327, 202, 12, 8, 278, 3, "" },                             // Ring Mod Input 2
    { "led", "default_buttonTiny_png", 2, 382, 204, 12, 8, 110, 0, "" },                             // S&H Wave
    { "led", "default_buttonTiny_png", 2, 398, 204, 12, 8, 110, 1, "" },                             // S&H Wave
    { "led", "default_buttonTiny_png", 2, 414, 204, 12, 8, 110, 2, "" },                             // S&H Wave
    { "led", "default_buttonTiny_png", 2, 430, 204, 12, 8, 110, 5, "" },                             // S&H Wave
    { "led", "default_buttonTiny_png", 2, 475, 205, 12, 8, 294, 3, "" },                             // LFO 1 Wave
    { "led", "default_TinyLED_png", 2, 491, 205, 8, 8, 294, 3, "" },                                 // LFO 1 Wave
    { "led", "default_buttonTiny_png", 2, 571, 205, 12, 8, 107, 3, "" },                             // LFO 2 Wave
    { "led", "default_TinyLED_png", 2, 587, 205, 8, 8, 107, 3, "" },                                 // LFO 2 Wave
    { "led", "default_buttonTiny_png", 2, 36, 206, 12, 8, 304, 1, "" },                              // Mix 1 Route
    { "led", "default_TinyLED_png", 2, 52, 206, 8, 8, 304, 1, "" },                                  // Mix 1 Route
    { "led", "default_buttonTiny_png", 2, 68, 206, 12, 8, 266, 1, "" },                              // Mix 2 Route
    { "led", "default_TinyLED_png", 2, 84, 206, 8, 8, 266, 1, "" },                                  // Mix 2 Route
    { "led", "default_buttonTiny_png", 2, 100, 206, 12, 8, 276, 1, "" },                             // Mix 3 Route
    { "led", "default_TinyLED_png", 2, 116, 206, 8, 8, 276, 1, "" },                                 // Mix 3 Route
    { "led", "default_buttonTiny_png", 2, 132, 206, 12, 8, 124, 1, "" },                             // Mix 4 Route
    { "led", "default_TinyLED_png", 2, 148, 206, 8, 8, 124, 1, "" },                                 // Mix 4 Route
    { "led", "default_buttonTiny_png", 2, 164, 206, 12, 8, 123, 1, "" },                             // Mix 5 Route
    { "led", "default_TinyLED_png", 2, 180, 206, 8, 8, 123, 1, "" },                                 // Mix 5 Route
    { "led", "default_buttonTiny_png", 2, 537, 208, 12, 8, 295, -1, "" },                            // LFO 1 Range
    { "led", "default_buttonTiny_png", 2, 633, 208, 12, 8, 106, -1, "" },                            // LFO 2 Range
    { "led", "default_buttonTiny_png", 2, 36, 216, 12, 8, 304, 2, "" },                              // Mix 1 Route
    { "led", "default_TinyLED_png", 2, 52, 216, 8, 8, 304, 2, "" },                                  // Mix 1 Route
    { "led", "default_buttonTiny_png", 2, 68, 216, 12, 8, 266, 2, "" },                              // Mix 2 Route
    { "led", "default_TinyLED_png", 2, 84, 216, 8, 8, 266, 2, "" },                                  // Mix 2 Route
    { "led", "default_buttonTiny_png", 2, 100, 216, 12, 8, 276, 2, "" },                             // Mix 3 Route
    { "led", "default_TinyLED_png", 2, 116, 216, 8, 8, 276, 2, "" },                                 // Mix 3 Route
    { "led", "default_buttonTiny_png", 2, 132, 216, 12, 8, 124, 2, "" },                             // Mix 4 Route
    { "led", "default_TinyLED_png", 2, 148, 216, 8, 8, 124, 2, "" },                                 // Mix 4 Route
    { "led", "default_buttonTiny_png", 2, 164, 216, 12, 8, 123, 2, "" },                             // Mix 5 Route
    { "led", "default_TinyLED_png", 2, 180, 216, 8, 8, 123, 2, "" },                                 // Mix 5 Route
    { "knob", "Def2_knob_sm_png", 61, 677, 224, 28, 28, 17, -1, "" },                                // Filter 1 Mix 2
    { "knob", "Def2_knob_sm_png", 61, 718, 224, 28, 28, 15, -1, "" },                                // Filter 1 Mix 3
    { "knob", "default_TinyKnob_png", 61, 38, 225, 20, 20, 127, -1, "" },                            // Mix 1 Pan
    { "knob", "default_TinyKnob_png", 61, 70, 225, 20, 20, 269, -1, "" },                            // Mix 2 Pan
    { "knob", "default_TinyKnob_png", 61, 102, 225, 20, 20, 307, -1, "" },                           // Mix 3 Pan
    { "knob", "default_TinyKnob_png", 61, 134, 225, 20, 20, 306, -1, "" },                           // Mix 4 Pan
    { "knob", "default_TinyKnob_png", 61, 166, 225, 20, 20, 129, -1, "" },                           // Mix 5 Pan
    { "meter", "default_Meter_png", 61, 364, 232, 84, 84, -1, 0, "" },
    { "meter", "default_MeterLower_png", 61, 364, 232, 84, 84, -1, 1, "" },
    { "knob", "Def2_knob_sm_png", 61, 202, 240, 28, 28, 0, -1, "" },                                 // Ensemble Return
    { "knob", "default_Knob60_png", 61, 375, 243, 60, 60, 258, -1, "" },                             // Volume
    { "fader", "default_xslider_png", 1, 36, 244, 25, 60, 126, -1, "" },                             // Mix 1 Level
    { "fader", "default_xslider_png", 1, 68, 244, 25, 60, 284, -1, "" },                             // Mix 2 Level
    { "fader", "default_xslider_png", 1, 100, 244, 25, 60, 274, -1, "" },                            // Mix 3 Level
    { "fader", "default_xslider_png", 1, 132, 244, 25, 60, 285, -1, "" },                            // Mix 4 Level
    { "fader", "default_xslider_png", 1, 164, 244, 25, 60, 252, -1, "" },                            // Mix 5 Level
    { "fader", "default_xslider_png", 1, 268, 244, 25, 60, 279, -1, "" },                            // Amp Attack
    { "fader", "default_xslider_png", 1, 284, 244, 25, 60, 280, -1, "" },                            // Amp Decay
    { "fader", "default_xslider_png", 1, 300, 244, 25, 60, 113, -1, "" },                            // Amp Sustain
    { "fader", "default_xslider_png", 1, 316, 244, 25, 60, 319, -1, "" },                            // Amp Release
    { "fader", "default_xslider_png", 1, 499, 246, 25, 60, 299, -1, "" },                            // LFO 3 Delay
    { "fader", "default_xslider_png", 1, 515, 246, 25, 60, 317, -1, "" },                            // LFO 3 Rate
    { "fader", "default_xslider_png", 1, 595, 246, 25, 60, 253, -1, "" },                            // LFO 4 Delay
    { "fader", "default_xslider_png", 1, 611, 246, 25, 60, 318, -1, "" },                            // LFO 4 Rate
    { "led", "default_TinyLED_png", 2, 491, 254, 8, 8, 300, 0, "" },                                 // LFO 3 Wave
    { "led", "default_TinyLED_png", 2, 587, 254, 8, 8, 312, 0, "" },                                 // LFO 4 Wave
    { "led", "default_buttonTiny_png", 2, 475, 255, 12, 8, 300, 0, "" },                             // LFO 3 Wave
    { "led", "default_buttonTiny_png", 2, 571, 255, 12, 8, 312, 0, "" },                             // LFO 4 Wave
    { "led", "default_buttonTiny_png", 2, 685, 259, 12, 8, 116, -1, "" },                            // Filter Routing
    { "led", "default_TinyLED_png", 2, 700, 259, 8, 8, 116, -1, "" },                                // Filter Routing
    { "led", "default_buttonTiny_png", 2, 475, 264, 12, 8, 300, 1, "" },                             // LFO 3 Wave
    { "led", "default_TinyLED_png", 2, 491, 264, 8, 8, 300, 1, "" },                                 // LFO 3 Wave
    { "led", "default_buttonTiny_png", 2, 571, 264, 12, 8, 312, 1, "" },                             // LFO 4 Wave
    { "led", "default_TinyLED_png", 2, 587, 264, 8, 8, 312, 1, "" },                                 // LFO 4 Wave
    { "led", "default_buttonTiny_png", 2, 475, 274, 12, 8, 300, 2, "" },                             // LFO 3 Wave
    { "led", "default_TinyLED_png", 2, 491, 274, 8, 8, 300, 2, "" },                                 // LFO 3 Wave
    { "led", "default_buttonTiny_png", 2, 571, 274, 12, 8, 312, 2, "" },                             // LFO 4 Wave
    { "led", "default_TinyLED_png", 2, 587, 274, 8, 8, 312, 2, "" },                                 // LFO 4 Wave
    { "fader", "default_xslider_png", 1, 675, 276, 25, 60, 272, -1, "" },                            // Filter 2 Cutoff 1
    { "fader", "default_xslider_png", 1, 691, 276, 25, 60, 277, -1, "" },                            // Filter 2 Cutoff 2
    { "fader", "default_xslider_png", 1, 707, 276, 25, 60, 89, -1, "" },                             // Filter 2 Cutoff 3
    { "fader", "default_Bslider_png", 1, 723, 276, 25, 60, 255, -1, "" },                            // Filter 2 Resonance
    { "knob", "Def2_knob_sm_png", 61, 202, 280, 28, 28, 8, -1, "" },                                 // Phaser Return
    { "led", "default_buttonTiny_png", 2, 475, 284, 12, 8, 300, 4, "" },                             // LFO 3 Wave
    { "led", "default_TinyLED_png", 2, 491, 284, 8, 8, 300, 4, "" },                                 // LFO 3 Wave
    { "led", "default_buttonTiny_png", 2, 571, 284, 12, 8, 312, 4, "" },                             // LFO 4 Wave
    { "led", "default_TinyLED_png", 2, 587, 284, 8, 8, 312, 4, "" },                                 // LFO 4 Wave
    { "led", "default_TinyLED_png", 2, 538, 286, 8, 8, 316, -1, "" },                                // LFO 3 Range
    { "led", "default_TinyLED_png", 2, 634, 286, 8, 8, 311, -1, "" },                                // LFO 4 Range
    { "led", "default_buttonTiny_png", 2, 475, 295, 12, 8, 300, 3, "" },                             // LFO 3 Wave
    { "led", "default_TinyLED_png", 2, 491, 295, 8, 8, 300, 3, "" },                                 // LFO 3 Wave
    { "led", "default_buttonTiny_png", 2, 571, 295, 12, 8, 312, 3, "" },                             // LFO 4 Wave
    { "led", "default_TinyLED_png", 2, 587, 295, 8, 8, 312, 3, "" },                                 // LFO 4 Wave
    { "led", "default_buttonTiny_png", 2, 537, 298, 12, 8, 316, -1, "" },                            // LFO 3 Range
    { "led", "default_buttonTiny_png", 2, 633, 298, 12, 8, 311, -1, "" },                            // LFO 4 Range
    { "fader", "default_xslider_png", 1, 407, 337, 25, 60, 296, -1, "" },                            // Env 1 Attack
    { "fader", "default_xslider_png", 1, 423, 337, 25, 60, 115, -1, "" },                            // Env 1 Decay
    { "fader", "default_xslider_png", 1, 439, 337, 25, 60, 298, -1, "" },                            // Env 1 Sustain
    { "fader", "default_xslider_png", 1, 455, 337, 25, 60, 114, -1, "" },                            // Env 1 Release
    { "led", "default_TinyLED_png", 2, 620, 339, 8, 8, 257, 0, "" },                                 // Ensemble Return Route
    { "led", "default_buttonTiny_png", 2, 604, 340, 12, 8, 257, 0, "" },                             // Ensemble Return Route
    { "matrix", "", 1, 69, 341, 220, 198, 131, 11, "" },                                             // Env 1 > Osc 1 Pitch
    { "matrix", "", 1, 289, 341, 100, 198, 18, 5, "" },                                              // Env 1 > Mix 1 Pan
    { "knob", "Def2_knob_sm_png", 61, 514, 344, 28, 28, 11, -1, "" },                                // Ensemble Detune
    { "knob", "Def2_knob_sm_png", 61, 546, 344, 28, 28, 5, -1, "" },                                 // Ensemble Mix
    { "knob", "Def2_knob_sm_png", 61, 677, 348, 28, 28, 3, -1, "" },                                 // Filter 2 Mix 2
    { "knob", "Def2_knob_sm_png", 61, 718, 348, 28, 28, 13, -1, "" },                                // Filter 2 Mix 3
    { "led", "default_buttonTiny_png", 2, 604, 349, 12, 8, 257, 1, "" },                             // Ensemble Return Route
    { "led", "default_TinyLED_png", 2, 620, 349, 8, 8, 257, 1, "" },                                 // Ensemble Return Route
    { "led", "default_buttonTiny_png", 2, 604, 359, 12, 8, 257, 2, "" },                             // Ensemble Return Route
    { "led", "default_TinyLED_png", 2, 620, 359, 8, 8, 257, 2, "" },                                 // Ensemble Return Route
    { "led", "default_TinyLED_png", 2, 620, 393, 8, 8, 256, 0, "" },                                 // Phaser Return Route
    { "led", "default_buttonTiny_png", 2, 604, 394, 12, 8, 256, 0, "" },                             // Phaser Return Route
    { "knob", "Def2_knob_sm_png", 61, 504, 398, 28, 28, 9, -1, "" },                                 // Phaser Rate
    { "knob", "Def2_knob_sm_png", 61, 528, 398, 28, 28, 7, -1, "" },                                 // Phaser Mod
    { "knob", "Def2_knob_sm_png", 61, 552, 398, 28, 28, 293, -1, "" },                               // Phaser Shift
    { "knob", "Def2_knob_sm_png", 61, 576, 398, 28, 28, 292, -1, "" },                               // Phaser Depth
    { "knob", "Def2_knob_sm_png", 61, 674, 400, 28, 28, 291, -1, "" },                               // Portamento
    { "knob", "Def2_knob_sm_png", 61, 722, 400, 28, 28, 290, -1, "" },                               // Bend Range
    { "led", "default_buttonTiny_png", 2, 604, 403, 12, 8, 256, 1, "" },                             // Phaser Return Route
    { "led", "default_TinyLED_png", 2, 620, 403, 8, 8, 256, 1, "" },                                 // Phaser Return Route
    { "fader", "default_xslider_png", 1, 407, 408, 25, 60, 119, -1, "" },                            // Env 2 Attack
    { "fader", "default_xslider_png", 1, 423, 408, 25, 60, 118, -1, "" },                            // Env 2 Decay
    { "fader", "default_xslider_png", 1, 439, 408, 25, 60, 120, -1, "" },                            // Env 2 Sustain
    { "fader", "default_xslider_png", 1, 455, 408, 25, 60, 297, -1, "" },                            // Env 2 Release
    { "led", "default_buttonTiny_png", 2, 604, 413, 12, 8, 256, 2, "" },                             // Phaser Return Route
    { "led", "default_TinyLED_png", 2, 620, 413, 8, 8, 256, 2, "" },                                 // Phaser Return Route
    { "led", "default_TinyLED_png", 2, 696, 442, 8, 8, 259, -1, "" },                                // Mono/Poly
    { "led", "default_TinyLED_png", 2, 720, 442, 8, 8, 302, -1, "" },                                // Mono Retrigger
    { "knob", "Def2_knob_sm_png", 61, 516, 452, 28, 28, 1, -1, "" },                                 // Echo Time
    { "knob", "Def2_knob_sm_png", 61, 544, 452, 28, 28, 2, -1, "" },                                 // Echo Repeats
    { "knob", "Def2_knob_sm_png", 61, 610, 452, 28, 28, 4, -1, "" },                                 // Echo Mix
    { "led", "default_TinyLED_png", 2, 578, 454, 8, 8, 112, -1, "" },                                // Echo Ping Pong
    { "led", "default_buttonTiny_png", 2, 694, 454, 12, 8, 259, -1, "" },                            // Mono/Poly
    { "led", "default_buttonTiny_png", 2, 718, 454, 12, 8, 302, -1, "" },                            // Mono Retrigger
    { "led", "default_buttonTiny_png", 2, 576, 466, 12, 8, 112, -1, "" },                            // Echo Ping Pong
    { "led", "default_TinyLED_png", 2, 683, 474, 8, 8, 303, 0, "" },                                 // Note Priority
    { "led", "default_TinyLED_png", 2, 699, 474, 8, 8, 303, 1, "" },                                 // Note Priority
    { "led", "default_TinyLED_png", 2, 715, 474, 8, 8, 303, 2, "" },                                 // Note Priority
    { "led", "default_TinyLED_png", 2, 731, 474, 8, 8, 303, 3, "" },                                 // Note Priority
    { "fader", "default_xslider_png", 1, 407, 478, 25, 60, 263, -1, "" },                            // Env 3 Attack
    { "fader", "default_xslider_png", 1, 423, 478, 25, 60, 265, -1, "" },                            // Env 3 Decay
    { "fader", "default_xslider_png", 1, 439, 478, 25, 60, 261, -1, "" },                            // Env 3 Sustain
    { "fader", "default_xslider_png", 1, 455, 478, 25, 60, 264, -1, "" },                            // Env 3 Release
    { "led", "default_buttonTiny_png", 2, 682, 482, 12, 8, 303, 0, "" },                             // Note Priority
    { "led", "default_buttonTiny_png", 2, 698, 482, 12, 8, 303, 1, "" },                             // Note Priority
    { "led", "default_buttonTiny_png", 2, 714, 482, 12, 8, 303, 2, "" },                             // Note Priority
    { "led", "default_buttonTiny_png", 2, 730, 482, 12, 8, 303, 3, "" },                             // Note Priority
    { "knob", "Def2_knob_sm_png", 61, 514, 506, 28, 28, 12, -1, "" },                                // Reverb Size
    { "knob", "Def2_knob_sm_png", 61, 546, 506, 28, 28, 16, -1, "" },                                // Reverb Width
    { "knob", "Def2_knob_sm_png", 61, 578, 506, 28, 28, 14, -1, "" },                                // Reverb Damp
    { "knob", "Def2_knob_sm_png", 61, 610, 506, 28, 28, 288, -1, "" },                               // Reverb Mix
} };
