/*
 * Fills the placement tables with panel-pixel positions that Panel reads to create and place its
 * controls.
 */
#include "BrossvaneLayout.h"

// Each shadow's corner sits 13 pixels right of and below its knob's corner.
const KnobInfo kKnobTable[kNumKnobs] = {
    { "drive", 272, 120, 285, 133 },      { "shape", 336, 120, 349, 133 }, { "limit", 408, 120, 421, 133 },
    { "volume", 520, 120, 533, 133 },     { "transistor", 280, 208, 293, 221 }, { "click", 280, 264, 293, 277 },
    { "size", 352, 192, 365, 205 },       { "width", 408, 192, 421, 205 }, { "mix", 464, 192, 477, 205 },
    { "damp", 520, 192, 533, 205 },       { "loPass", 404, 256, 417, 269 }, { "hiPass", 460, 256, 473, 269 },
};

// Each rod is drawn 2 pixels left of and 1 below its drawbar's box; Panel widens the bounds to
// cover both, which gives a stripOffset of (0, 1).
const DrawbarInfo kDrawbarTable[9] = {
    { "16", 34, 186, 27, 126, 32, 187, "RD-DB.png" },     { "5 1/3", 58, 186, 27, 126, 56, 187, "RD-DB.png" },
    { "8", 82, 186, 27, 126, 80, 187, "LG-DB.png" },      { "4", 106, 186, 27, 126, 104, 187, "LG-DB.png" },
    { "2 2/3", 130, 186, 27, 126, 128, 187, "DG-DB.png" }, { "2", 154, 186, 27, 126, 152, 187, "LG-DB.png" },
    { "1 3/5", 178, 186, 27, 126, 176, 187, "DG-DB.png" }, { "1 1/3", 202, 186, 27, 126, 200, 187, "DG-DB.png" },
    { "1", 226, 186, 27, 126, 224, 187, "LG-DB.png" },
};

const RadioButtonInfo kRadioButtonTable[kNumRadioButtons] = {
    { "vibrato", 0, 271, 23, "button.png" },      { "vibrato", 1, 311, 23, "buttonrd.png" },
    { "vibrato", 2, 351, 23, "buttonrd.png" },    { "vibrato", 3, 391, 23, "buttonrd.png" },
    { "percussion", 0, 446, 23, "buttonrd.png" }, { "percussion", 1, 486, 23, "buttonbl.png" },
    { "percussion", 2, 526, 23, "buttonbl.png" },
};

// Trims carry only ids; Panel sets their positions.
const TrimInfo kTrimTable[kNumTrims] = { { "vibRate" }, { "vibDepth" } };
