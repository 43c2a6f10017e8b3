/*
 * Carries out one editing session. The controller turns each input event or dropped file into
 * requests, and Carry performs them on the song file, the bank, the sound and the recovery copies,
 * reporting back through the controller's messages and flags. The constructor opens the file,
 * finds a bank, starts the sound and offers a recovery copy, in that order. Every place that
 * replaces bank_ first destroys the sound, which reads it. Tick and TimeUntilTick let the shell
 * sleep until a recovery copy or a beat update is due.
 */
#include "editor/shell/session.hpp"

#include <utility>

#include "editor/files/song_saving.hpp"

namespace melvo::editor {
namespace {

// Either separator counts, so "C:\songs\a.mvs" and "songs/a.mvs" both give "a.mvs", and a path
// without one is returned whole.
std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The controller starts with a new song, so a file that fails to open leaves that new song in
// place. OpenFile at start never loads a bank, so FindBank then looks up the one the opened or new
// song names.
Session::Session(const std::string& path, SessionOptions options)
    : options_(std::move(options)), controller_(NewSong()) {
    if (!path.empty()) {
        OpenFile(path, true);
    }
    if (!bank_) {
        FindBank();
    }
    StartSound();
    OfferRecovery();
}

// The sound reads bank_, so it is ended before any other member is destroyed.
Session::~Session() { sound_.reset(); }

// On failure only the status message changes and the current song stays. When called with atStart,
// the old recovery copy is not removed, because OfferRecovery still has to find it, and no bank is
// loaded, because the constructor does that next.
void Session::OpenFile(const std::string& path, bool atStart) {
    auto opened = OpenAnyFile(path);
    if (const auto* failure = std::get_if<OpenFailure>(&opened)) {
        controller_.SetMessage(failure->message);
        return;
    }
    OpenedFile& file = std::get<OpenedFile>(opened);
    if (!atStart && options_.recoveryDirectory) {
        RemoveRecoveryCopy(*options_.recoveryDirectory, RecoveryKey());  // the old song's changes are given up
    }
    if (sound_) {
        sound_->Stop();
    }
    controller_.Reset(file.song);
    controller_.SetPlaying(false);
    controller_.SetPlayingBeat(-1);
    kind_ = file.kind;
    const bool ownFile = kind_ == SourceKind::SongFile || kind_ == SourceKind::NewSong;
    // A song made from another format is saved as a new song file, never over its source.
    path_ = ownFile ? path : "";
    controller_.SetHasFile(ownFile);
    controller_.SetFileName(ownFile ? BaseName(path) : "");
    controller_.SetMessage(BaseName(path) + ": " + file.summary);
    // The song has just been loaded and is unchanged, so no recovery copy is pending.
    recoveryDue_.reset();
    // A bank the user chose stays for the session. Otherwise the new song's bank name decides the
    // bank, which means restarting the sound.
    if (!bankChosen_ && !atStart) {
        ReloadBank();
    } else if (sound_) {
        sound_->SongChanged(controller_.song());
    }
}

void Session::FindBank() {
    // Recorded before the lookup, even one that fails, so FollowBankName does not retry the same
    // name on every event.
    bankNameFound_ = controller_.song().bankName;
    auto bank = FindBankForSong(options_.programPath, controller_.song());
    if (auto* error = std::get_if<std::string>(&bank)) {
        bank_.reset();
        controller_.SetMessage(*error);
        return;
    }
    bank_ = std::get<InstrumentBank>(std::move(bank));
}

// The audio thread reads the bank: the sound goes before the bank changes.
void Session::StopSoundForNewBank() {
    sound_.reset();
    controller_.SetPlaying(false);
    controller_.SetPlayingBeat(-1);
}

// The sound is stopped before FindBank replaces bank_ and started again afterwards with the new
// bank.
void Session::ReloadBank() {
    StopSoundForNewBank();
    FindBank();
    StartSound();
}

// As the player would: a song whose bank name was edited (or undone, or
// recovered) plays with the bank of that name, once the name is no longer
// being typed; a bank the user chose stays for the session.
void Session::FollowBankName() {
    if (bankChosen_ || controller_.WantsText() || controller_.song().bankName == bankNameFound_) {
        return;
    }
    ReloadBank();
}

// With sound turned off in the options, or without a bank, sound_ stays null, and a Play request
// is then refused with a message.
void Session::StartSound() {
    sound_.reset();
    if (!options_.sound || !bank_) {
        return;
    }
    std::string reason;
    sound_ = Sound::Start(*bank_, reason);
    // A reason is shown at most once per session, however often the sound is restarted.
    if (!reason.empty() && !silentSaid_) {
        silentSaid_ = true;  // said once; the editor works on without sound
        controller_.SetMessage("no sound: " + reason);
    }
}

void Session::OfferRecovery() {
    if (!options_.recoveryDirectory) {
        return;
    }
    recovered_ = ReadRecoveryCopy(*options_.recoveryDirectory, RecoveryKey());
    // A recovery copy equal to the song as opened holds nothing new, so no question is asked.
    if (recovered_ && *recovered_ == controller_.song()) {
        recovered_.reset();
    }
    if (recovered_) {
        const std::string name = path_.empty() ? "an untitled song" : BaseName(path_);
        controller_.AskAboutRecovery("Unsaved changes to " + name + " were kept. Restore them? (y/n)");
    }
}

bool Session::Handle(const InputEvent& event) {
    const bool wasDirty = controller_.dirty();
    for (const Request& request : controller_.Handle(event)) {
        Carry(request);
    }
    // The timer starts when the song first becomes dirty; further edits do not push it back. With
    // a 30 s interval and edits at 0 s and 20 s, a copy is due at 30 s.
    if (controller_.dirty() && (!wasDirty || !recoveryDue_)) {
        recoveryDue_ = Clock::now() + options_.recoveryInterval;
    }
    // A save, or an undo back to the saved state, cancels the pending copy.
    if (!controller_.dirty()) {
        recoveryDue_.reset();
    }
    // Runs after the requests, so a bank name changed by an edit, an undo or a restore is
    // followed.
    FollowBankName();
    return running_;
}

void Session::Drop(const std::string& path) {
    for (const Request& request : controller_.DropFile(path)) {
        Carry(request);
    }
    FollowBankName();
}

void Session::Carry(const Request& request) {
    switch (request.kind) {
        case RequestKind::Preview:
            if (sound_) {
                sound_->Preview(request.instrument, request.pitch);
            }
            break;
        // Without sound, playing is refused and the controller is told it is not playing.
        case RequestKind::Play:
            if (sound_) {
                sound_->Play(controller_.song(), request.beat, controller_.loop());
            } else {
                controller_.SetPlaying(false);
                controller_.SetMessage("no sound to play with");
            }
            break;
        case RequestKind::Stop:
            if (sound_) {
                sound_->Stop();
            }
            controller_.SetPlayingBeat(-1);
            break;
        case RequestKind::SongChanged:
            if (sound_) {
                sound_->SongChanged(controller_.song());
            }
            break;
        case RequestKind::LoopChanged:
            if (sound_) {
                sound_->SetLoop(controller_.loop());
            }
            controller_.SetMessage(controller_.loop() ? "loop on" : "loop off");
            break;
        case RequestKind::Save:
            Save(path_);
            break;
        case RequestKind::SaveAs:
            Save(request.path);
            break;
        case RequestKind::Open:
            OpenFile(request.path, false);
            break;
        case RequestKind::Export:
            if (!bank_) {
                controller_.SetMessage("no bank to play the song with; Ctrl+B chooses one");
            } else if (const auto error = ExportSong(request.path, controller_.song(), *bank_)) {
                controller_.SetMessage(*error);
            } else {
                controller_.SetMessage("exported " + request.path);
            }
            break;
        case RequestKind::ChooseBank: {
            auto bank = LoadBankFile(request.path);
            if (const auto* error = std::get_if<std::string>(&bank)) {
                controller_.SetMessage(*error);
                break;
            }
            // The old sound goes before the chosen bank replaces bank_. bankChosen_ then stops
            // FollowBankName and OpenFile from reloading the bank.
            StopSoundForNewBank();
            bank_ = std::get<InstrumentBank>(std::move(bank));
            bankChosen_ = true;
            StartSound();
            controller_.SetMessage("bank " + BaseName(request.path) + " for this session");
            break;
        }
        case RequestKind::Quit:
            running_ = false;
            break;
        case RequestKind::ToggleFullscreen:
            fullscreenToggled_ = true;
            break;
        case RequestKind::RestoreRecovery:
            if (recovered_) {
                controller_.ReplaceSong(*recovered_);
                if (sound_) {
                    sound_->SongChanged(controller_.song());
                }
                controller_.SetMessage("recovered; save to keep it");
            }
            break;
        case RequestKind::DiscardRecovery:
            if (options_.recoveryDirectory) {
                RemoveRecoveryCopy(*options_.recoveryDirectory, RecoveryKey());
            }
            break;
    }
}

void Session::Save(const std::string& path) {
    // insert's second member is true only for a path not yet saved to in this session, so a .bak
    // is made only on the first save to each path. After a failed save the path is erased again,
    // so the next save retries the backup.
    const bool keepBackup = backedUp_.insert(path).second;
    if (const auto error = SaveSong(path, controller_.song(), keepBackup)) {
        if (keepBackup) {
            backedUp_.erase(path);
        }
        controller_.SetMessage(*error);
        return;
    }
    // RecoveryKey still returns the old path_ here, so this removes the copy kept under the song's
    // previous name (for example an untitled song's) before path_ moves on.
    if (options_.recoveryDirectory) {
        RemoveRecoveryCopy(*options_.recoveryDirectory, RecoveryKey());
    }
    path_ = path;
    kind_ = SourceKind::SongFile;
    controller_.SetHasFile(true);
    controller_.SetFileName(BaseName(path));
    controller_.MarkSaved();
    controller_.SetMessage("saved " + path);
}

void Session::WriteRecovery() {
    if (!options_.recoveryDirectory ||
        !WriteRecoveryCopy(*options_.recoveryDirectory, RecoveryKey(), controller_.song())) {
        controller_.SetMessage("the recovery copy cannot be written; save your work");
    }
}

bool Session::Tick(Clock::time_point now) {
    bool changed = false;
    if (recoveryDue_ && now >= *recoveryDue_) {
        WriteRecovery();
        // The next copy is scheduled from now, so while the song stays dirty a copy is written
        // once per interval.
        recoveryDue_ = now + options_.recoveryInterval;
        changed = true;
    }
    // The playing beat is polled from the sound, and only changes are passed to the controller. A
    // negative beat means playback has ended, which also clears the playing flag.
    const int beat = sound_ ? sound_->PlayingBeat() : -1;
    if (beat != lastPlayingBeat_) {
        lastPlayingBeat_ = beat;
        controller_.SetPlayingBeat(beat);
        if (beat < 0) {
            controller_.SetPlaying(false);
        }
        changed = true;
    }
    return changed;
}

// Every 8 ms while playing, so the cursor follows the music. Otherwise the wait lasts until the
// recovery copy is due, at least 1 ms so an overdue copy does not give zero or a negative wait;
// one due in 12.5 s gives 12500 ms. With nothing pending the wait is 60 s.
std::chrono::milliseconds Session::TimeUntilTick(Clock::time_point now) const {
    if (sound_ && (controller_.View().playing || lastPlayingBeat_ >= 0)) {
        return std::chrono::milliseconds(8);  // follow the beat being heard
    }
    if (recoveryDue_) {
        return std::max(std::chrono::milliseconds(1),
                        std::chrono::duration_cast<std::chrono::milliseconds>(*recoveryDue_ - now));
    }
    return std::chrono::milliseconds(60000);
}

std::string Session::WindowTitle() const {
    const std::string name = path_.empty() ? "new song" : BaseName(path_);
    return (controller_.dirty() ? "*" : "") + name + " - melvoedit";
}

}  // namespace melvo::editor
