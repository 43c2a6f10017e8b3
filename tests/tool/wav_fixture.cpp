#include "tests/tool/wav_fixture.hpp"

#include <string>

#include "formats/byte_io.hpp"
#include "formats/plain_wav.hpp"
#include "formats/suite_numbers.hpp"

namespace melvo::test {

void PutU32le(ByteVector& bytes, std::uint32_t value) {
    const auto field = ByteWriter().U32le(value).bytes();
    bytes.insert(bytes.end(), field.begin(), field.end());
}

ByteVector PlainWav(const std::vector<std::int16_t>& samples, std::uint32_t sampleRate) {
    return EncodePlainWav(samples, sampleRate);
}

std::vector<std::int16_t> SlotSamples(std::size_t slot) {
    std::vector<std::int16_t> samples(10 + 3 * slot);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<int>(slot * 1000 + i) * (i % 2 == 0 ? 1 : -1));
    }
    return samples;
}

void WriteSixteenWavs(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    for (std::size_t slot = 0; slot < kWavFileNames.size(); ++slot) {
        WriteFile(directory / std::string(kWavFileNames[slot]), PlainWav(SlotSamples(slot)));
    }
}

}  // namespace melvo::test
