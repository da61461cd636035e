#include "distrib/series_scratch.hpp"

#include <new>
#include <utility>

namespace norav {

std::vector<detail::tSeries_weights> SeriesScratch::Take_room() {
    if (rooms_.empty()) return {};
    std::vector<detail::tSeries_weights> room = std::move(rooms_.back());
    rooms_.pop_back();
    room.clear();
    return room;
}

void SeriesScratch::Give_room(std::vector<detail::tSeries_weights>&& room) noexcept {
    if (room.capacity() == 0 || rooms_.size() >= MostRoomsKept) return;
    try {
        rooms_.push_back(std::move(room));
    } catch (const std::bad_alloc&) {
        // Not kept, then: a later table makes room of its own.
    }
}

}  // namespace norav
