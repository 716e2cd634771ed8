// Renders the fixed scores of tools/common/ScoreRender.h on one program (9 voices).
#include "MirelProcessor.h"
#include "ScoreRender.h"

int main (int argc, char** argv) { return score::main<MirelProcessor> (argc, argv, 9); }
