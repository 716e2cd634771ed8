// Renders the fixed instruction-count score (tools/common/ScoreRender.h) on one program.
#include "MirelProcessor.h"
#include "ScoreRender.h"

int main (int argc, char** argv) { return score::main<MirelProcessor> (argc, argv); }
