// Renders the fixed instruction-count score (tools/common/ScoreRender.h) on one program.
#include "VantleProcessor.h"
#include "ScoreRender.h"

int main (int argc, char** argv) { return score::main<VantleProcessor> (argc, argv); }
