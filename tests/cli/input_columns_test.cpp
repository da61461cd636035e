#include "cli/input_columns.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norav::tests {
namespace {

TEST(InputColumns, AnyOrderAndAbsentColumnsReadEmpty) {
    const InputColumns columns(
        {"story_immediate_retest", "notes", "id", "story_immediate_test", "speed_info_retest"});
    EXPECT_EQ(columns.Count(), 5u);
    const std::vector<std::string> row = {"35", "n", "P1", "30", "7"};
    EXPECT_EQ(columns.Id(row), "P1");
    EXPECT_EQ(columns.Notes(row), "n");
    const ComputeEntries entries = columns.Entries(row);
    EXPECT_EQ(entries.TestTexts[3], "30");
    EXPECT_EQ(entries.RetestTexts[3], "35");
    EXPECT_EQ(entries.RetestTexts[7], "7");
    for (const int k : {1, 2, 4, 5, 6, 7}) EXPECT_EQ(entries.TestTexts[k], "");
    for (const int k : {1, 2, 4, 5, 6}) EXPECT_EQ(entries.RetestTexts[k], "");

    const InputColumns none({"figure_delayed_test"});
    EXPECT_EQ(none.Id({"3"}), "");
    EXPECT_EQ(none.Notes({"3"}), "");
}

TEST(InputColumns, EveryAllowedNameIsAccepted) {
    const std::vector<std::string> names = Allowed_column_names();
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[2], "figure_immediate_test");
    EXPECT_EQ(names[15], "speed_info_retest");
    EXPECT_NO_THROW(InputColumns{names});
}

TEST(InputColumns, UnknownOrRepeatedNamesAreNamed) {
    const struct {
        std::vector<std::string> Header;
        std::string Message;
    } cases[] = {
        {{"id", "age"}, "unknown column \"age\""},
        {{"id", "Figure_immediate_test"}, "unknown column \"Figure_immediate_test\""},
        {{"id", " notes"}, "unknown column \" notes\""},
        {{"id", ""}, "unknown column \"\""},
        {{"figure_immediate"}, "unknown column \"figure_immediate\""},
        {{"notes", "id", "notes"}, "repeated column \"notes\""},
        {{"list_learning_retest", "list_learning_retest"},
         "repeated column \"list_learning_retest\""},
    };
    for (const auto& c : cases) {
        try {
            InputColumns columns(c.Header);
            ADD_FAILURE() << "accepted " << c.Message;
        } catch (const HeaderError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

}  // namespace
}  // namespace norav::tests
