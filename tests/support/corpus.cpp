/*
 * Finds the corpus of real files next to the source tree that MELVO_SOURCE_DIR names, and reports
 * whether it is there.
 */
#include "tests/support/corpus.hpp"

namespace melvo::test {

std::filesystem::path CorpusRoot() {
    // lexically_normal folds the ".." so that a skip reason shows a plain directory path.
    return (std::filesystem::path(MELVO_SOURCE_DIR) / ".." / "shared" / "corpus").lexically_normal();
}

std::filesystem::path CorpusFolder(std::string_view name) { return CorpusRoot() / name; }

bool CorpusPresent() { return std::filesystem::is_directory(CorpusRoot()); }

std::string CorpusAbsentReason() {
    return "the corpus of real files is not beside the source tree (" + CorpusRoot().string() + ")";
}

}  // namespace melvo::test
