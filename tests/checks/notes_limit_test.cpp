#include "checks/notes_limit.hpp"

#include <gtest/gtest.h>

#include <string>

namespace norav::tests {
namespace {

struct LimitCase {
    const char* what;
    std::string notes;
    std::size_t length;  // as the limit counts it
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.what; }

class NotesLimitLength : public ::testing::TestWithParam<LimitCase> {};

TEST_P(NotesLimitLength, CountsAsTheNotesBox) {
    const LimitCase& c = GetParam();
    EXPECT_EQ(Notes_limit_length(c.notes), c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotesLimitLength,
    ::testing::Values(LimitCase{"empty", "", 0}, LimitCase{"plain", "Case 17", 7},
                      // Every kind of line break counts two; CR LF is one break.
                      LimitCase{"breaks", "a\nb\r\nc\rd", 10},
                      LimitCase{"separators", "a\u2028b\u2029c", 7},
                      // One character however many bytes; beyond U+FFFF two, as in UTF-16.
                      LimitCase{"accents", "\u00e9t\u00e9", 3}, LimitCase{"euro", "\u20ac5", 2},
                      LimitCase{"beyond the plane", "\U0001F600!", 3},
                      // Bytes that are no character count one each.
                      LimitCase{"stray continuation", "a\x80z", 3},
                      LimitCase{"truncated sequence", "a\xE2\x82", 3},
                      LimitCase{"overlong slash", "\xC0\xAF", 2},
                      LimitCase{"encoded surrogate", "\xED\xA0\x80", 3}));

struct CutCase {
    const char* what;
    std::string notes;
    std::size_t room;
    std::size_t kept;  // bytes
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.what; }

class NotesCutPoint : public ::testing::TestWithParam<CutCase> {};

TEST_P(NotesCutPoint, KeepsTheLongestStartThatFits) {
    const CutCase& c = GetParam();
    const std::size_t kept = Notes_cut_point(c.notes, c.room);
    EXPECT_EQ(kept, c.kept);
    EXPECT_LE(Notes_limit_length(c.notes.substr(0, kept)), c.room);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotesCutPoint,
    ::testing::Values(
        CutCase{"fits exactly", std::string(250, 'x'), 250, 250},
        CutCase{"one over", std::string(251, 'x'), 250, 250}, CutCase{"no room", "abc", 0, 0},
        CutCase{"empty", "", 250, 0},
        // A line break that needs two where one is left is dropped with all after it.
        CutCase{"break at the end", std::string(249, 'b') + "\nc", 250, 249},
        CutCase{"break fits", std::string(248, 'b') + "\nc", 250, 249},
        CutCase{"CR LF whole", std::string(248, 'b') + "\r\nc", 250, 250},
        CutCase{"CR LF dropped whole", std::string(249, 'b') + "\r\nc", 250, 249},
        // Characters are never split.
        CutCase{"two-byte character", std::string(249, 'a') + "\u00e9\u00e9", 250, 251},
        CutCase{"wide character dropped whole", std::string(249, 'a') + "\U0001F600", 250, 249},
        CutCase{"wide character fits", std::string(248, 'a') + "\U0001F600z", 250, 252}));

TEST(NotesCutPoint, AMillionBytesAreCutAtTheLimit) {
    const std::string notes(1000000, 'w');
    EXPECT_EQ(Notes_cut_point(notes, NotesMaxLength), 250u);
    EXPECT_EQ(NotesMaxLength, 250);
}

}  // namespace
}  // namespace norav::tests
