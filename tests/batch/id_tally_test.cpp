#include "batch/id_tally.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norav::tests {
namespace {

// Enough ids for the table to grow many times, long ones among them, each repeat counted once
// and named in the order its second row came.
TEST(IdTally, RepeatsAreCountedOnceAndNamedInTheOrderTheyCame) {
    IdTally tally;
    const std::string longId(300, 'x');
    for (int i = 0; i < 20000; ++i) tally.Add("P" + std::to_string(i));
    tally.Add(longId);
    for (const std::string& id :
         std::vector<std::string>{"P19999", "P7", "P19999", "", " \t", longId + "y", longId, "P7",
                                  "P1", "P2", "P3", "P4"}) {
        tally.Add(id);
    }
    EXPECT_EQ(tally.Repeated(), 7U);
    EXPECT_EQ(tally.Empty(), 2U);
    EXPECT_EQ(tally.First_repeated(),
              (std::vector<std::string>{"P19999", "P7", longId, "P1", "P2"}));
    EXPECT_EQ(Id_tally_text(tally), "; 7 ids on more than one row (P19999, P7, " +
                                        longId.substr(0, 40) +
                                        ", P1, P2, ...); 2 scored rows without an id");

    IdTally unique;
    unique.Add("a");
    unique.Add("A");  // ids are compared as they are
    EXPECT_EQ(unique.Repeated(), 0U);
    EXPECT_EQ(Id_tally_text(unique), "");
}

}  // namespace
}  // namespace norav::tests
