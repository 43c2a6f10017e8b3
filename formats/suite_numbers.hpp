// The numbers every program of the suite agrees on: the sound rate, the
// staff's pitches, the empty note, the two halves of instrument 12, the
// default tempo and bank, and the bank builder's sixteen WAV file names.
// The build reads the WAV names from this file as well.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace melvo {

// Samples per second of every bank sound and of the player's output.
inline constexpr std::uint32_t kSampleRate = 32004;

// Staff pitches run from 1 (the bottom row) to 13 (the top row).
inline constexpr std::uint8_t kLowestStaffPitch = 1;
inline constexpr std::uint8_t kHighestStaffPitch = 13;

// A note slot holding pitch 255 with instrument 223 is empty.
inline constexpr std::uint8_t kEmptyPitch = 255;
inline constexpr std::uint8_t kEmptyInstrument = 223;

// Instrument 12 has two bank slots: its low half below kSplitPitch, its high
// half from kSplitPitch up.
inline constexpr std::uint8_t kSplitInstrument = 12;
inline constexpr std::uint8_t kSplitPitch = 7;

// The tempo of a converted song when none is given.
inline constexpr std::uint8_t kDefaultTempo = 150;

// The bank a song names when it names none, and the one the player falls
// back to.
inline constexpr std::string_view kDefaultBankName = "default.mvi";

inline constexpr std::size_t kBankSlotCount = 16;

// The WAV file of slot i fills slot i of a bank; 13-1 and 13-2 are the low
// and high halves of instrument 12.
inline constexpr std::array<std::string_view, kBankSlotCount> kWavFileNames = {
    "1.wav", "2.wav",  "3.wav",  "4.wav",  "5.wav",    "6.wav",    "7.wav",  "8.wav",
    "9.wav", "10.wav", "11.wav", "12.wav", "13-1.wav", "13-2.wav", "14.wav", "15.wav"};

}  // namespace melvo
