/*
 * Keeps what measure computations gave, keyed by the exact bits of their inputs, and moves it
 * between instances as raw bytes. A survey runs the batch scorer with a computer that only notes
 * its arguments and so gets a flat list of triples. Computed_bytes works through such a list and
 * writes each outcome, Learn reads the bytes into another instance's map, and Computer serves a
 * scorer from that map. Writer and reader must handle the same fields in the same order. The map
 * has no lock, so one instance serves one thread at a time.
 */
#include "batch/shared_computations.hpp"

#include <cstring>
#include <exception>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "batch/batch_scorer.hpp"
#include "batch/chunked_output.hpp"
#include "batch/range_progress.hpp"
#include "batch/text_view_buffer.hpp"
#include "numeric/warning_sink.hpp"

namespace norav {
namespace {

std::uint64_t Bits(double value) {
    // With bits compared in place of values, 0.0 and -0.0 are different keys, and a NaN finds an
    // entry with the same NaN bits.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

template <typename T>
void Append_raw(std::string& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
T Take_raw(std::string_view& bytes) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (bytes.size() < sizeof(T)) throw std::runtime_error("cut short");
    T value;
    // Copied rather than read through a cast pointer, as the bytes may not be aligned for T.
    std::memcpy(&value, bytes.data(), sizeof value);
    bytes.remove_prefix(sizeof value);
    return value;
}

}  // namespace

SharedComputations::Key SharedComputations::Key_of(int k, double test, double retest) {
    return Key{k, Bits(test), Bits(retest)};
}

const SharedComputations::Known& SharedComputations::Get(int k, double test, double retest) {
    const Key key = Key_of(k, test, retest);
    auto found = known_.find(key);
    // An unordered_map does not move its elements when it grows, so the returned reference
    // outlives later calls of Get.
    if (found != known_.end()) return found->second;
    Known known;
    // Only a std::exception is remembered; anything else passes out and leaves the triple unknown,
    // to be computed at the next request.
    try {
        known.Result = compute_(k, test, retest);
    } catch (const std::exception& e) {
        known.Failure = e.what();
        // An empty Failure means success, so without this text Result would hand out the blank
        // result as a computed one.
        if (known.Failure.empty()) known.Failure = "unexpected failure";
    }
    return known_.emplace(key, std::move(known)).first->second;
}

TChangeResult SharedComputations::Result(int k, double test, double retest) {
    const Known& known = Get(k, test, retest);
    if (!known.Failure.empty()) throw std::runtime_error(known.Failure);
    return known.Result;
}

MeasureComputer SharedComputations::Computer() {
    // The function holds this object's address, so the object must stay in place for as long as
    // the function is used.
    return [this](int k, double test, double retest) { return Result(k, test, retest); };
}

std::string SharedComputations::Computed_bytes(std::span<const double> triples,
                                               const std::function<void(std::size_t)>& onComputed) {
    std::string out;
    // One or two numbers left over at the end are ignored: of seven, those from 0 and from 3 are
    // read as triples.
    for (std::size_t i = 0; i + 2 < triples.size(); i += 3) {
        const int k = static_cast<int>(triples[i]);
        const double test = triples[i + 1];
        const double retest = triples[i + 2];
        const Known& known = Get(k, test, retest);
        Append_raw(out, k);
        Append_raw(out, test);
        Append_raw(out, retest);
        Append_raw(out, known.Result);
        Append_raw(out, static_cast<std::uint32_t>(known.Failure.size()));
        out += known.Failure;
        if (onComputed) onComputed(i / 3 + 1);
    }
    return out;
}

// An entry already held is replaced by the one read. When the bytes end early, the entries read
// before that stay in the map.
void SharedComputations::Learn(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto k = Take_raw<int>(bytes);
        const auto test = Take_raw<double>(bytes);
        const auto retest = Take_raw<double>(bytes);
        Known known;
        known.Result = Take_raw<TChangeResult>(bytes);
        const auto length = Take_raw<std::uint32_t>(bytes);
        // substr would quietly give a shorter message here, so the length is checked first.
        if (length > bytes.size()) throw std::runtime_error("cut short");
        known.Failure = std::string(bytes.substr(0, length));
        bytes.remove_prefix(length);
        known_.insert_or_assign(Key_of(k, test, retest), std::move(known));
    }
}

std::vector<double> Survey_computations(std::string_view text, std::uint64_t firstLine,
                                        const RangeReading& reading,
                                        const RangeProgress::ProgressSink& onProgress) {
    TextViewBuffer inBuffer(text);
    std::istream in(&inBuffer);
    return Survey_computations(in, firstLine, reading, onProgress);
}

std::vector<double> Survey_computations(std::istream& in, std::uint64_t firstLine,
                                        const RangeReading& reading,
                                        const RangeProgress::ProgressSink& onProgress) {
    DroppedOutput dropped;
    std::ostream out(&dropped);
    BatchOptions options;
    options.Threads = 0;
    options.Encoding = TextEncoding::Utf8;
    options.RangeFirstLine = firstLine;
    Apply_reading(reading, options);
    std::vector<double> triples;
    const MeasureComputer note = [&triples](int k, double test, double retest) {
        // The measure number is widened to a double so that one flat vector holds the triple;
        // Computed_bytes casts it back.
        triples.insert(triples.end(), {static_cast<double>(k), test, retest});
        return TChangeResult{};
    };
    RangeProgress progress(onProgress);
    // The numerical routines compute nothing here; their warnings would be a run's, not this.
    const ScopedWarningHandler quiet({});
    BatchScorer(options, note).Run(in, out, progress);
    return triples;
}

}  // namespace norav
