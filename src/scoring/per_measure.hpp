#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>

namespace norav {

inline constexpr int MeasureCount = 7;

// Data of the seven measures, indexed by the measure's number k, 1 to 7 in catalogue order. This
// is the one place where a measure number becomes a position: a number outside 1..7 throws
// std::out_of_range, and an index of any type but int (such as a zero-based std::size_t position)
// does not compile.
template <class T>
class PerMeasure {
  public:
    constexpr PerMeasure() = default;
    explicit constexpr PerMeasure(const std::array<T, MeasureCount>& values) : values_(values) {}

    T& operator[](int k) { return values_[Position(k)]; }
    const T& operator[](int k) const { return values_[Position(k)]; }
    template <class Index>
    T& operator[](Index) = delete;
    template <class Index>
    const T& operator[](Index) const = delete;

    void fill(const T& value) { values_.fill(value); }
    static constexpr int size() { return MeasureCount; }

    // In catalogue order.
    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }

    friend bool operator==(const PerMeasure&, const PerMeasure&) = default;

  private:
    static std::size_t Position(int k) {
        if (k < 1 || k > MeasureCount) throw std::out_of_range("measure number out of 1..7");
        return static_cast<std::size_t>(k - 1);
    }

    std::array<T, MeasureCount> values_{};
};

}  // namespace norav
