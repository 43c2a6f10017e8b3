// The player opens no window, so it needs no entry point from SDL: on Windows
// it is a plain console program, and SDL's main library is not linked.
#include "player/player_entry.hpp"

int main(int argc, char* argv[]) { return melvo::RunPlayer(argc, argv); }
