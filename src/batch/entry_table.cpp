/*
 * Computes, packs and looks up a table of fixed-point non-centralities, two for each pair of
 * whole-number scores. Compute_entry_table fills it on several threads, the encoder and decoder
 * turn it into bytes and back, and EntryTable answers the lookups of Triples_not_in and
 * Computer_with_table. They share one layout: measures in order, test-major within each, the low
 * value just before the high one. A change to that layout or to the walk in For_each_in_rows makes
 * bytes encoded earlier decode wrongly.
 */
#include "batch/entry_table.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "numeric/warning_sink.hpp"
#include "scoring/change_statistics.hpp"
#include "scoring/compute_command.hpp"
#include "scoring/confidence_limits.hpp"
#include "scoring/measure_catalogue.hpp"
#include "scoring/per_measure.hpp"

namespace norav {
namespace {

// Scores start at 0, so a MaxScore of 30 gives 31 scores, and 961 entries for the measure.
int Scores_of(int k) { return static_cast<int>(Measure(k).MaxScore) + 1; }

// Where measure k's entries begin in the table.
std::size_t First_of(int k) {
    std::size_t at = 0;
    for (int j = 1; j < k; ++j) at += 2 * static_cast<std::size_t>(Scores_of(j) * Scores_of(j));
    return at;
}

// A value that the table cannot hold exactly: the table is not made then.
class NotInUnits : public std::runtime_error {
  public:
    NotInUnits()
        : std::runtime_error("a limit's non-centrality is not a whole number of the unit") {}
};

// Scaling by a power of two loses no digits, so comparing with the nearest whole number tests
// exactness: 0.5 becomes 524288 units. The negated comparison also refuses NaN, and the bound
// keeps INT32_MIN free to mean an absent entry.
std::int32_t Units_of(double value) {
    const double units = std::ldexp(value, EntryTableScaleBits);
    if (!(std::fabs(units) < 2147483647.0) || units != std::nearbyint(units)) throw NotInUnits();
    return static_cast<std::int32_t>(units);
}

// Entry index of the table's entries (test-major within each measure): its measure and scores.
struct Entry {
    int K;
    int Test;
    int Retest;
};
// Takes whole measures off the index until the rest falls within one. With 31 scores, a rest of 65
// is test 2 and retest 3. Measure 0 means an index past the end, which the loops below do not
// pass.
Entry Entry_at(std::size_t index) {
    for (int k = 1; k <= MeasureCount; ++k) {
        const auto n = static_cast<std::size_t>(Scores_of(k));
        if (index < n * n) return {k, static_cast<int>(index / n), static_cast<int>(index % n)};
        index -= n * n;
    }
    return {0, 0, 0};
}

}  // namespace

// Asking for the measure after the last one sums the sizes of them all.
std::size_t Entry_table_size() { return First_of(MeasureCount + 1); }

std::vector<std::int32_t> Compute_entry_table(int threads) {
    const std::size_t entries = Entry_table_size() / 2;
    std::vector<std::int32_t> values(2 * entries, EntryTableAbsent);
    // A warning cannot be told to one entry while several compute: if any came, the entries are
    // computed again one at a time.
    std::atomic<bool> warned{false};
    std::exception_ptr failure;
    std::atomic<std::size_t> next{0};
    const auto fill = [&values](std::size_t index) {
        const Entry e = Entry_at(index);
        TChangeResult r;
        try {
            r = Compute_measure(e.K, e.Test, e.Retest);
        } catch (const std::exception&) {
            return;  // left absent: the page computes it and says what failed
        }
        // Outside the try, so that a value that is no whole unit stops the whole computation
        // instead of leaving one entry absent. Each index owns its two slots, so the workers write
        // without a lock.
        values[2 * index] = Units_of(r.DeltaLow);
        values[2 * index + 1] = Units_of(r.DeltaHigh);
    };
    {
        // The inner block ends this handler before the second pass sets its own, and joins the
        // workers while warned and failure are still in scope.
        const ScopedWarningHandler noted([&warned](const std::string&) { warned = true; });
        std::vector<std::thread> workers;
        std::mutex failed;
        for (int t = 0; t < std::max(threads, 1); ++t) {
            workers.emplace_back([&] {
                try {
                    // The atomic increment gives each index to one worker, so slow entries do not
                    // hold up a fixed share of the table.
                    for (std::size_t i = next++; i < entries; i = next++) fill(i);
                } catch (...) {
                    // An exception that left the thread would end the program, so it is kept for
                    // the caller. Moving next to the end makes the other workers stop at their
                    // next claim; if several fail, the last one stored is rethrown.
                    const std::lock_guard lock(failed);
                    failure = std::current_exception();
                    next = entries;
                }
            });
        }
        for (std::thread& worker : workers) worker.join();
    }
    if (failure) std::rethrow_exception(failure);
    if (!warned) return values;
    for (std::size_t index = 0; index < entries; ++index) {
        bool warning = false;
        const ScopedWarningHandler noted([&warning](const std::string&) { warning = true; });
        fill(index);
        // Done after fill, which has by then written the values that came with the warning.
        if (warning) values[2 * index] = values[2 * index + 1] = EntryTableAbsent;
    }
    return values;
}

namespace {

// Calls visit(index) for each value of the table in the order of the encoding, with first true
// where a row of retest scores begins.
template <typename Visit>
void For_each_in_rows(const Visit& visit) {
    std::size_t at = 0;
    for (int k = 1; k <= MeasureCount; ++k) {
        const auto n = static_cast<std::size_t>(Scores_of(k));
        for (std::size_t test = 0; test < n; ++test) {
            for (std::size_t side = 0; side < 2; ++side) {
                for (std::size_t retest = 0; retest < n; ++retest) {
                    // The low and high values alternate in the table, so a row steps by two. With
                    // 31 scores in the first measure, test 1 visits 62, 64 and so on to 122 for
                    // the low limit, then 63 to 123 for the high one.
                    visit(at + 2 * (test * n + retest) + side, retest == 0);
                }
            }
        }
        at += 2 * n * n;
    }
}

// The third difference of a value from the three before it in its row (0 before the row).
struct Differences {
    std::int64_t P1 = 0, P2 = 0, P3 = 0;
    void Restart() { P1 = P2 = P3 = 0; }
    // Continues the parabola through the last three values: after 1, 4 and 9 it gives 27 - 12 + 1
    // = 16. The sum can pass 32 bits, hence the wider type.
    std::int64_t Prediction() const { return 3 * P1 - 3 * P2 + P3; }
    void Push(std::int64_t value) {
        P3 = P2;
        P2 = P1;
        P1 = value;
    }
};

}  // namespace

std::string Encode_entry_table(std::span<const std::int32_t> values) {
    if (values.size() != Entry_table_size()) {
        throw std::invalid_argument("the table of whole-number entries is not of its size");
    }
    std::string out;
    Differences d;
    For_each_in_rows([&](std::size_t index, bool first) {
        if (first) d.Restart();
        const std::int64_t value = values[index];
        const std::int64_t diff = value - d.Prediction();
        // Zigzag puts the sign in the lowest bit, so small differences of either sign stay short:
        // 0, -1, 1 and -2 become 0, 1, 2 and 3.
        auto z = (static_cast<std::uint64_t>(diff) << 1) ^ static_cast<std::uint64_t>(diff >> 63);
        // Seven bits go out at a time, lowest first, with the top bit set while more follow: 300
        // becomes the bytes AC 02.
        while (z >= 0x80) {
            out += static_cast<char>((z & 0x7F) | 0x80);
            z >>= 7;
        }
        out += static_cast<char>(z);
        d.Push(value);
    });
    return out;
}

std::vector<std::int32_t> Decode_entry_table(std::span<const unsigned char> bytes) {
    std::vector<std::int32_t> values(Entry_table_size());
    std::size_t at = 0;
    Differences d;
    For_each_in_rows([&](std::size_t index, bool first) {
        if (first) d.Restart();
        std::uint64_t z = 0;
        for (int shift = 0;; shift += 7) {
            // Checked before each byte is read. The limit on shift allows ten bytes and keeps the
            // shift below the width of z, beyond which it would be undefined.
            if (at >= bytes.size() || shift > 63) {
                throw std::invalid_argument("the table of whole-number entries is cut short");
            }
            const unsigned char byte = bytes[at++];
            z |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) break;
        }
        // Undoes the zigzag: an odd z flips all the bits of its half, so 3 gives 1 and then -2.
        const auto diff = static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
        const std::int64_t value = d.Prediction() + diff;
        if (value < INT32_MIN || value > INT32_MAX) {
            throw std::invalid_argument(
                "the table of whole-number entries holds a value out of range");
        }
        values[index] = static_cast<std::int32_t>(value);
        d.Push(value);
    });
    if (at != bytes.size())
        throw std::invalid_argument("the table of whole-number entries runs on");
    return values;
}

// Only the span is kept, so the values themselves have to outlive this object.
EntryTable::EntryTable(std::span<const std::int32_t> values) : values_(values) {
    if (values.size() != Entry_table_size()) {
        throw std::invalid_argument("the table of whole-number entries is not of its size");
    }
}

std::optional<std::pair<double, double>> EntryTable::Noncentralities(int k, double test,
                                                                     double retest) const {
    if (k < 1 || k > MeasureCount) return std::nullopt;
    const int n = Scores_of(k);
    // Whole numbers within the range only; -0 is 0 for the scores as for the table.
    if (!(test >= 0 && test < n && retest >= 0 && retest < n) || test != std::floor(test) ||
        retest != std::floor(retest)) {
        return std::nullopt;
    }
    // The checks above make both casts exact. NaN does not get here either, since its comparisons
    // are false.
    const std::size_t at =
        First_of(k) + 2 * (static_cast<std::size_t>(test) * n + static_cast<std::size_t>(retest));
    // One test serves for the pair, because Compute_entry_table leaves both values absent or
    // neither.
    if (values_[at] == EntryTableAbsent) return std::nullopt;
    return std::pair{std::ldexp(static_cast<double>(values_[at]), -EntryTableScaleBits),
                     std::ldexp(static_cast<double>(values_[at + 1]), -EntryTableScaleBits)};
}

std::vector<double> Triples_not_in(const EntryTable& table, std::span<const double> triples) {
    std::vector<double> rest;
    // The condition needs a full triple, so one or two numbers left at the end are not read.
    for (std::size_t i = 0; i + 2 < triples.size(); i += 3) {
        if (table.Noncentralities(static_cast<int>(triples[i]), triples[i + 1], triples[i + 2])) {
            continue;
        }
        rest.insert(rest.end(), {triples[i], triples[i + 1], triples[i + 2]});
    }
    return rest;
}

MeasureComputer Computer_with_table(const EntryTable& table, MeasureComputer rest) {
    return [&table, rest = std::move(rest)](int k, double test, double retest) {
        const auto limits = table.Noncentralities(k, test, retest);
        if (!limits) return rest(k, test, retest);
        // The lookup takes the scores as entered, but the estimates take them transformed. Both
        // non-centralities have to be in r before the last step derives the limits from them.
        TChangeResult r =
            Change_point_estimates(k, Transformed_test(k, test), Transformed_retest(k, retest));
        r.DeltaLow = limits->first;
        r.DeltaHigh = limits->second;
        Fill_limits_from_noncentralities(r);
        return r;
    };
}

}  // namespace norav
