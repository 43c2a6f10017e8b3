#include "cli/dispatch.hpp"

int main(int argc, char** argv) { return melvo::cli::RunMelvo(argc, argv); }
