// Renders the fixed scores of tools/common/ScoreRender.h on one program; its full chord
// holds all 6 voices.
#include "VantleProcessor.h"
#include "ScoreRender.h"

int main (int argc, char** argv) { return score::main<VantleProcessor> (argc, argv, 6); }
