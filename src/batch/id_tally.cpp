#include "batch/id_tally.hpp"

#include "tables/text_lines.hpp"

namespace norav {

void IdTally::Add(std::string_view id) {
    if (id.find_first_not_of(" \t") == std::string_view::npos) {
        ++empty_;
        return;
    }
    const auto [at, added] = seen_.try_emplace(std::string(id), false);
    if (added || at->second) return;
    at->second = true;
    ++repeated_;
    if (firstRepeated_.size() < Named) firstRepeated_.push_back(at->first);
}

std::string Id_tally_text(const IdTally& tally) {
    std::string text;
    if (tally.Repeated() > 0) {
        text +=
            "; " + std::to_string(tally.Repeated()) +
            (tally.Repeated() == 1 ? " id on more than one row (" : " ids on more than one row (");
        for (std::size_t i = 0; i < tally.First_repeated().size(); ++i) {
            if (i > 0) text += ", ";
            text += Escape_line_breaks(Utf8_prefix(tally.First_repeated()[i], 40));
        }
        if (tally.Repeated() > tally.First_repeated().size()) text += ", ...";
        text += ")";
    }
    if (tally.Empty() > 0) {
        text += "; " + std::to_string(tally.Empty()) +
                (tally.Empty() == 1 ? " scored row without an id" : " scored rows without an id");
    }
    return text;
}

}  // namespace norav
