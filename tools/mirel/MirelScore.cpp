// Renders the fixed scores of tools/common/ScoreRender.h on one program. Its full chord is
// 6 keys: at most 6 of the 9 voices are held at once (the others only play release tails).
#include "MirelProcessor.h"
#include "ScoreRender.h"

int main (int argc, char** argv) { return score::main<MirelProcessor> (argc, argv, 6); }
