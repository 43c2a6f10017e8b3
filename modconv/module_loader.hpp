// LoadModule: the module reader over a file on disk, with its printed lines.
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

// LoadModule results.
inline constexpr int kModuleLoaded = 0;
inline constexpr int kModuleNotFound = 5;
inline constexpr int kModuleRefused = -1;

// The reader's console lines for a result, in the order they are shown.
// `toTerminal` masks control bytes in the module's name.
std::string ModuleReadLines(const ModuleReadResult& result, std::string_view path, bool toTerminal);

// Fills `module` from the regular file at `path` and appends the reader's
// lines to `out`. Returns kModuleLoaded, kModuleNotFound (missing path,
// directory, anything but a regular file) or kModuleRefused (too short,
// unknown kind, no memory).
int LoadModule(ModuleRecord& module, const std::string& path, std::string& out, bool toTerminal = false);

}  // namespace melvo
