// Renders the fixed scores of tools/common/ScoreRender.h on one program (16 voices).
#include "BrossvaneProcessor.h"
#include "ScoreRender.h"

int main (int argc, char** argv) { return score::main<BrossvaneProcessor> (argc, argv, 16); }
