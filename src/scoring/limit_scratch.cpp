#include "scoring/limit_scratch.hpp"

#include <utility>

namespace norav {

LimitScratchPool::Loan LimitScratchPool::Lend() {
    {
        const std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            std::unique_ptr<LimitScratch> scratch = std::move(free_.back());
            free_.pop_back();
            return Loan(*this, std::move(scratch));
        }
        ++made_;
    }
    // Made outside the lock: nothing of it is shared yet.
    return Loan(*this, std::make_unique<LimitScratch>());
}

std::size_t LimitScratchPool::Made() const {
    const std::lock_guard lock(mutex_);
    return made_;
}

void LimitScratchPool::Give_back(std::unique_ptr<LimitScratch> scratch) noexcept {
    if (!scratch) return;
    try {
        const std::lock_guard lock(mutex_);
        free_.push_back(std::move(scratch));
    } catch (...) {
        // Not kept, then: the next loan makes another.
    }
}

}  // namespace norav
