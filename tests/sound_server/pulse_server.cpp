/*
 * Starts a PulseAudio daemon confined to a scratch directory and returns it as a PulseServer once
 * its socket answers pactl. Start makes a home and a runtime directory. When running as root it
 * also finds an id with no account, gives both directories to that id, and puts setpriv in front
 * of the command so the server runs as that id. The server loads a null sink and an anonymous unix
 * socket, with every environment path pointing into the scratch directory. The returned object
 * owns the process and stops it with SIGTERM when destroyed.
 */
#include "tests/sound_server/pulse_server.hpp"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace melvo::test {
namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::seconds;
using Milliseconds = std::chrono::milliseconds;

// A user id with no account behind it, so that nothing of a real user's is touched.
std::optional<uid_t> UnusedUserId() {
    std::vector<char> buffer(16384);
    // Ids from 61000 to 61999 are tried in order. The first id whose lookup succeeds but finds no
    // entry is taken; a lookup that returns an error moves on to the next id.
    for (uid_t id = 61000; id < 62000; ++id) {
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found == nullptr) {
            return id;
        }
    }
    return std::nullopt;
}

bool ChangeOwner(const fs::path& path, uid_t user) { return chown(path.c_str(), user, user) == 0; }

bool ServerAnswers(const std::string& address) {
    ProcessOptions options;
    options.timeout = Seconds(5);
    const ProcessResult info = RunProcess({"pactl", "-s", address, "info"}, options);
    return info.exitStatus == 0;
}

}  // namespace

std::optional<std::string> MissingProgram(const std::vector<std::string>& names) {
    const char* path = std::getenv("PATH");
    for (const std::string& name : names) {
        bool found = false;
        // An unset PATH counts as empty, which still tries one candidate: the bare name, relative
        // to the current directory.
        std::string directories = path != nullptr ? path : "";
        std::size_t start = 0;
        // Using <= lets a trailing colon give one last empty entry; e.g. "/bin:" tries /bin/name
        // and then the bare name.
        while (!found && start <= directories.size()) {
            const std::size_t end = std::min(directories.find(':', start), directories.size());
            const fs::path candidate = fs::path(directories.substr(start, end - start)) / name;
            found = access(candidate.c_str(), X_OK) == 0;
            start = end + 1;
        }
        if (!found) {
            return name;
        }
    }
    return std::nullopt;
}

std::unique_ptr<PulseServer> PulseServer::Start(const fs::path& directory, std::string& whyNot) {
    const fs::path home = directory / "pulse-home";
    const fs::path runtime = directory / "pulse-runtime";
    fs::create_directories(home);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path socket = runtime / "native";
    const fs::path log = home / "pulseaudio.log";

    std::vector<std::string> argv;
    if (geteuid() == 0) {
        const std::optional<uid_t> user = UnusedUserId();
        if (!user) {
            whyNot = "no free user id to run PulseAudio as";
            return nullptr;
        }
        // The scratch directory is the caller's; the server only passes through it.
        fs::permissions(directory, fs::perms::others_exec, fs::perm_options::add);
        if (!ChangeOwner(home, *user) || !ChangeOwner(runtime, *user)) {
            whyNot = "cannot hand the server's directories to user id " + std::to_string(*user);
            return nullptr;
        }
        argv = {"setpriv", "--reuid=" + std::to_string(*user), "--regid=" + std::to_string(*user), "--clear-groups"};
    }
    const std::vector<std::string> server = {
        "pulseaudio",
        "-n",
        "--daemonize=no",
        "--use-pid-file=no",
        "--exit-idle-time=-1",
        "--realtime=no",
        "--high-priority=no",
        "--disable-shm=yes",
        "--log-level=notice",
        "--log-target=file:" + log.string(),
        "-L",
        "module-null-sink sink_name=" + std::string(kSinkName) + " rate=" + std::to_string(kSinkRate),
        "-L",
        "module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()};
    argv.insert(argv.end(), server.begin(), server.end());

    ProcessOptions options;
    options.environment = {{"HOME", home.string()},
                           {"XDG_RUNTIME_DIR", runtime.string()},
                           {"XDG_CONFIG_HOME", (home / ".config").string()},
                           {"PULSE_RUNTIME_PATH", runtime.string()},
                           {"PULSE_STATE_PATH", (home / "state").string()},
                           {"USER", "melvo-test"},
                           {"LOGNAME", "melvo-test"}};
    options.standardOutputFile = directory / "pulseaudio.out";
    auto process = std::make_unique<RunningProcess>(argv, options);
    // The object is built before the server answers, so Log can be used while waiting. On each
    // nullptr return below, `started` is destroyed, which sends SIGTERM to the process.
    std::unique_ptr<PulseServer> started(new PulseServer(std::move(process), "unix:" + socket.string(), log));

    const auto deadline = std::chrono::steady_clock::now() + Seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        // A zero wait only checks whether the process has already exited. If it has, no later poll
        // could succeed, so the start fails at once and returns the log.
        if (started->process_->WaitForExit(Milliseconds(0))) {
            whyNot = "pulseaudio ended at its start:\n" + started->Log();
            return nullptr;
        }
        if (fs::exists(socket) && ServerAnswers(started->address())) {
            return started;
        }
        std::this_thread::sleep_for(Milliseconds(100));
    }
    whyNot = "pulseaudio did not answer within 15 s:\n" + started->Log();
    return nullptr;
}

PulseServer::PulseServer(std::unique_ptr<RunningProcess> process, std::string address, fs::path log)
    : process_(std::move(process)), address_(std::move(address)), log_(std::move(log)) {}

PulseServer::~PulseServer() { process_->Stop(SIGTERM, Seconds(5)); }

std::string PulseServer::Log() const {
    const ByteVector bytes = ReadFile(log_);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace melvo::test
