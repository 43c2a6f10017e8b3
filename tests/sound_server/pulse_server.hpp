// A PulseAudio sound server of a test's own: started in a scratch directory
// with a null sink, reached through its own socket, stopped by its process id.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/test_support.hpp"

namespace melvo::test {

// The first of `names` that is not found on PATH, if any.
std::optional<std::string> MissingProgram(const std::vector<std::string>& names);

class PulseServer {
public:
    static constexpr const char* kSinkName = "melvo_test";
    static constexpr int kSinkRate = 48000;  // what a desktop's sound card typically runs at

    // Starts the server with its files under `directory`. As root it runs as a
    // user id of its own (PulseAudio refuses to run as root outside system
    // mode). Returns nothing, and says why in `whyNot`, when it cannot start.
    static std::unique_ptr<PulseServer> Start(const std::filesystem::path& directory, std::string& whyNot);

    ~PulseServer();  // stops the server by its process id
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // For PULSE_SERVER and for the -s option of the server's own tools.
    const std::string& address() const { return address_; }
    std::string monitorSource() const { return std::string(kSinkName) + ".monitor"; }
    // What the server logged so far.
    std::string Log() const;

private:
    PulseServer(std::unique_ptr<RunningProcess> process, std::string address, std::filesystem::path log);

    std::unique_ptr<RunningProcess> process_;
    std::string address_;
    std::filesystem::path log_;
};

}  // namespace melvo::test
