// The command queue between two real threads: every entry arrives once, in
// order, whole, however the two threads interleave; a full queue refuses.
#include "editor/audio/command_queue.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <thread>

namespace melvo::editor::test {
namespace {

// Wide enough that a torn hand-over would show as mismatched words.
struct Entry {
    std::array<std::uint64_t, 32> words{};
};

TEST(CommandQueueTest, EveryEntryArrivesOnceInOrderAndWhole) {
    constexpr std::uint64_t kCount = 200000;
    CommandQueue<Entry, 8> queue;
    std::thread producer([&] {
        for (std::uint64_t n = 0; n < kCount;) {
            Entry* entry = queue.BeginPush();
            if (entry == nullptr) {
                std::this_thread::yield();
                continue;
            }
            entry->words.fill(n);
            queue.EndPush();
            ++n;
        }
    });
    std::uint64_t expected = 0;
    bool whole = true;
    while (expected < kCount) {
        const Entry* entry = queue.Front();
        if (entry == nullptr) {
            std::this_thread::yield();
            continue;
        }
        for (const std::uint64_t word : entry->words) {
            whole = whole && word == expected;
        }
        queue.Pop();
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(queue.Front() == nullptr);
}

TEST(CommandQueueTest, AFullQueueRefusesUntilAnEntryIsTaken) {
    CommandQueue<Entry, 4> queue;
    for (int i = 0; i < 4; ++i) {
        Entry* entry = queue.BeginPush();
        ASSERT_NE(entry, nullptr);
        entry->words[0] = static_cast<std::uint64_t>(i);
        queue.EndPush();
    }
    EXPECT_TRUE(queue.BeginPush() == nullptr);
    const Entry* oldest = queue.Front();
    ASSERT_TRUE(oldest != nullptr);
    EXPECT_EQ(oldest == nullptr ? 99U : oldest->words[0], 0U);
    queue.Pop();
    EXPECT_NE(queue.BeginPush(), nullptr);
}

}  // namespace
}  // namespace melvo::editor::test
