#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scoring/per_measure.hpp"

namespace norav {

// The fourteen score cells of a row as the output echoes them (ScoreCell::Entered), in the
// worksheet's order: the test cells of measures 1 to 7, then the retest cells. Held in one text,
// since rows wait in flight until written.
class EnteredScores {
  public:
    // The next cell in that order.
    void Append(std::string_view cell) {
        text_.append(cell);
        ends_[count_++] = static_cast<std::uint32_t>(text_.size());
    }

    // Measure k's test or retest cell; empty for one not read (a record too malformed to read).
    std::string_view Cell(int k, bool retest) const {
        const std::size_t i = static_cast<std::size_t>(k - 1) + (retest ? MeasureCount : 0);
        if (i >= count_) return {};
        const std::size_t start = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(start, ends_[i] - start);
    }

    std::size_t Bytes() const { return text_.size(); }
    bool Any() const { return !text_.empty(); }

  private:
    std::string text_;
    // A cell holds at most a record's bound (1 MiB), so fourteen of them fit 32 bits.
    std::array<std::uint32_t, 2 * MeasureCount> ends_{};
    std::size_t count_ = 0;
};

}  // namespace norav
