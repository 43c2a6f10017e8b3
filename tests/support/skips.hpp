// When a test may skip. Two cases, told apart on purpose:
// - a tool or server that the test scripts install (Xvfb, PulseAudio...):
//   skipped with the reason, but a failure under MELVO_NO_SKIP, which the
//   scripts set so that a missing install step cannot pass unseen;
// - the corpus of real files beside the source tree (../shared/corpus): it is
//   not part of the project and nothing installs it, so a clone without it
//   skips those tests whatever MELVO_NO_SKIP says. Where the corpus is there,
//   a file the test names that is missing is a failure.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/corpus.hpp"

namespace melvo::test {

// True when the test command asks for every test to run (MELVO_NO_SKIP).
bool NoSkipAsked();

}  // namespace melvo::test

// Skips the test, with the reason; fails instead under MELVO_NO_SKIP.
#define MELVO_SKIP_OR_FAIL(why)                              \
    do {                                                     \
        if (::melvo::test::NoSkipAsked()) {                  \
            FAIL() << "MELVO_NO_SKIP is set, but " << (why); \
        }                                                    \
        GTEST_SKIP() << (why);                               \
    } while (false)

// Skips the test when the corpus is not beside the source tree.
#define MELVO_REQUIRE_CORPUS()                                   \
    do {                                                         \
        if (!::melvo::test::CorpusPresent()) {                   \
            GTEST_SKIP() << ::melvo::test::CorpusAbsentReason(); \
        }                                                        \
    } while (false)
