// Counts the calls of the global operator new and delete that the current
// thread makes while a CountAllocations lives. Linked into a test binary, it
// replaces the global operators for the whole binary.
#pragma once

#include <cstddef>

namespace melvo::editor::test {

class CountAllocations {
public:
    CountAllocations();
    ~CountAllocations();
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;

    std::size_t allocations() const;
    std::size_t releases() const;
};

}  // namespace melvo::editor::test
