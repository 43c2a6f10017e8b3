#include "cli/output.hpp"

#include <cstdio>

#include "cli/command.hpp"

namespace melvo::cli {
namespace {

void WriteAll(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

void WriteOut(std::string_view text) { WriteAll(stdout, text); }

void WriteError(std::string_view text) { WriteAll(stderr, text); }

void ReportFailure(std::string_view command, std::string_view message) {
    WriteError("melvo " + std::string(command) + ": " + std::string(message) + "\n");
}

int ReportUsage(std::string_view command, std::string_view message) {
    ReportFailure(command, message);
    WriteError("'melvo " + std::string(command) + " --help' shows how to use it\n");
    return kExitUsage;
}

}  // namespace melvo::cli
