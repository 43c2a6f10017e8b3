// The editor's sound, as the shell uses it: the audio engine and its device
// behind one small interface, so the rest of the shell never sees either.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/song_record.hpp"
#include "player/bank_file.hpp"

namespace melvo::editor {

class Sound {
public:
    // Sound for `bank`. Without a device, `reason` says why, and the sound
    // is a silent one (playback keeps its beat) or none at all. The bank
    // must outlive the sound.
    static std::unique_ptr<Sound> Start(const InstrumentBank& bank, std::string& reason);
    virtual ~Sound() = default;

    virtual void Play(const SongRecord& song, int fromBeat, bool loop) = 0;
    virtual void Stop() = 0;
    // Looping switched during playback, heard from the next buffer.
    virtual void SetLoop(bool loop) = 0;
    virtual void Preview(int instrument, int pitch) = 0;
    virtual void SongChanged(const SongRecord& song) = 0;
    // The beat being heard, or -1 when stopped.
    virtual int PlayingBeat() const = 0;
};

}  // namespace melvo::editor
