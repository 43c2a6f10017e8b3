#include "cli/community_import.hpp"

#include "cli/commands.hpp"
#include "cli/file_input.hpp"
#include "cli/output.hpp"
#include "formats/song_record.hpp"
#include "platform/files.hpp"
#include "platform/program_path.hpp"
#include "player/song_file.hpp"

namespace melvo::cli {
namespace {

// Far more than any song of any format; a larger file is refused unread.
constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

std::string Where(const community::ReadError& error) { return error.where.empty() ? "" : error.where + ": "; }

}  // namespace

std::optional<community::InputFile> ReadImportInput(std::string_view command, const std::string& argument) {
    auto bytes = ReadFilePrefix(argument, kMaxInputBytes + 1);
    if (!bytes) {
        return community::InputFile{argument, {argument.begin(), argument.end()}, true};
    }
    if (bytes->size() > kMaxInputBytes) {
        ReportFailure(command, argument + ": larger than 64 MiB, too large for a song to import");
        return std::nullopt;
    }
    return community::InputFile{argument, std::move(*bytes), false};
}

community::LoadSibling SiblingLoader(const std::string& path) {
    const std::string directory = platform::DirectoryOfPath(path, "/\\");
    return [directory](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
            return std::nullopt;
        }
        auto bytes = ReadFilePrefix(directory + name, kMaxInputBytes + 1);
        if (!bytes || bytes->size() > kMaxInputBytes) {
            return std::nullopt;
        }
        return bytes;
    };
}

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
    const std::string& inName = inputs.front().name;
    const community::ReadResult read = reader.read(inputs, SiblingLoader(inName));
    if (const auto* error = std::get_if<community::ReadError>(&read)) {
        ReportFailure(command, inName + ": " + Where(*error) + error->reason + "; " + outPath + " was not written");
        return kExitFailure;
    }
    const auto& scores = std::get<std::vector<community::Score>>(read);
    const int stretches = community::CountStretches(scores, options);
    if (!options.split && options.part > stretches) {
        ReportFailure(command, inName + ": --part " + std::to_string(options.part) + ", but the song holds " +
                                   std::to_string(stretches) + (stretches == 1 ? " stretch" : " stretches") +
                                   " of 96 beats; " + outPath + " was not written");
        return kExitFailure;
    }
    const community::Placement placement = community::PlaceScores(scores, options);
    std::vector<std::string> outPaths;
    for (std::size_t i = 0; i < placement.songs.size(); ++i) {
        outPaths.push_back(options.split ? SplitOutputPath(outPath, static_cast<int>(i) + 1) : outPath);
    }
    for (const std::string& path : outPaths) {
        for (const community::InputFile& input : inputs) {
            if (!input.isArgument && platform::IsSameFile(input.name, path)) {
                ReportFailure(command, path + ": the song would replace the file it is made from");
                return kExitFailure;
            }
        }
    }
    std::string written;
    for (std::size_t i = 0; i < outPaths.size(); ++i) {
        if (!platform::WriteFileAtomically(outPaths[i], EncodeSongFileV2(placement.songs[i].song))) {
            ReportFailure(command, outPaths[i] + ": cannot be written");
            return kExitFailure;
        }
        written += (written.empty() ? "" : ", ") + outPaths[i];
    }
    WriteOut(community::PlacementSummary(placement));
    if (options.split) {
        WriteOut("wrote " + written + "\n");
    }
    return kExitSuccess;
}

}  // namespace melvo::cli
