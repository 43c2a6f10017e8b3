/*
 * Sends subcommand output through the console layer and formats every failure as "melvo COMMAND:
 * MESSAGE". Fail and ReportUsage also return the matching exit code.
 */
#include "cli/output.hpp"

#include "cli/command.hpp"
#include "platform/console.hpp"

namespace melvo::cli {

// Through the console layer, which gives Windows its own line ends.
void WriteOut(std::string_view text) { platform::WriteStdout(text); }

void WriteError(std::string_view text) { platform::WriteStderr(text); }

void ReportFailure(std::string_view command, std::string_view message) {
    WriteError("melvo " + std::string(command) + ": " + std::string(message) + "\n");
}

int Fail(std::string_view command, std::string_view message) {
    ReportFailure(command, message);
    return kExitFailure;
}

int ReportUsage(std::string_view command, std::string_view message) {
    ReportFailure(command, message);
    // The hint follows the message, so a usage error takes two lines on standard error.
    WriteError("'melvo " + std::string(command) + " --help' shows how to use it\n");
    return kExitUsage;
}

}  // namespace melvo::cli
