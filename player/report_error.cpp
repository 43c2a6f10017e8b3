#include "player/report_error.hpp"

#include <cstdlib>
#include <string>

#include "platform/console.hpp"
#include "player/song_file.hpp"

namespace melvo {

std::string ReportErrorText(std::string_view message) {
    std::string text = "Error: ";
    text += message;
    text += "\npress any key to quit\n";
    return text;
}

void ReportError(std::string_view message) {
    platform::WriteStdout(ReportErrorText(message));
    platform::WaitForKey();
    std::exit(kReportErrorExitStatus);
}

SongRecord LoadSongFile(const std::string& path) {
    auto result = TryLoadSongFile(path);
    if (const auto* error = std::get_if<SongLoadError>(&result)) {
        ReportError(SongLoadMessage(*error));
    }
    return std::get<SongRecord>(result);
}

InstrumentBank LoadInstrumentBank(const std::string& directory, const std::string& name) {
    auto result = TryLoadInstrumentBank(directory, name);
    if (const auto* error = std::get_if<BankLoadError>(&result)) {
        ReportError(BankLoadMessage(*error));
    }
    return std::get<InstrumentBank>(std::move(result));
}

}  // namespace melvo
