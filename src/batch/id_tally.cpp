/*
 * Counts repeated and blank ids as rows are added, then turns the counts into a summary phrase and
 * into diagnostics. An id is found by its hash in the slot table and confirmed against its bytes
 * in bytes_. Slots hold offsets rather than pointers, so bytes_ may move when it grows. Ids are
 * added but not removed, which lets a search stop at the first unused slot.
 */
#include "batch/id_tally.hpp"

#include <functional>

#include "tables/text_lines.hpp"

namespace norav {

// The length is stored seven bits a byte, lowest first, the high bit telling that more follow: AC
// 02 gives 0x2C + (2 << 7) = 300. The view points into bytes_, so it must not be kept across an
// append.
std::string_view IdTally::Held(std::uint64_t slot) const {
    std::size_t at = (slot & PlaceBits) - 1;
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes_[at++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
    }
    return std::string_view(bytes_).substr(at, length);
}

void IdTally::Add(std::string_view id) {
    if (id.find_first_not_of(" \t") == std::string_view::npos) {
        ++empty_;
        return;
    }
    // Growing before the search leaves an unused slot, without which the loop below might not end.
    // It also makes the first table: 2 * 1 > 0, so mask is not taken from a size of 0.
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const std::uint64_t hash = std::hash<std::string_view>()(id);
    const std::uint64_t tag = hash >> TagShift << TagShift;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        std::uint64_t& slot = slots_[at];
        if (slot == 0) {
            slot = tag | (bytes_.size() + 1);
            for (std::size_t length = id.size();; length >>= 7) {
                bytes_.push_back(static_cast<char>((length & 0x7F) | (length > 0x7F ? 0x80 : 0)));
                if (length <= 0x7F) break;
            }
            bytes_.append(id);
            ++used_;
            return;
        }
        if ((slot >> TagShift << TagShift) != tag || Held(slot) != id) continue;
        // An id's second row sets the bit and counts it; later rows change nothing.
        if ((slot & Counted) == 0) {
            slot |= Counted;
            ++repeated_;
            if (firstRepeated_.size() < Named) firstRepeated_.emplace_back(id);
        }
        return;
    }
}

void IdTally::Grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? std::size_t{1024} : 2 * old.size(), 0);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t slot : old) {
        if (slot == 0) continue;
        // A slot keeps just 16 bits of the hash, so it is computed anew from the id's bytes. The
        // held ids are distinct, so no comparison is needed, and copying the slot whole keeps its
        // Counted bit.
        std::size_t at = std::hash<std::string_view>()(Held(slot)) & mask;
        while (slots_[at] != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

std::string Id_tally_text(const IdTally& tally) {
    std::string text;
    if (tally.Repeated() > 0) {
        text +=
            "; " + std::to_string(tally.Repeated()) +
            (tally.Repeated() == 1 ? " id on more than one row (" : " ids on more than one row (");
        for (std::size_t i = 0; i < tally.First_repeated().size(); ++i) {
            if (i > 0) text += ", ";
            // The cut comes before the escaping, so that it cannot split an escape.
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

std::vector<Diagnostic> Id_diagnostics(const IdTally& tally) {
    std::vector<Diagnostic> told;
    if (tally.Repeated() > 0) {
        Diagnostic& repeated = told.emplace_back();
        repeated.Kind = DiagnosticKind::IdsRepeated;
        repeated.Text = std::to_string(tally.Repeated()) +
                        (tally.Repeated() == 1 ? " id stands" : " ids stand") +
                        " on more than one row";
        // Count is the full number, while Ids holds at most Named of them.
        repeated.Count = tally.Repeated();
        repeated.Ids = tally.First_repeated();
    }
    if (tally.Empty() > 0) {
        Diagnostic& empty = told.emplace_back();
        empty.Kind = DiagnosticKind::IdsEmpty;
        empty.Text = std::to_string(tally.Empty()) +
                     (tally.Empty() == 1 ? " scored row has" : " scored rows have") + " no id";
        empty.Count = tally.Empty();
    }
    return told;
}

}  // namespace norav
