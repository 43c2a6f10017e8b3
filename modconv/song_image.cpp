/*
 * Prepares, encodes and writes the converter's song image. InitSongImage sets everything but the
 * notes, which ConvertModule fills; WriteSongImage then encodes the whole image before writing it
 * atomically.
 */
#include "modconv/song_image.hpp"

#include "platform/files.hpp"

namespace melvo {

void InitSongImage(SongImage& image) {
    image.header = kSongHeaderV2;
    image.song.title = TextField{};
    image.song.author = TextField{};
    image.song.bankName = TextField{};
    image.song.tempo = kDefaultTempo;
}

SongFileImage EncodeSongImage(const SongImage& image) { return EncodeSongFile(image.header, image.song); }

bool WriteSongImage(const SongImage& image, const std::string& path) {
    const SongFileImage file = EncodeSongImage(image);
    return platform::WriteFileAtomically(path, file);
}

}  // namespace melvo
