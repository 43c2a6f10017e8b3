// What the community-format tests share: a note as one comparable line, the
// reading of a score or its failure, and the folder of real songs.
#pragma once

#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "community/read_failure.hpp"
#include "community/score.hpp"
#include "services/failure_text.hpp"
#include "tests/support/skips.hpp"

namespace melvo::community::test {

// "step/instrument" with "#", "b" or "m" (mute) after it, for readable expectations.
inline std::string NoteText(const ScoreNote& note) {
    std::string text = std::to_string(note.staffStep) + "/" + std::to_string(note.instrument);
    text += note.accidental == Accidental::Sharp ? "#" : note.accidental == Accidental::Flat ? "b" : "";
    text += note.mute ? "m" : "";
    return text;
}

inline std::vector<std::string> ColumnText(const ScoreColumn& column) {
    std::vector<std::string> notes;
    for (const ScoreNote& note : column.notes) {
        notes.push_back(NoteText(note));
    }
    return notes;
}

// Every column's notes, for comparing two scores.
inline std::vector<std::vector<std::string>> ScoreText(const Score& score) {
    std::vector<std::vector<std::string>> columns;
    for (const ScoreColumn& column : score.columns) {
        columns.push_back(ColumnText(column));
    }
    return columns;
}

// The score, or a test failure that names the reader's complaint.
inline Score Expect(const ScoreRead& read) {
    if (const auto* failure = std::get_if<ReadFailure>(&read)) {
        ADD_FAILURE() << "refused: " << services::FailureText(*failure);
        return {};
    }
    return std::get<Score>(read);
}

inline std::string FailureText(const ScoreRead& read) {
    const auto* failure = std::get_if<ReadFailure>(&read);
    return failure == nullptr ? "read" : services::FailureText(*failure);
}

// A file a reader must refuse, and the complaint it must give.
struct BrokenCase {
    const char* name;
    std::string_view input;
    std::string_view failure;
};

inline const std::filesystem::path kCommunityCorpus = ::melvo::test::CorpusFolder("community");

}  // namespace melvo::community::test
