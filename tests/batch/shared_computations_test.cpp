/*
 * Checks that workers who share out the computations produce the same output as one run computing
 * alone. Survey_computations lists the triples a text needs, Computed_bytes turns a share of them
 * into bytes, Learn takes those bytes into another SharedComputations, and its Computer then
 * serves Score_range. A worker has to learn every share before it scores, because the Never behind
 * it throws on a triple it does not know. FailingOn puts one failure on that path, to show that
 * failures travel as results do.
 */
#include "batch/shared_computations.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "batch/range_scoring.hpp"
#include "batch/range_split.hpp"
#include "range_texts.hpp"
#include "scoring/compute_command.hpp"

namespace norav::tests {
namespace {

using Triple = std::tuple<int, double, double>;

// The list is flat, three numbers to a triple: {1, 3, 4, 2, 0.5, 7} gives (1, 3, 4) and (2, 0.5,
// 7). The set drops repeats and order, so lists from different surveys can be compared.
std::set<Triple> Triples_of(const std::vector<double>& list) {
    EXPECT_EQ(list.size() % 3, 0u);
    std::set<Triple> triples;
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
        triples.insert({static_cast<int>(list[i]), list[i + 1], list[i + 2]});
    }
    return triples;
}

// A computer that fails on one triple, as the statistics may, and counts its calls.
struct FailingOn {
    Triple Failing;
    int* Calls;
    TChangeResult operator()(int k, double test, double retest) const {
        // Counted through a pointer, before the throw: the count outlives copies of this object
        // and includes the failing call.
        ++*Calls;
        if (Triple{k, test, retest} == Failing) throw std::domain_error("no limit found");
        return Measure_computer_with_scratch()(k, test, retest);
    }
};

// Never computes: every triple must have been learnt.
TChangeResult Never(int k, double test, double retest) {
    throw std::logic_error("computed again: " + std::to_string(k) + " " + std::to_string(test) +
                           " " + std::to_string(retest));
}

// Gathers the pieces Score_range hands out into one string; the rejected rows are copied out only
// when the caller passes a place for them.
std::string Output_of(std::string_view text, const RangeRun& run, const MeasureComputer& compute,
                      std::vector<ListedRejection>* listed = nullptr) {
    RangeProgress progress;
    std::string output;
    Score_range(text, run, compute, progress,
                [&output](std::string_view piece) { output += piece; });
    if (listed) *listed = progress.Listed();
    return output;
}

TEST(SharedComputations, WorkersThatShareTheirSharesScoreAsOneComputingAlone) {
    const std::string text = Range_rows(36, "\r\n", "\r\n");
    const RangeSplit split = Split_at_records(text, 3);
    ASSERT_EQ(split.Ranges.size(), 3u);
    const std::string header = text.substr(0, split.HeaderEnd);
    // Each range gets the header in front, so it reads as a small table of its own; r.Line tells
    // the run where its rows stand in the whole text.
    const auto input = [&](const RecordRange& r) {
        return header + text.substr(r.Start, r.End - r.Start);
    };

    // Each worker surveys its range: what they need together is what the whole file needs.
    std::set<Triple> needed;
    for (const RecordRange& r : split.Ranges) {
        const std::set<Triple> part = Triples_of(Survey_computations(input(r), r.Line));
        needed.insert(part.begin(), part.end());
    }
    EXPECT_EQ(needed, Triples_of(Survey_computations(text, 0)));
    ASSERT_GT(needed.size(), 3u);

    // Computing alone, a triple's computation failing: its rows are rejected with the message.
    const Triple failing = *std::next(needed.begin(), 2);
    int aloneCalls = 0;
    SharedComputations alone(FailingOn{failing, &aloneCalls});
    std::vector<ListedRejection> aloneListed;
    const std::string expected = Output_of(text, {}, alone.Computer(), &aloneListed);

    // Each worker computes a share of what all need; every worker learns every share, then
    // scores its range computing nothing.
    std::vector<std::vector<double>> shares(3);
    // The triples are dealt out in turn: numbers 0, 3, 6 go to share 0, and number 2, the failing
    // one, goes to share 2.
    std::size_t i = 0;
    for (const auto& [k, test, retest] : needed) {
        std::vector<double>& share = shares[i++ % shares.size()];
        share.insert(share.end(), {static_cast<double>(k), test, retest});
    }
    int computeCalls = 0;
    std::vector<std::string> bytes;
    for (const std::vector<double>& share : shares) {
        SharedComputations computer(FailingOn{failing, &computeCalls});
        bytes.push_back(computer.Computed_bytes(share));
    }
    // The shares do not overlap, so each triple is computed once, the failing one included; its
    // failure does not stop Computed_bytes.
    EXPECT_EQ(computeCalls, static_cast<int>(needed.size()));
    // Alone, a row stops at its failing measure: the survey, which fails none, may list more.
    EXPECT_LE(aloneCalls, static_cast<int>(needed.size()));

    // The header scored alone starts the joined text. Its length goes to each range's run as the
    // skip, since every range's input begins with that same header.
    std::string joined = Output_of(header, {}, Never);
    const std::uint64_t skip = joined.size();
    std::vector<ListedRejection> listed;
    for (const RecordRange& r : split.Ranges) {
        SharedComputations worker(Never);
        for (const std::string& share : bytes) worker.Learn(share);
        std::vector<ListedRejection> part;
        joined +=
            Output_of(input(r), {OutputFormat::Csv, false, r.Line, skip}, worker.Computer(), &part);
        listed.insert(listed.end(), part.begin(), part.end());
    }
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(listed, aloneListed);
    // Without this check the outputs could agree merely because no row ever met the failing
    // triple.
    const auto failed = std::find_if(listed.begin(), listed.end(), [](const auto& row) {
        return row.Message.find("no limit found") != std::string::npos;
    });
    EXPECT_NE(failed, listed.end());
}

TEST(SharedComputations, ASurveyListsWhatARunComputesAndComputesNothing) {
    const std::string text = Range_rows(20);
    std::set<Triple> asked;
    // Records what a real run asks for while still answering it, so that the run goes on through
    // all its rows.
    const MeasureComputer noting = [&asked](int k, double test, double retest) {
        asked.insert({k, test, retest});
        return Measure_computer_with_scratch()(k, test, retest);
    };
    Output_of(text, {}, noting);
    EXPECT_EQ(Triples_of(Survey_computations(text, 0)), asked);
    EXPECT_TRUE(Survey_computations("id,notes\n", 0).empty());
}

TEST(SharedComputations, KnownTriplesAreComputedOnceAndLearntExactly) {
    int calls = 0;
    SharedComputations first(FailingOn{{9, 0, 0}, &calls});
    // Three triples, the first and last alike, so two computations; asking for the same list again
    // adds none.
    const std::vector<double> list = {1, 3, 4, 2, 0.5, 7, 1, 3, 4};
    const std::string bytes = first.Computed_bytes(list);
    EXPECT_EQ(calls, 2);
    first.Computed_bytes(list);
    EXPECT_EQ(calls, 2);

    SharedComputations second(Never);
    second.Learn(bytes);
    const TChangeResult learnt = second.Result(2, 0.5, 7);
    const TChangeResult computed = first.Result(2, 0.5, 7);
    // Compared byte by byte, which is stricter than ==: 0.0 and -0.0 would differ here.
    EXPECT_EQ(std::memcmp(&learnt, &computed, sizeof learnt), 0);
    // Not learnt: computed, and Never's failure kept as a computation's.
    EXPECT_THROW(second.Result(3, 1, 1), std::runtime_error);
}

TEST(SharedComputations, BytesCutShortAreRefused) {
    int calls = 0;
    SharedComputations computer(FailingOn{{1, 2, 2}, &calls});
    // The first triple fails and the second does not, so the bytes carry both a failure and a
    // result.
    const std::string bytes = computer.Computed_bytes(std::vector<double>{1, 2, 2, 1, 3, 3});
    for (const std::size_t cut :
         {std::size_t{1}, std::size_t{8}, bytes.size() / 2, bytes.size() - 1}) {
        SharedComputations learner(Never);
        EXPECT_THROW(learner.Learn(std::string_view(bytes).substr(0, cut)), std::runtime_error)
            << cut;
    }
}

}  // namespace
}  // namespace norav::tests
