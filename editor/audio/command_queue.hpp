// A fixed ring of commands from one producer thread to one consumer thread,
// without locks: the producer owns the slot at `head`, the consumer the slot
// at `tail`, and each publishes its counter with release ordering. Entries
// are written in place, so a command may carry a whole song record and the
// hand-over still allocates nothing.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace melvo::editor {

template <typename Entry, std::size_t Capacity>
class CommandQueue {
    static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "a power of two, so that counters may wrap");

public:
    // Producer: the free entry to fill, or null when the queue is full.
    Entry* BeginPush() {
        const std::uint64_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == Capacity) {
            return nullptr;
        }
        return &entries_[head % Capacity];
    }
    // Producer: hands the entry from BeginPush to the consumer.
    void EndPush() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    // Consumer: the oldest entry, or null when there is none. It stays the
    // consumer's until Pop.
    const Entry* Front() const {
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) {
            return nullptr;
        }
        return &entries_[tail % Capacity];
    }
    // Consumer: gives the front entry back to the producer.
    void Pop() { tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    static constexpr std::size_t capacity() { return Capacity; }

private:
    std::array<Entry, Capacity> entries_{};
    // Apart, so that the two threads do not share a cache line.
    alignas(64) std::atomic<std::uint64_t> head_{0};  // entries ever pushed
    alignas(64) std::atomic<std::uint64_t> tail_{0};  // entries ever popped
};

}  // namespace melvo::editor
