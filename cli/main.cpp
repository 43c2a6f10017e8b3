/*
 * Entry point: takes the command line as UTF-8 arguments and dispatches it.
 */
#include "cli/dispatch.hpp"
#include "platform/arguments.hpp"

int main(int argc, char** argv) {
    melvo::platform::Utf8Arguments arguments(argc, argv);
    return melvo::cli::RunMelvo(arguments.Count(), arguments.Values());
}
