// Patching a file in place, all or nothing. The injector changes a save
// state in place instead of replacing it, so a failure part of the way (a
// full disk, a file size limit) must put back what was already changed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "formats/byte_io.hpp"

namespace melvo {

// One write of a patch: `bytes` go to `offset` of the file.
struct FileWrite {
    std::size_t offset;
    Bytes bytes;
};

// Makes every write, in order, or none. The file is first lengthened to
// where the last write ends (its disk space set aside), the bytes about to
// change are read, then each write is made and checked and the file is
// synced. On any failure the changed bytes are written back, the file gets
// its old length again, and the result is false.
//
// `File` reads and writes at offsets like platform::RegularFile: Size,
// ReadAt, WriteAt, Reserve, Resize and Sync.
template <class File>
bool PatchAllOrNothing(File& file, std::span<const FileWrite> writes) {
    const std::uint64_t oldSize = file.Size();
    std::uint64_t end = oldSize;
    for (const FileWrite& write : writes) {
        end = std::max<std::uint64_t>(end, write.offset + write.bytes.size());
    }
    if (!file.Reserve(end)) {
        return false;
    }
    std::vector<std::vector<std::uint8_t>> before;
    bool readWhole = true;
    for (const FileWrite& write : writes) {
        std::vector<std::uint8_t> old(write.bytes.size(), 0);
        // Below the old end every byte must come back; beyond it they are zero.
        const std::uint64_t held =
            write.offset < oldSize ? std::min<std::uint64_t>(oldSize - write.offset, old.size()) : 0;
        readWhole = readWhole && file.ReadAt(write.offset, old) >= held;
        before.push_back(std::move(old));
    }
    if (readWhole) {
        std::size_t made = 0;
        while (made < writes.size() && file.WriteAt(writes[made].offset, writes[made].bytes)) {
            ++made;
        }
        if (made == writes.size() && file.Sync()) {
            return true;
        }
        // A failed write may have changed part of its bytes, so it is put
        // back too; writes may overlap, so the last one goes first.
        for (std::size_t i = std::min(made + 1, writes.size()); i-- > 0;) {
            file.WriteAt(writes[i].offset, before[i]);
        }
    }
    if (end > oldSize) {
        file.Resize(oldSize);
    }
    file.Sync();
    return false;
}

}  // namespace melvo
