// Where melvo's subcommands print: results on standard output, every
// complaint on standard error as "melvo NAME: what went wrong".
#pragma once

#include <string>
#include <string_view>

namespace melvo::cli {

void WriteOut(std::string_view text);
void WriteError(std::string_view text);

// "melvo COMMAND: MESSAGE" and a line end, on standard error.
void ReportFailure(std::string_view command, std::string_view message);

// Reports the failure; returns kExitFailure.
int Fail(std::string_view command, std::string_view message);

// A usage complaint followed by the command's usage hint; returns kExitUsage.
int ReportUsage(std::string_view command, std::string_view message);

}  // namespace melvo::cli
