// melvo info: what a song file or an instrument bank holds.
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/output.hpp"
#include "formats/bank_layout.hpp"
#include "formats/suite_numbers.hpp"
#include "music/instruments.hpp"
#include "music/tempo.hpp"
#include "notation/song_notation.hpp"
#include "player/bank_file.hpp"
#include "services/open_file.hpp"

namespace melvo::cli {
namespace {

constexpr std::string_view kName = "info";

constexpr std::string_view kHelp =
    "usage: melvo info FILE...\n"
    "\n"
    "For a song (.mvs): title, author, bank name, tempo byte, samples per\n"
    "beat, beats per minute, the length of one pass, and the notes of each\n"
    "instrument. For an instrument bank (.mvi): pack name, author, and each\n"
    "slot with the WAV file name the bank builder reads it from, its sample\n"
    "count and its length. For a Mario Paint save state of an emulator: the\n"
    "emulator, the version where the file gives it, how it is stored, and its\n"
    "song as 'melvo rip' would write it. The kind is told by the file's content.\n"
    "Names are shown quoted; bytes that are not printable ASCII as \\xHH.\n";

// printf-style formatting with a fixed number of decimals; Fixed(120.0, 2) gives "120.00". Output
// longer than the 64-byte buffer is cut.
std::string Fixed(double value, int decimals) {
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    return buffer.data();
}

std::string Quoted(const TextField& field) { return notation::QuotedText(FieldText(field)); }

// Pads the label and its colon to 21 characters, with at least one space, so values line up. "
// Title:" is 8 characters and is padded to 21; a longer label still gets one space.
std::string Line(std::string_view label, std::string_view value) {
    std::string line = "  " + std::string(label) + ":";
    line.resize(std::max<std::size_t>(line.size() + 1, 21), ' ');
    return line + std::string(value) + "\n";
}

// Notes by instrument byte; bytes that name none of the 15 count together.
std::string NoteCounts(const SongRecord& song) {
    // The map keeps instruments in ascending order, and every byte that is not an instrument
    // shares the kInstrumentCount key.
    std::map<int, int> counts;
    int total = 0;
    for (const BeatNotes& beat : song.notes) {
        for (const NoteSlot& slot : beat) {
            // Empty pairs are not notes and are not counted.
            if (!slot.IsEmptyPair()) {
                ++counts[IsInstrument(slot.instrument) ? slot.instrument : kInstrumentCount];
                ++total;
            }
        }
    }
    std::string text = Line("Notes", std::to_string(total));
    for (const auto& [instrument, count] : counts) {
        // Leading spaces right-align the number in six characters: 3 becomes "     3" and 12
        // becomes "    12". The entry is then padded to 29 characters before its count.
        std::string entry = IsInstrument(instrument)
                                ? std::string(instrument < 10 ? "     " : "    ") + std::to_string(instrument) + " " +
                                      std::string(InstrumentName(instrument))
                                : std::string("    other instrument bytes");
        entry.resize(std::max<std::size_t>(entry.size() + 1, 29), ' ');
        text += entry + std::to_string(count) + "\n";
    }
    return text;
}

// The tempo's figures and the notes: what a song file and a save state share.
std::string SongFigures(const SongRecord& song) {
    std::string text = Line("Tempo byte", std::to_string(song.tempo));
    text += Line("Samples per beat", std::to_string(SamplesPerBeat(song.tempo)));
    text += Line("Beats per minute", Fixed(BeatsPerMinute(song.tempo), 2));
    text += Line("One pass", Fixed(SecondsPerPass(song.tempo), 2) + " seconds (96 beats)");
    return text + NoteCounts(song);
}

std::string SongReport(const std::string& path, const services::OpenedSong& stored) {
    const SongRecord& song = stored.song;
    // A version-1 song stores no bank name, so that line tells which bank it plays with instead.
    std::string text = path + ": song file, version " + std::to_string(stored.version) + "\n";
    text += Line("Title", Quoted(song.title));
    text += Line("Author", Quoted(song.author));
    text += Line("Bank name",
                 stored.version == 1 ? "none stored (version 1); plays with \"default.mvi\"" : Quoted(song.bankName));
    return text + SongFigures(song);
}

// A save state: which emulator wrote it, then its song as a rip would write it.
std::string StateReport(const std::string& path, const services::StateFile& file) {
    const states::DecodedState& state = file.state;
    const states::RippedMusic music = states::RipState(state);
    // A default SongRecord carries the ripped notes and tempo, so the song-file figures can be
    // reused. Its other fields are not shown.
    SongRecord song;
    song.notes = music.notes;
    song.tempo = music.tempo;
    std::string text = path + ": Mario Paint save state\n";
    text += Line("Emulator", state.emulator);
    // The version line appears only when the state gives one.
    if (!state.version.empty()) {
        text += Line("Version", state.version);
    }
    text += Line("Stored", states::StoredForm(state));
    return text + SongFigures(song);
}

std::string BankReport(const std::string& path, const InstrumentBank& bank) {
    std::string text = path + ": instrument bank\n";
    text += Line("Pack name", Quoted(bank.packName));
    text += Line("Author", Quoted(bank.author));
    text += "  Slot  WAV file   Samples   Seconds\n";
    for (std::size_t slot = 0; slot < bank.slots.size(); ++slot) {
        std::array<char, 96> row{};
        // One row per slot. The slot index also picks its WAV file name from kWavFileNames, and
        // seconds are the sample count divided by kBankSampleRate, to three decimals.
        std::snprintf(row.data(), row.size(), "  %4zu  %-9s %8u  %8s\n", slot, std::string(kWavFileNames[slot]).c_str(),
                      bank.slots[slot].count,
                      Fixed(static_cast<double>(bank.slots[slot].count) / kBankSampleRate, 3).c_str());
        text += row.data();
    }
    return text;
}

constexpr std::array kInfoKinds = {services::FileKind::Song, services::FileKind::Bank, services::FileKind::SaveState};

// Why a file has no report: the whole line after "melvo info: ".
struct InfoError {
    std::string message;
};

// The report for one file, its kind told by its content. Texts from the
// file are shown quoted, control and non-ASCII bytes as \xHH.
std::variant<std::string, InfoError> DescribeFile(const std::string& path) {
    // The kind is told by content alone, among song, bank and save state.
    const auto opened = services::OpenFile(path, {kInfoKinds, services::SniffBy::Content, std::nullopt});
    if (const auto* failure = std::get_if<services::OpenFailure>(&opened)) {
        switch (failure->problem) {
            case services::OpenProblem::NotFound:
                return InfoError{path + ": file not found"};
            case services::OpenProblem::TooLarge:
                // Only a save state may be that large; it is refused as one.
                return InfoError{path + ": " +
                                 std::string(services::StateErrorMessage(states::StateErrorKind::TooLarge))};
            case services::OpenProblem::NotRecognised:
                return InfoError{
                    path +
                    ": neither a song file (magic \"melv\"), an instrument bank (magic \"meli\") nor a save state "
                    "of ZSNES, Snes9x, RetroArch, Mesen or bsnes"};
            // For a broken file the opener's message becomes the whole line, with no path added
            // here.
            case services::OpenProblem::Broken:
                break;
        }
        return InfoError{failure->message};
    }
    const auto& file = std::get<services::OpenedFile>(opened);
    if (const auto* song = std::get_if<services::OpenedSong>(&file)) {
        return SongReport(path, *song);
    }
    if (const auto* bank = std::get_if<InstrumentBank>(&file)) {
        return BankReport(path, *bank);
    }
    return StateReport(path, std::get<services::StateFile>(file));
}

// Every path is tried, even after a failure. Any failure makes the exit status kExitFailure.
// Reports are separated by a blank line, with none before the first.
int Run(const CommandLine& commandLine) {
    const ParsedArguments& parsed = commandLine.arguments;
    if (parsed.positionals.empty()) {
        return ReportUsage(kName, "expected at least one song or bank file");
    }
    int status = kExitSuccess;
    bool first = true;
    for (const std::string& path : parsed.positionals) {
        const auto report = DescribeFile(path);
        if (const auto* error = std::get_if<InfoError>(&report)) {
            ReportFailure(kName, error->message);
            status = kExitFailure;
            continue;
        }
        WriteOut((first ? "" : "\n") + std::get<std::string>(report));
        first = false;
    }
    return status;
}

}  // namespace

const Command& InfoCommand() {
    // Built once, on the first call.
    static const Command command{kName, "show what a song, an instrument bank or a save state holds", kHelp, Run};
    return command;
}

}  // namespace melvo::cli
