// The rows of the import's format table for MarioSequencer (web JSON, .msq
// files, score links) and Advanced Mario Sequencer (.mss).
#pragma once

#include <span>

#include "community/format_reader.hpp"

namespace melvo::community {

bool RecognisesMarioSequencerJson(const InputFile& input, const LoadSibling& load);
ReadResult ReadMarioSequencerJsonInputs(std::span<const InputFile> inputs, const LoadSibling& load);

// Several .msq files are one song, joined in the order of the first number
// in each name.
bool RecognisesMsq(const InputFile& input, const LoadSibling& load);
ReadResult ReadMsqInputs(std::span<const InputFile> inputs, const LoadSibling& load);

// A link given as the argument itself, or a file that holds one.
bool RecognisesScoreLink(const InputFile& input, const LoadSibling& load);
ReadResult ReadScoreLinkInputs(std::span<const InputFile> inputs, const LoadSibling& load);

bool RecognisesAms(const InputFile& input, const LoadSibling& load);
ReadResult ReadAmsInputs(std::span<const InputFile> inputs, const LoadSibling& load);

}  // namespace melvo::community
