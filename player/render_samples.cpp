// Block rendering: the same samples as NextSample, a buffer at a time. Each
// buffer is cut where a beat starts and where a voice's prepared run ends;
// in between, every sounding voice's values are a stretch of its note's run,
// and the mix is a sum of up to three stretches.
#include <algorithm>
#include <cstring>

#include "player/sequencer.hpp"

namespace melvo {
namespace {

// Eight samples at a time in one 128-bit register; the compiler's vector
// extension keeps this portable between g++ and clang.
using Lanes = std::int16_t __attribute__((vector_size(16)));
constexpr std::size_t kLaneCount = sizeof(Lanes) / sizeof(std::int16_t);

// Samples worked out at a time for a voice that has no prepared run here.
constexpr std::size_t kScratchSamples = 512;

Lanes LoadLanes(const std::int16_t* from) {
    Lanes lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

void StoreLanes(std::int16_t* to, Lanes lanes) { std::memcpy(to, &lanes, sizeof lanes); }

void AddTwoLanes(std::int16_t* to, const std::int16_t* a, const std::int16_t* b) {
    StoreLanes(to, LoadLanes(a) + LoadLanes(b));
}

void AddThreeLanes(std::int16_t* to, const std::int16_t* a, const std::int16_t* b, const std::int16_t* c) {
    StoreLanes(to, LoadLanes(a) + LoadLanes(b) + LoadLanes(c));
}

// The thirds of one sample add up within -32766..32766, so 16-bit lanes hold
// every partial sum exactly.
void AddTwo(std::span<std::int16_t> out, const std::int16_t* a, const std::int16_t* b) {
    std::int16_t* to = out.data();
    const std::size_t count = out.size();
    constexpr std::size_t kUnroll = 4;  // lanes per round
    std::size_t i = 0;
    for (; i + kUnroll * kLaneCount <= count; i += kUnroll * kLaneCount) {
        AddTwoLanes(to + i, a + i, b + i);
        AddTwoLanes(to + i + kLaneCount, a + i + kLaneCount, b + i + kLaneCount);
        AddTwoLanes(to + i + 2 * kLaneCount, a + i + 2 * kLaneCount, b + i + 2 * kLaneCount);
        AddTwoLanes(to + i + 3 * kLaneCount, a + i + 3 * kLaneCount, b + i + 3 * kLaneCount);
    }
    for (; i < count; ++i) {
        to[i] = static_cast<std::int16_t>(a[i] + b[i]);
    }
}

void AddThree(std::span<std::int16_t> out, const std::int16_t* a, const std::int16_t* b, const std::int16_t* c) {
    std::int16_t* to = out.data();
    const std::size_t count = out.size();
    constexpr std::size_t kUnroll = 4;  // lanes per round
    std::size_t i = 0;
    for (; i + kUnroll * kLaneCount <= count; i += kUnroll * kLaneCount) {
        AddThreeLanes(to + i, a + i, b + i, c + i);
        AddThreeLanes(to + i + kLaneCount, a + i + kLaneCount, b + i + kLaneCount, c + i + kLaneCount);
        AddThreeLanes(to + i + 2 * kLaneCount, a + i + 2 * kLaneCount, b + i + 2 * kLaneCount, c + i + 2 * kLaneCount);
        AddThreeLanes(to + i + 3 * kLaneCount, a + i + 3 * kLaneCount, b + i + 3 * kLaneCount, c + i + 3 * kLaneCount);
    }
    for (; i < count; ++i) {
        to[i] = static_cast<std::int16_t>(a[i] + b[i] + c[i]);
    }
}

void Mix(std::span<std::int16_t> out, const std::array<const std::int16_t*, kVoiceCount>& sources, std::size_t count) {
    switch (count) {
        case 0:
            std::fill(out.begin(), out.end(), std::int16_t{0});
            break;
        case 1:
            std::copy_n(sources[0], out.size(), out.begin());
            break;
        case 2:
            AddTwo(out, sources[0], sources[1]);
            break;
        default:
            AddThree(out, sources[0], sources[1], sources[2]);
            break;
    }
}

// A voice that reached the end of its prepared run: either its note is over,
// as StepVoice would have found, or it goes on sample by sample from the
// exact position.
void LeaveRun(Voice& voice, const NoteRun& run) {
    if (run.endsAtPrepared) {
        voice.active = false;
        voice.position = 0.0;
    } else {
        voice.position = run.PositionAfter(run.prepared);
    }
}

bool InRun(const Voice& voice, const NoteRun& run) { return voice.active && voice.elapsed < run.prepared; }

}  // namespace

void Player::RenderSamples(std::span<std::int16_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        if (sampleInBeat_ == 0) {
            StartBeat();
        }
        const std::size_t length = std::min(out.size() - done, samplesLeftInBeat());
        RenderWithinBeat(out.subspan(done, length));
        AdvanceClock(length);
        done += length;
    }
}

// Voices in their run keep only `elapsed` up to date while mixing; their
// positions are worked out once at the end.
void Player::RenderWithinBeat(std::span<std::int16_t> out) {
    std::array<NoteRun, kVoiceCount> runs{};
    for (std::size_t v = 0; v < kVoiceCount; ++v) {
        const Voice& voice = voices_[v];
        if (voice.active) {
            runs[v] = runs_.Find(static_cast<std::size_t>(voice.sample - bank_->slots.data()), voice.pitch);
        }
    }
    std::array<std::array<std::int16_t, kScratchSamples>, kVoiceCount> scratch;
    std::size_t done = 0;
    while (done < out.size()) {
        std::size_t length = out.size() - done;
        for (std::size_t v = 0; v < kVoiceCount; ++v) {
            if (InRun(voices_[v], runs[v])) {
                length = std::min(length, static_cast<std::size_t>(runs[v].prepared - voices_[v].elapsed));
            } else if (voices_[v].active) {
                length = std::min(length, kScratchSamples);
            }
        }
        std::array<const std::int16_t*, kVoiceCount> sources{};
        std::size_t sourceCount = 0;
        for (std::size_t v = 0; v < kVoiceCount; ++v) {
            Voice& voice = voices_[v];
            if (InRun(voice, runs[v])) {
                sources[sourceCount++] = runs[v].thirds + voice.elapsed;
                voice.elapsed += static_cast<std::int64_t>(length);
                if (voice.elapsed == runs[v].prepared) {
                    LeaveRun(voice, runs[v]);
                }
            } else if (voice.active) {
                for (std::size_t i = 0; i < length; ++i) {
                    scratch[v][i] = static_cast<std::int16_t>(StepVoice(voice) / 3);
                }
                sources[sourceCount++] = scratch[v].data();
            }
        }
        Mix(out.subspan(done, length), sources, sourceCount);
        done += length;
    }
    for (std::size_t v = 0; v < kVoiceCount; ++v) {
        if (InRun(voices_[v], runs[v])) {
            voices_[v].position = runs[v].PositionAfter(voices_[v].elapsed);
        }
    }
}

void Player::AdvanceClock(std::size_t samples) {
    sampleCount_ += static_cast<std::int64_t>(samples);
    sampleInBeat_ += static_cast<std::int32_t>(samples);
    redrawPending_ = false;
    if (sampleInBeat_ == samplesPerBeat_) {
        sampleInBeat_ = 0;
        beat_ = (beat_ + 1) % kBeatsPerSong;
        redrawPending_ = true;
    }
}

}  // namespace melvo
