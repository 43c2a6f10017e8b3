/*
 * Wraps the module reader for files on disk. LoadModuleFile opens a path and records whether the
 * file was missing, read or refused. The line builders turn that record into console text:
 * ModuleLoadLines gives the full report and ModuleRefusalLine gives the single closing line.
 */
#include "modconv/module_loader.hpp"

#include <utility>

#include "formats/text_field.hpp"
#include "platform/file_byte_source.hpp"
#include "platform/files.hpp"

namespace melvo {
namespace {

constexpr std::string_view kInvalidModuleLine = "Error: Invalid module file!";

std::string TooShortLine(std::string_view path) {
    return "File " + std::string(path) + " is too short to be a module!";
}

std::string NotFoundLine(std::string_view path) { return "File " + std::string(path) + " not found!"; }

}  // namespace
std::string ModuleReadLines(const ModuleReadResult& result, std::string_view path, bool toTerminal) {
    std::string lines;
    // A too-short file yields only this line, with no song name.
    if (result.error == ModuleReadError::TooShort) {
        return TooShortLine(path) + "\n";
    }
    lines += "Song name: " + ForDisplay(ModuleNameText(result.module), toTerminal) + "\n";
    // The name is shown for an unknown kind too, since the reader keeps it in that case.
    if (result.error == ModuleReadError::UnknownMagic) {
        lines += "Unknown module magic! Aborting...\n";
        lines += std::string(kInvalidModuleLine) + "\n";
        return lines;
    }
    // Every other error value, OutOfMemory included, reaches the channel and pattern lines.
    lines += "Detected a " + std::to_string(result.channels) + " channel amigamod.\n";
    lines += "Patterns : " + std::to_string(result.module.patternCount) + "\n";
    return lines;
}

ModuleLoad LoadModuleFile(const std::string& path) {
    const auto file = platform::RegularFile::Open(path);
    // A file that cannot be opened returns the default load, whose status is NotFound.
    if (!file) {
        return {};
    }
    ModuleLoad load{ModuleLoadStatus::Loaded, ReadModule(platform::FileByteSource(*file))};
    // Any read error marks the load Refused but keeps the partial read for the messages.
    if (load.read.error != ModuleReadError::None) {
        load.status = ModuleLoadStatus::Refused;
    }
    return load;
}

std::string ModuleLoadLines(const ModuleLoad& load, std::string_view path, bool toTerminal) {
    if (load.status == ModuleLoadStatus::NotFound) {
        return NotFoundLine(path);
    }
    return ModuleReadLines(load.read, path, toTerminal);
}

std::string ModuleRefusalLine(const ModuleLoad& load, std::string_view path) {
    if (load.status == ModuleLoadStatus::NotFound) {
        return NotFoundLine(path);
    }
    switch (load.read.error) {
        case ModuleReadError::TooShort:
            return TooShortLine(path);
        case ModuleReadError::UnknownMagic:
            return std::string(kInvalidModuleLine);
        // OutOfMemory has no line of its own. Like None, it ends on the pattern count that
        // ModuleReadLines prints last.
        case ModuleReadError::OutOfMemory:
        case ModuleReadError::None:
            break;
    }
    return "Patterns : " + std::to_string(load.read.module.patternCount);
}

}  // namespace melvo
