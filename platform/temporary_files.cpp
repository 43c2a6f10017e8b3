// The list of temporary files that a signal removes. The names live in fixed
// buffers, so the handler neither allocates nor locks.
#include <array>
#include <atomic>
#include <cstring>

#include "platform/file_calls.hpp"
#include "platform/temporary_files.hpp"

namespace melvo::platform {
namespace {

// kFilling marks a slot owned by one party: RememberTemporaryFile while it copies the name in, or
// the handler once it has claimed a ready slot. A half-written name is therefore never read, and a
// ready one is removed at most once.
enum SlotState : int { kFree, kFilling, kReady };

struct RememberedFile {
    std::atomic<int> state{kFree};
    char path[kMaxTemporaryFileNameLength + 1] = {};
};

std::array<RememberedFile, kMaxRememberedTemporaryFiles> rememberedFiles;

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads these flags");

}  // namespace

// The compare-exchange from kFree lets only one caller take a given slot. The name and its final
// zero are copied before the slot turns kReady. A 4095-byte name fits in 4096 bytes; a 4096-byte
// one returns -1.
int RememberTemporaryFile(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length > kMaxTemporaryFileNameLength) {
        return -1;
    }
    for (std::size_t i = 0; i < rememberedFiles.size(); ++i) {
        int expected = kFree;
        if (rememberedFiles[i].state.compare_exchange_strong(expected, kFilling)) {
            std::memcpy(rememberedFiles[i].path, path, length + 1);
            rememberedFiles[i].state.store(kReady);
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Out-of-range slots, including the -1 from a failed remember, are ignored, so a caller can pass
// back whatever it got.
void ForgetTemporaryFile(int slot) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < rememberedFiles.size()) {
        rememberedFiles[static_cast<std::size_t>(slot)].state.store(kFree);
    }
}

// A claimed slot stays kFilling, so a second call does not remove the same file again, and
// RememberTemporaryFile does not reuse it.
void RemoveTemporaryFilesOnSignal() {
    for (RememberedFile& file : rememberedFiles) {
        int expected = kReady;
        if (file.state.compare_exchange_strong(expected, kFilling)) {
            file_calls::RemoveFromHandler(file.path);
        }
    }
}

}  // namespace melvo::platform
