/*
 * Carries out the file steps of importing a community song. ReadImportInput loads one input and
 * reports it when it is too large. ImportCommunitySong hands the loaded inputs to
 * services::ImportCommunity and turns each kind of failure into a one-line report. It then picks
 * one output name per placed song. All names are checked against the inputs read from files before
 * anything is written, so such a clash stops the command with no file written.
 */
#include "cli/community_import.hpp"

#include "cli/commands.hpp"
#include "cli/output.hpp"
#include "formats/song_record.hpp"
#include "platform/files.hpp"
#include "services/failure_text.hpp"
#include "services/file_reading.hpp"
#include "services/song_import.hpp"

namespace melvo::cli {
// An empty result from ReadInput is reported here as a file over 64 MiB, and passed on for the
// caller to stop on.
std::optional<community::InputFile> ReadImportInput(std::string_view command, const std::string& argument) {
    auto input = services::ReadInput(argument);
    if (!input) {
        ReportFailure(command, argument + ": larger than 64 MiB, too large for a song to import");
    }
    return input;
}

// "song.mvs", 3 has its dot at 4, so it gives "song-3.mvs". In "dir.v2/song" the dot lies before
// the slash, so the number is appended: "dir.v2/song-3". In "dir/.x" the dot right after the slash
// is not an extension: "dir/.x-3".
std::string SplitOutputPath(const std::string& outPath, int number) {
    const std::size_t slash = outPath.find_last_of("/\\");
    const std::size_t dot = outPath.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::size_t cut = hasExtension ? dot : outPath.size();
    return outPath.substr(0, cut) + "-" + std::to_string(number) + outPath.substr(cut);
}

int ImportCommunitySong(std::string_view command, const community::FormatReader& reader,
                        const std::vector<community::InputFile>& inputs, const std::string& outPath,
                        const community::PlaceOptions& options) {
    // inputs must not be empty: the first one names the song in every report.
    const std::string& inName = inputs.front().name;
    const services::CommunityImport imported = services::ImportCommunity(reader, inputs, options);
    if (const auto* failure = std::get_if<community::ReadFailure>(&imported)) {
        return Fail(command, inName + ": " + services::FailureText(*failure) + "; " + outPath + " was not written");
    }
    if (const auto* range = std::get_if<services::PartOutOfRange>(&imported)) {
        return Fail(command, inName + ": --part " + std::to_string(range->part) + ", but the song holds " +
                                 std::to_string(range->stretches) +
                                 (range->stretches == 1 ? " stretch" : " stretches") + " of 96 beats; " + outPath +
                                 " was not written");
    }
    const auto& placement = std::get<community::Placement>(imported);
    std::vector<std::string> outPaths;
    // With --split the songs are numbered from 1, so songs[0] of "song.mvs" goes to "song-1.mvs".
    for (std::size_t i = 0; i < placement.songs.size(); ++i) {
        outPaths.push_back(options.split ? SplitOutputPath(outPath, static_cast<int>(i) + 1) : outPath);
    }
    for (const std::string& path : outPaths) {
        for (const community::InputFile& input : inputs) {
            // Only inputs read from files are checked; an argument kept as its own text has no
            // file to replace.
            if (!input.isArgument && platform::IsSameFile(input.name, path)) {
                return Fail(command, path + ": the song would replace the file it is made from");
            }
        }
    }
    std::string written;
    for (std::size_t i = 0; i < outPaths.size(); ++i) {
        // Each song is encoded as a version-2 song file and written atomically, in placement
        // order.
        if (!platform::WriteFileAtomically(outPaths[i], EncodeSongFileV2(placement.songs[i].song))) {
            return Fail(command, outPaths[i] + ": cannot be written");
        }
        written += (written.empty() ? "" : ", ") + outPaths[i];
    }
    // The placement summary is printed only after every write succeeded. The list of written paths
    // is printed only with --split, where the names differ from OUT.
    WriteOut(community::PlacementSummary(placement));
    if (options.split) {
        WriteOut("wrote " + written + "\n");
    }
    return kExitSuccess;
}

}  // namespace melvo::cli
