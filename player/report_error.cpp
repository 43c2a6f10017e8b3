/*
 * Ends the player when an input file cannot be used. The loaders call the readers and return the
 * decoded song or bank. On a failure they pass the reader's message to ReportError. ReportError
 * prints the message to standard output, waits for one key and exits with status 1.
 */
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
        // ReportError never returns, so the std::get below only runs when the variant holds the
        // record.
        ReportError(SongLoadMessage(*error));
    }
    return std::get<SongRecord>(result);
}

InstrumentBank LoadInstrumentBank(const std::vector<std::string>& directories, const std::string& name) {
    BankLoad load = FindAndLoadBank(directories, name);
    // An empty notice means the search had nothing to report.
    const std::string notice = BankSearchNotice(load.search);
    if (!notice.empty()) {
        platform::WriteStderr(notice);  // a console shows the bank's name in any script
    }
    if (const auto* error = std::get_if<BankLoadError>(&load.result)) {
        ReportError(BankLoadMessage(*error));
    }
    // Moving out of the variant lets the bank's storage move into the return value instead of
    // being copied.
    return std::get<InstrumentBank>(std::move(load.result));
}

}  // namespace melvo
