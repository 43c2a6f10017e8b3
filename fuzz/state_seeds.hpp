// Seeds for the save-state fuzzers.
#pragma once

#include <filesystem>

namespace melvo::fuzz {

void SaveStateSeeds(const std::filesystem::path& root);

}  // namespace melvo::fuzz
