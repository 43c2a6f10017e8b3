// The corpus of real files beside the source tree (../shared/corpus): not
// part of the project, present on the developers' machines only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace melvo::test {

// The corpus, and one of its folders (states, mod, community).
std::filesystem::path CorpusRoot();
std::filesystem::path CorpusFolder(std::string_view name);
bool CorpusPresent();
// Why corpus tests skip here (the folder that is not there).
std::string CorpusAbsentReason();

}  // namespace melvo::test
