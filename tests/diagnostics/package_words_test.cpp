#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostic_words.hpp"
#include "support/wordings_table.hpp"

namespace norav::tests {
namespace {

// Every remedy of the table in the words of R, Python (for a file and for a data frame) and the
// page, the rows that no file of those front ends can provoke among them.
TEST(PackageWords, EachFrontEndSaysEachRemedyAsTheTableHasIt) {
    const std::vector<Wording> rows = Read_wordings(NORAV_WORDINGS);
    ASSERT_FALSE(rows.empty());
    for (const Wording& row : rows) {
        const Remedy remedy = Remedy_of(row);
        const std::string name = row.at("remedy") + " " + row.at("value");
        EXPECT_EQ(Remedy_words(remedy, FrontEnd::R), row.at("r")) << name;
        EXPECT_EQ(Remedy_words(remedy, FrontEnd::Python), row.at("python")) << name;
        // A data frame is read already: where a file's words name how to read it, its own.
        const auto frame = [&row](const std::string& key) {
            return row.contains(key + "_frame") ? row.at(key + "_frame") : row.at(key);
        };
        EXPECT_EQ(Remedy_words(remedy, FrontEnd::R, PackageInput::Frame), frame("r")) << name;
        EXPECT_EQ(Remedy_words(remedy, FrontEnd::Python, PackageInput::Frame), frame("python"))
            << name;
        EXPECT_EQ(Remedy_words(remedy, FrontEnd::Page), row.at("page")) << name;
    }
    for (const FrontEnd frontEnd : {FrontEnd::R, FrontEnd::Python, FrontEnd::Page}) {
        EXPECT_EQ(Remedy_words({}, frontEnd), "");
    }
}

}  // namespace
}  // namespace norav::tests
