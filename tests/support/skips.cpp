/*
 * Only whether MELVO_NO_SKIP is present is tested, so any value counts.
 */
#include "tests/support/skips.hpp"

#include <cstdlib>

namespace melvo::test {

bool NoSkipAsked() { return std::getenv("MELVO_NO_SKIP") != nullptr; }

}  // namespace melvo::test
