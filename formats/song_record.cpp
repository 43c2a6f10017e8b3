/*
 * Converts a SongRecord to and from the body bytes of versions 1 and 2 and builds whole 680-byte
 * song files. Text fields are copied byte for byte, the note block walks 96 beats of 3 slots as
 * pitch-then-instrument pairs, and tempo is the body's last byte. A version-1 body is read at its
 * own offsets and given the default bank name, while files are always written with a version-2
 * body.
 */
#include "formats/song_record.hpp"

#include <algorithm>

namespace melvo {
namespace {

// Bytes past the end of `bytes` come out as zero.
TextField FieldAt(Bytes bytes, std::size_t offset) {
    TextField field{};
    for (std::size_t i = 0; i < kTextFieldSize; ++i) {
        field[i] = ByteAtOrZero(bytes, offset + i);
    }
    return field;
}

void PutField(MutableBytes out, std::size_t offset, const TextField& field) {
    for (std::size_t i = 0; i < kTextFieldSize; ++i) {
        WriteU8(out, offset + i, field[i]);
    }
}

}  // namespace

std::array<BeatNotes, kBeatsPerSong> DecodeNoteBlock(Bytes block) {
    std::array<BeatNotes, kBeatsPerSong> notes{};
    std::size_t offset = 0;
    // Slot s of beat b sits at (b * 3 + s) * 2: beat 1 slot 0 at 6, beat 95 slot 2 at 574 and 575.
    for (auto& beat : notes) {
        for (auto& slot : beat) {
            slot.pitch = ByteAtOrZero(block, offset);
            slot.instrument = ByteAtOrZero(block, offset + 1);
            offset += 2;
        }
    }
    return notes;
}

void EncodeNoteBlock(const std::array<BeatNotes, kBeatsPerSong>& notes, MutableBytes block) {
    std::size_t offset = 0;
    for (const auto& beat : notes) {
        for (const auto& slot : beat) {
            WriteU8(block, offset, slot.pitch);
            WriteU8(block, offset + 1, slot.instrument);
            offset += 2;
        }
    }
}

SongRecord DecodeSongBodyV2(const SongBodyV2& body) {
    const Bytes bytes(body);
    SongRecord song;
    song.title = FieldAt(bytes, kBodyTitleOffset);
    song.author = FieldAt(bytes, kBodyAuthorOffset);
    song.bankName = FieldAt(bytes, kBodyBankNameOffset);
    // The note block spans body bytes 96 to 671, inside the 673-byte array.
    song.notes = DecodeNoteBlock(bytes.subspan(kBodyNotesOffset, kNoteBlockSize));
    // Indexing directly is in range, since 672 is the last byte of the 673-byte body.
    song.tempo = bytes[kBodyTempoOffset];
    return song;
}

SongBodyV2 EncodeSongBodyV2(const SongRecord& song) {
    SongBodyV2 body{};
    const MutableBytes out(body);
    PutField(out, kBodyTitleOffset, song.title);
    PutField(out, kBodyAuthorOffset, song.author);
    PutField(out, kBodyBankNameOffset, song.bankName);
    EncodeNoteBlock(song.notes, out.subspan(kBodyNotesOffset, kNoteBlockSize));
    out[kBodyTempoOffset] = song.tempo;
    return body;
}

SongRecord UpgradeSongV1(const SongBodyV1& body) {
    const Bytes bytes(body);
    SongRecord song;
    song.title = FieldAt(bytes, kBodyV1TitleOffset);
    song.author = FieldAt(bytes, kBodyV1AuthorOffset);
    song.notes = DecodeNoteBlock(bytes.subspan(kBodyV1NotesOffset, kNoteBlockSize));
    song.tempo = bytes[kBodyV1TempoOffset];
    // A version-1 body holds no bank name.
    song.bankName = MakeTextField(kDefaultBankName);
    return song;
}

SongFileImage EncodeSongFile(const FileHeader& header, const SongRecord& song) {
    SongFileImage image{};
    // The header is encoded as given, unchecked; the body is always in version-2 layout whatever
    // version the header names.
    const FileHeaderBytes head = EncodeFileHeader(header);
    const SongBodyV2 body = EncodeSongBodyV2(song);
    std::copy(head.begin(), head.end(), image.begin());
    // The body fills file bytes 7 to 679.
    std::copy(body.begin(), body.end(), image.begin() + kFileHeaderSize);
    return image;
}

SongFileImage EncodeSongFileV2(const SongRecord& song) { return EncodeSongFile(kSongHeaderV2, song); }

SongRecord EmptySong(std::uint8_t tempo) {
    // Default NoteSlots already hold the empty pair and the text fields are all zero, so only
    // tempo needs setting.
    SongRecord song;
    song.tempo = tempo;
    return song;
}

}  // namespace melvo
