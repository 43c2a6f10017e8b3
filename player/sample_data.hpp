// The samples of one bank slot, read-only. A bank file's slots may overlap or
// all name the same bytes, so the slots of a loaded bank share one copy of
// the file's samples and each views its own part of it; a bank built in code
// gives each slot samples of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace melvo {

class SampleData {
public:
    using value_type = std::int16_t;
    using const_iterator = const std::int16_t*;
    using iterator = const_iterator;

    SampleData() = default;
    // Samples of its own; implicit, so a slot is filled like a vector.
    SampleData(std::vector<std::int16_t> samples)
        : SampleData(std::make_shared<const std::vector<std::int16_t>>(std::move(samples))) {}
    SampleData(std::initializer_list<std::int16_t> samples) : SampleData(std::vector<std::int16_t>(samples)) {}
    // `count` samples of a shared store from `first` on, cut to the store.
    SampleData(std::shared_ptr<const std::vector<std::int16_t>> store, std::size_t first, std::size_t count)
        : store_(std::move(store)) {
        first = std::min(first, store_->size());
        begin_ = store_->data() + first;
        size_ = std::min(count, store_->size() - first);
    }

    const std::int16_t* data() const { return begin_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const_iterator begin() const { return begin_; }
    const_iterator end() const { return begin_ + size_; }
    std::int16_t operator[](std::size_t i) const { return begin_[i]; }

    friend bool operator==(const SampleData& a, const SampleData& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    explicit SampleData(const std::shared_ptr<const std::vector<std::int16_t>>& store)
        : SampleData(store, 0, store->size()) {}

    std::shared_ptr<const std::vector<std::int16_t>> store_;
    const std::int16_t* begin_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace melvo
