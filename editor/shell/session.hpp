// One editing session: the controller, the song's file, its bank and sound,
// the recovery copies. Carries out what the controller requests; knows no
// window system, so it runs the same under a test as in the program.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "editor/core/controller.hpp"
#include "editor/files/open_file.hpp"
#include "editor/shell/sound.hpp"

namespace melvo::editor {

inline constexpr std::chrono::seconds kRecoveryInterval{30};

struct SessionOptions {
    std::string programPath;                       // argv[0], for the bank beside the programs
    std::optional<std::string> recoveryDirectory;  // none: no recovery copies
    std::chrono::milliseconds recoveryInterval = kRecoveryInterval;
    bool sound = true;  // open the sound device
};

class Session {
public:
    using Clock = std::chrono::steady_clock;

    // Opens `path` (empty: a new song without a file). A file that cannot be
    // opened leaves a new song and the reason in the status line.
    Session(const std::string& path, SessionOptions options);
    ~Session();

    // Handles one event and everything it requests; true while the session goes on.
    bool Handle(const InputEvent& event);
    // A file dropped on the window.
    void Drop(const std::string& path);
    // Work that depends on time: the beat being heard, the recovery copy.
    // Returns true when the picture changed.
    bool Tick(Clock::time_point now);
    // How long the shell may wait for input before Tick is due again.
    std::chrono::milliseconds TimeUntilTick(Clock::time_point now) const;

    ViewModel View() const { return controller_.View(); }
    const Controller& controller() const { return controller_; }
    // "NAME.mvs - melvoedit", with "*" before it when there are unsaved changes.
    std::string WindowTitle() const;
    bool fullscreenToggled() { return std::exchange(fullscreenToggled_, false); }
    const std::string& path() const { return path_; }

private:
    void Carry(const Request& request);
    void OpenFile(const std::string& path, bool atStart);
    void Save(const std::string& path);
    void FindBank();
    void StopSoundForNewBank();
    void ReloadBank();
    void FollowBankName();
    void StartSound();
    void OfferRecovery();
    void WriteRecovery();
    std::string RecoveryKey() const { return path_; }

    SessionOptions options_;
    Controller controller_;
    std::string path_;  // the song file saves go to; empty when there is none yet
    SourceKind kind_ = SourceKind::NewSong;
    std::set<std::string> backedUp_;  // files whose previous state is kept as .bak this session
    std::optional<InstrumentBank> bank_;
    bool bankChosen_ = false;    // the user chose the bank for this session
    TextField bankNameFound_{};  // the song's bank name that bank_ was looked for by
    std::unique_ptr<Sound> sound_;
    bool silentSaid_ = false;
    bool running_ = true;
    bool fullscreenToggled_ = false;
    std::optional<SongRecord> recovered_;
    std::optional<Clock::time_point> recoveryDue_;
    int lastPlayingBeat_ = -1;
};

}  // namespace melvo::editor
