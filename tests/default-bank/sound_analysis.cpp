/*
 * Measures mono 16-bit sample spans: peak level, count of leading zeros, peak of the tail, lowest
 * strong partial, and a third-octave band profile together with the distance between two profiles.
 * The two spectral measures both go through Magnitudes, which applies a Hann window, zero-pads to
 * a power of two, runs the radix-2 Transform and keeps the lower half of the bins. LowestPartialHz
 * pads to four times that size for finer bins and interpolates between them. BandProfile uses the
 * whole sound and normalises it to its strongest band. None of the functions keeps any state.
 */
#include "tests/default-bank/sound_analysis.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numbers>

namespace melvo::test {
namespace {

using Complex = std::complex<double>;

// In-place radix-2 transform; the size must be a power of two.
void Transform(std::vector<Complex>& values) {
    const std::size_t size = values.size();
    // First comes the bit-reversal permutation, where j tracks i with its bits reversed. For size
    // 8, index 1 swaps with 4 and index 3 swaps with 6.
    for (std::size_t i = 1, j = 0; i < size; ++i) {
        std::size_t bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(values[i], values[j]);
        }
    }
    for (std::size_t length = 2; length <= size; length <<= 1) {
        // The negative angle gives the forward transform; each pass doubles the length of the
        // butterflies.
        const Complex turn = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t start = 0; start < size; start += length) {
            Complex factor = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const Complex even = values[start + k];
                const Complex odd = values[start + k + length / 2] * factor;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                factor *= turn;
            }
        }
    }
}

// Returns 1 for 0 or 1, 8 for 5, and 8 for 8.
std::size_t PowerOfTwoAtLeast(std::size_t count) {
    std::size_t size = 1;
    while (size < count) {
        size <<= 1;
    }
    return size;
}

// Magnitudes of the Hann-windowed samples, zero-padded to `size` points.
std::vector<double> Magnitudes(Samples samples, std::size_t size) {
    // Value-initialised to zero, which supplies the padding; samples.size() must not exceed size.
    std::vector<Complex> values(size);
    const double count = static_cast<double>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The half-sample offset makes the window symmetric over the piece.
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) / count);
        values[i] = hann * samples[i];
    }
    Transform(values);
    // Only the first half is kept, because a real input gives a mirrored spectrum.
    std::vector<double> magnitudes(size / 2);
    for (std::size_t i = 0; i < magnitudes.size(); ++i) {
        magnitudes[i] = std::abs(values[i]);
    }
    return magnitudes;
}

}  // namespace

int PeakLevel(Samples samples) {
    int peak = 0;
    for (const std::int16_t sample : samples) {
        // The maximum is taken in int, so -32768 yields 32768 without overflowing int16.
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

std::size_t LeadingSilence(Samples samples) {
    const auto firstSound = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    // For an all-zero or empty span this returns its full size.
    return static_cast<std::size_t>(firstSound - samples.begin());
}

// The count is clamped to the span's size, so asking for more samples than exist measures the
// whole sound.
int TailLevel(Samples samples, std::size_t count) { return PeakLevel(samples.last(std::min(count, samples.size()))); }

double LowestPartialHz(Samples samples, double sampleRate, std::size_t start, std::size_t window, double threshold) {
    if (start >= samples.size()) {
        return 0.0;
    }
    const Samples piece = samples.subspan(start, std::min(window, samples.size() - start));
    // For a window of 8192: the FFT has 32768 points, binHz is about 0.977, and the search starts
    // at bin 41.
    const std::size_t size = 4 * PowerOfTwoAtLeast(piece.size());
    const std::vector<double> magnitudes = Magnitudes(piece, size);
    const double binHz = sampleRate / static_cast<double>(size);
    const auto lowest = static_cast<std::size_t>(40.0 / binHz) + 1;
    const double strongest =
        *std::max_element(magnitudes.begin() + static_cast<std::ptrdiff_t>(lowest), magnitudes.end());
    // A peak must reach at least left and exceed right, so on a flat top of two bins the second
    // one is chosen.
    for (std::size_t bin = lowest; bin + 1 < magnitudes.size(); ++bin) {
        const double here = magnitudes[bin];
        if (here >= threshold * strongest && here >= magnitudes[bin - 1] && here > magnitudes[bin + 1]) {
            // A parabola through the logarithms of the three bins places the peak between them.
            const double left = std::log(magnitudes[bin - 1]);
            const double middle = std::log(here);
            const double right = std::log(magnitudes[bin + 1]);
            // The vertex offset of the parabola, which lies within half a bin of the peak bin.
            const double shift = 0.5 * (left - right) / (left - 2.0 * middle + right);
            return (static_cast<double>(bin) + shift) * binHz;
        }
    }
    // Returns zero when no bin passes the threshold and peak tests.
    return 0.0;
}

std::vector<double> BandProfile(Samples samples, double sampleRate) {
    const std::size_t size = PowerOfTwoAtLeast(samples.size());
    const std::vector<double> magnitudes = Magnitudes(samples, size);
    const double binHz = sampleRate / static_cast<double>(size);
    std::vector<double> energies;
    // Bands grow by a third of an octave from 50 Hz and stop before the upper edge reaches
    // Nyquist. At 32004 Hz this gives 24 bands.
    for (double low = 50.0; low * std::cbrt(2.0) < sampleRate / 2.0; low *= std::cbrt(2.0)) {
        const double high = low * std::cbrt(2.0);
        // The tiny starting energy keeps log10 finite for empty bands.
        double energy = 1e-12;
        for (auto bin = static_cast<std::size_t>(low / binHz);
             bin < magnitudes.size() && static_cast<double>(bin) * binHz < high; ++bin) {
            energy += magnitudes[bin] * magnitudes[bin];
        }
        energies.push_back(energy);
    }
    const double strongest = *std::max_element(energies.begin(), energies.end());
    for (double& energy : energies) {
        // Values are decibels below the strongest band, floored at -80 so silent bands cannot
        // dominate a distance.
        energy = std::max(-80.0, 10.0 * std::log10(energy / strongest));
    }
    return energies;
}

double ProfileDistance(const std::vector<double>& a, const std::vector<double>& b) {
    // Compares only the shared length; two empty profiles give 0. Profiles that differ by 3 dB in
    // every band give 3.
    const std::size_t count = std::min(a.size(), b.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    }
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

}  // namespace melvo::test
