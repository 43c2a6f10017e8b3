/*
 * Counts the global operator new and delete calls made on the current thread while a
 * CountAllocations lives, by replacing both operators for the whole binary. Constructing one
 * zeroes both counts and starts counting, destroying it stops counting, and the getters read the
 * counts.
 */
#include "tests/editor/audio/allocation_counter.hpp"

#include <cstdlib>
#include <new>

namespace melvo::editor::test {
namespace {

thread_local bool counting = false;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t releaseCount = 0;

}  // namespace

CountAllocations::CountAllocations() {
    allocationCount = 0;
    releaseCount = 0;
    counting = true;
}

CountAllocations::~CountAllocations() { counting = false; }

std::size_t CountAllocations::allocations() const { return allocationCount; }
std::size_t CountAllocations::releases() const { return releaseCount; }

}  // namespace melvo::editor::test

void* operator new(std::size_t size) {
    if (melvo::editor::test::counting) {
        ++melvo::editor::test::allocationCount;
    }
    // A zero-byte request asks malloc for one byte, so a successful new never hands back a null
    // pointer.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    // Deleting null is not counted as a release.
    if (memory != nullptr && melvo::editor::test::counting) {
        ++melvo::editor::test::releaseCount;
    }
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept { operator delete(memory); }
