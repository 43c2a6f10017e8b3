// Menu choice 3: builds an instrument bank from sixteen WAV files that lie in
// one directory under fixed names, copying their sample bytes unchanged.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "formats/bank_layout.hpp"
#include "tool/tool_screen.hpp"

namespace melvo {

// The directory text, the platform's path separator and the file name, with
// nothing added or removed.
std::string JoinWavPath(std::string_view directory, std::string_view fileName);

struct BankBuildAnswers {
    std::string directory;
    std::string bankName;
    std::string packName;
    std::string author;
};

enum class BankBuildOutcome {
    Done,
    WavNotLoaded,  // missing, not a regular file, or empty
    NoRiffHeader,
    LimitExceeded,  // RIFF size above 300000, or data that the table cannot address
    CannotWrite,    // refused, or the bank file could not be created, written or renamed
};

// The build after the prompts: reports its progress on `screen` and leaves
// the bank file in place only when the whole build succeeded.
BankBuildOutcome RunBankBuild(const BankBuildAnswers& answers, ToolScreen& screen);

// Asks the four questions, then builds, and returns BackToMenu. End of input
// at a question ends the tool (EndTool) without building anything.
AfterOperation BuildBank(ToolScreen& screen);

}  // namespace melvo
