#include "distrib/series_scratch.hpp"

#include <utility>

namespace norav {

std::vector<detail::tSeries_weights> SeriesScratch::Take_room() {
    if (rooms_.empty()) return {};
    std::vector<detail::tSeries_weights> room = std::move(rooms_.back());
    rooms_.pop_back();
    room.clear();
    return room;
}

void SeriesScratch::Give_room(std::vector<detail::tSeries_weights>&& room) {
    if (room.capacity() == 0) return;
    if (rooms_.size() < MostRoomsKept) rooms_.push_back(std::move(room));
}

}  // namespace norav
