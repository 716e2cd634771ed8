// Renders the fixed instruction-count score (tools/common/ScoreRender.h) on one program.
#include "BrossvaneProcessor.h"
#include "ScoreRender.h"

int main (int argc, char** argv) { return score::main<BrossvaneProcessor> (argc, argv); }
