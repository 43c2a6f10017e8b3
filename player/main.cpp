// The player opens no window, so it needs no entry point from SDL: on Windows
// it is a plain console program, and SDL's main library is not linked.
#include "platform/arguments.hpp"
#include "player/player_entry.hpp"

int main(int argc, char* argv[]) {
    melvo::platform::Utf8Arguments arguments(argc, argv);
    return melvo::RunPlayer(arguments.Count(), arguments.Values());
}
