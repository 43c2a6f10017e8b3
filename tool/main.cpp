/*
 * Entry point of the tool: it takes the arguments as UTF-8, drops the program's own name, and runs
 * the tool with a console that lives only for the run.
 */
#include <string>
#include <vector>

#include "platform/arguments.hpp"
#include "tool/tool_console.hpp"
#include "tool/tool_entry.hpp"

int main(int argc, char** argv) {
    melvo::platform::Utf8Arguments utf8(argc, argv);
    char** values = utf8.Values();
    const std::vector<std::string> arguments(values + (utf8.Count() > 0 ? 1 : 0), values + utf8.Count());
    int status = 0;
    {
        // The console resets the terminal's colours when it goes.
        melvo::ToolConsole console;
        status = melvo::RunTool(arguments, console);
    }
    return status;
}
