// Renders the fixed instruction-count score (tools/common/ScoreRender.h) on one program.
#include "DuvonProcessor.h"
#include "ScoreRender.h"

int main (int argc, char** argv) { return score::main<DuvonProcessor> (argc, argv); }
