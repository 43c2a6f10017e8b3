// The module reader over a file on disk: what it found, as a value; the
// lines modmelvo prints for it are made from that value.
#pragma once

#include <string>
#include <string_view>

#include "modconv/module_reader.hpp"

namespace melvo {

enum class ModuleLoadStatus {
    Loaded,
    NotFound,  // missing path, directory, anything but a regular file
    Refused,   // too short, unknown kind, no memory: `read.error` says which
};

// What loading a module file found, for the programs to word.
struct ModuleLoad {
    ModuleLoadStatus status = ModuleLoadStatus::NotFound;
    ModuleReadResult read;  // after Refused, what the reader had read by then
};

ModuleLoad LoadModuleFile(const std::string& path);

// The reader's console lines for a load (modmelvo's own words), in the
// order they are shown.
std::string ModuleLoadLines(const ModuleLoad& load, std::string_view path, bool toTerminal);

// The reader's last line about a load that failed, as modmelvo shows it:
// "File X not found!", "File X is too short to be a module!", ...
std::string ModuleRefusalLine(const ModuleLoad& load, std::string_view path);

// The reader's console lines for a result, in the order they are shown.
// `toTerminal` masks control bytes in the module's name.
std::string ModuleReadLines(const ModuleReadResult& result, std::string_view path, bool toTerminal);

}  // namespace melvo
