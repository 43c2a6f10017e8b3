/*
 * Builds an instrument bank file from the WAV files named in kWavFileNames, all in one directory.
 * RunBankBuild refuses a bank name that is one of those files, writes the prefix with an all-zero
 * table through an AtomicFileWriter, then has SlotImporter take the slots in order. Each slot
 * records a table entry at the running data offset and appends its sample bytes. Only after every
 * slot succeeds is the real table written in and the file committed. BuildBank gathers the four
 * answers before any of that.
 */
#include "tool/bank_builder.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/file_byte_source.hpp"
#include "platform/files.hpp"
#include "tool/wav_file.hpp"

namespace melvo {
namespace {

// Table entries hold the data offset in 32 bits, so no slot's bytes may end past this value.
constexpr std::uint64_t kLargestDataOffset = std::numeric_limits<std::uint32_t>::max();
// Sample bytes move in 1 MiB pieces, so a large WAV file is never held whole in memory.
constexpr std::size_t kCopyPieceSize = std::size_t{1024} * 1024;

// Appends `count` bytes of `source` from `offset` on; a source that turns out
// shorter than its size said ends the copy early, and so does a failed write,
// which the writer keeps and Commit reports. Returns the bytes read.
std::uint64_t AppendBytes(const ByteSource& source, std::uint64_t offset, std::uint64_t count,
                          platform::AtomicFileWriter& bank) {
    // The buffer is at most one piece. A count of 2.5 MiB is copied as 1 MiB, 1 MiB, then 0.5 MiB,
    // and a count of zero skips the loop.
    std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(count, kCopyPieceSize)));
    std::uint64_t copied = 0;
    while (copied < count) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(count - copied, piece.size()));
        // ReadAt may return less than asked; copied grows by what came, so the next read starts
        // right after it.
        const std::size_t got = source.ReadAt(offset + copied, MutableBytes(piece.data(), want));
        if (got == 0) {
            break;
        }
        copied += got;
        if (!bank.Append(Bytes(piece.data(), got))) {
            break;
        }
    }
    return copied;
}

// Paths are compared by file identity, not by text, so another spelling of a WAV file's path is
// refused as well.
bool NamesOneOfTheWavFiles(const BankBuildAnswers& answers) {
    return std::any_of(kWavFileNames.begin(), kWavFileNames.end(), [&](std::string_view name) {
        return platform::IsSameFile(answers.bankName, JoinWavPath(answers.directory, name));
    });
}

BankBuildOutcome Abort(ToolScreen& screen, BankBuildOutcome outcome) {
    screen.PrintLine("Aborting.");
    return outcome;
}

BankBuildOutcome CannotWrite(const BankBuildAnswers& answers, ToolScreen& screen) {
    screen.PrintLine("Could not write " + answers.bankName + ".");
    return Abort(screen, BankBuildOutcome::CannotWrite);
}

// One WAV file into slot `slot`: fills its table entry, copies its sample
// bytes and moves the running data offset on.
class SlotImporter {
public:
    SlotImporter(const BankBuildAnswers& answers, ToolScreen& screen, platform::AtomicFileWriter& bank)
        : answers_(answers), screen_(screen), bank_(bank) {}

    std::optional<BankBuildOutcome> Import(std::size_t slot) {
        const std::string path = JoinWavPath(answers_.directory, kWavFileNames[slot]);
        const auto file = platform::RegularFile::Open(path);
        if (!file || file->Size() == 0) {
            screen_.PrintLine("Error loading: " + path);
            return Abort(screen_, BankBuildOutcome::WavNotLoaded);
        }
        screen_.PrintLine("Importing " + path + " ...");
        const platform::FileByteSource wav(*file);
        const WavHeaderFields fields = ReadWavHeaderFields(wav);
        // The entry records where this slot's bytes begin, which is the offset before they are
        // appended. The limit checks of earlier slots keep dataOffset_ within 32 bits for the
        // cast.
        table_[slot] = BankTableEntry{fields.riffSize, fields.numberAt16, kBankSampleRate,
                                      static_cast<std::uint32_t>(dataOffset_)};
        if (!fields.hasRiffTag) {
            screen_.PrintLine("No RIFF Header for " + path + " ...");
            return Abort(screen_, BankBuildOutcome::NoRiffHeader);
        }
        if (fields.riffSize > kMaxWavRiffSize) {
            return LimitExceeded(path);
        }
        const auto tag = FindDataTag(wav);
        // Without a data tag the slot keeps its table entry, appends no bytes, and the build goes
        // on.
        if (!tag) {
            return std::nullopt;
        }
        const std::uint64_t count = SampleBytesAfterTag(wav.Size(), *tag);
        // The test is written as a subtraction so it cannot overflow. With dataOffset_ at
        // 4294967000 only 295 bytes fit, so a count of 400 is refused.
        if (count > kLargestDataOffset - dataOffset_) {
            return LimitExceeded(path);
        }
        // The offset is advanced by the bytes actually read, so a short file leaves no gap before
        // the next slot's offset.
        dataOffset_ += AppendBytes(wav, *tag + kDataTagHeaderSize, count, bank_);
        screen_.PrintLine(std::string(kWavFileNames[slot]) + ": Imported.");
        const std::string warning = WavFormatWarning(kWavFileNames[slot], ReadWavSoundFormat(wav));
        if (!warning.empty()) {
            screen_.PrintLine(warning);
        }
        return std::nullopt;
    }

    const BankTable& table() const { return table_; }

private:
    BankBuildOutcome LimitExceeded(const std::string& path) {
        screen_.PrintLine("Limit Exceed for " + path + " ...");
        return Abort(screen_, BankBuildOutcome::LimitExceeded);
    }

    const BankBuildAnswers& answers_;
    ToolScreen& screen_;
    platform::AtomicFileWriter& bank_;
    BankTable table_{};
    std::uint64_t dataOffset_ = kBankFirstDataOffset;  // where the next sample bytes go
};

}  // namespace

// No separator is trimmed or added beyond the one between. With '/' as separator, "samples/" and
// "a.wav" give "samples//a.wav".
std::string JoinWavPath(std::string_view directory, std::string_view fileName) {
    std::string path(directory);
    path += platform::kPathSeparator;
    path += fileName;
    return path;
}

BankBuildOutcome RunBankBuild(const BankBuildAnswers& answers, ToolScreen& screen) {
    if (NamesOneOfTheWavFiles(answers)) {
        return CannotWrite(answers, screen);
    }
    auto bank = platform::AtomicFileWriter::Create(answers.bankName);
    if (!bank) {
        return CannotWrite(answers, screen);
    }
    // The table stays zero until every WAV file is read.
    bank->Append(EncodeBankPrefix(MakeTextField(answers.packName), MakeTextField(answers.author), BankTable{}));

    SlotImporter importer(answers, screen, *bank);
    for (std::size_t slot = 0; slot < kBankSlotCount; ++slot) {
        if (const auto failure = importer.Import(slot)) {
            return *failure;  // the writer removes its temporary file; an old bank stays as it was
        }
    }
    screen.PrintLine("RAW Samples written.");
    screen.PrintLine("Writing header.");
    const auto table = EncodeBankTable(importer.table());
    // Every entry is known now, so the encoded table replaces the zeros written at the start.
    bank->WriteAt(kBankTableOffset, table);
    if (!bank->Commit()) {
        return CannotWrite(answers, screen);
    }
    screen.PrintLine("Done.");
    return BankBuildOutcome::Done;
}

AfterOperation BuildBank(ToolScreen& screen) {
    BankBuildAnswers answers;
    // The questions are asked in this order, and each answer goes straight into the matching field
    // of answers.
    const std::array<std::pair<std::string_view, std::string*>, 4> questions = {{
        {"Read from which directory? (example: samples)", &answers.directory},
        {"Save as?  (example: instr.mvi) ", &answers.bankName},
        {"Pack name?", &answers.packName},
        {"Author?", &answers.author},
    }};
    for (const auto& [question, answer] : questions) {
        screen.PrintLine(question);
        std::optional<std::string> typed = screen.ReadAnswer();
        // End of input at any question drops the answers given so far.
        if (!typed) {
            return AfterOperation::EndTool;
        }
        *answer = std::move(*typed);
    }
    // The outcome has already been reported on the screen, so it is not looked at here.
    RunBankBuild(answers, screen);
    return AfterOperation::BackToMenu;
}

}  // namespace melvo
