// Renders the fixed scores of tools/common/ScoreRender.h on one program. Its full chord is
// 12 keys: at most 12 of the 16 voices are held at once (the others only play release tails).
#include "BrossvaneProcessor.h"
#include "ScoreRender.h"

int main (int argc, char** argv) { return score::main<BrossvaneProcessor> (argc, argv, 12); }
