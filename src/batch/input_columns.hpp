#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/diagnostic.hpp"
#include "batch/entered_scores.hpp"
#include "batch/score_cell.hpp"
#include "checks/collect_scores.hpp"
#include "scoring/measure_catalogue.hpp"

namespace norav {

// A header that cannot be used: a score column repeated, a name that looks like a score column
// but is none, no score column at all, or a column asked for by name that is not there.
// The message says what is wrong; a remedy, when there is one, comes apart as data.
class HeaderError : public std::runtime_error {
  public:
    explicit HeaderError(const std::string& message, Remedy remedy = {})
        : std::runtime_error(message), remedy_(std::move(remedy)) {}
    const Remedy& Suggested() const { return remedy_; }

  private:
    Remedy remedy_;
};

// A header that names no score column at all: no table of scores, rather than one misread.
class NoScoreColumnError : public HeaderError {
  public:
    using HeaderError::HeaderError;
};

// Columns the header is read with by name, matched as the scorer's own names are.
struct HeaderRules {
    std::string IdColumn;            // the column holding the ids; empty: the one named id
    std::vector<std::string> Carry;  // columns carried as data whatever their names
    // The front end's words for the remedies of a refused score cell, said in the row's message;
    // empty: not said.
    RemedyWording Words;
    // A header without any score column is read all the same, for the caller to say why: its
    // rows may show that it is a title line above the column names.
    bool AllowNoScoreColumn = false;
};

// The score texts of a row, the first cell the batch refuses (its text left empty) with what would
// have it read, and the cells as the output echoes them.
struct RowEntries {
    ComputeEntries Scores;
    std::optional<FieldFailure> Refused;
    Remedy RefusedRemedy;
    EnteredScores Entered;
};

// Where each input column stands, from the header row. The scorer's names are id, notes, and
// K_test and K_retest for every measure key K, in any order and each at most once, matched as
// Column_key reads them: without regard to ASCII case, surrounding blanks and how the words are
// joined (story.immediate.test, Story Immediate Test, StoryImmediateTest). A header holding
// every one of the output's own other columns (status, message, K_t_score, ...) is an earlier
// run's output: those columns (the last of each name) are its results, dropped to be computed
// afresh. Every other column, a lab's own Status among them, is carried: copied to the output
// unchanged. An absent scorer column reads as an empty cell in every row.
class InputColumns {
  public:
    static constexpr int Absent = -1;

    // Throws HeaderError when two columns name one scorer column, when a column looks like a
    // score column but is none (a misspelt score column must not pass as data to carry): its
    // name ends in _test or _retest, is within two edits of a score column, or is a score
    // column's name with a copy's number added (story_immediate_test.1); when no column is a
    // score column; and when a column that headerRules name is not in the header.
    explicit InputColumns(const std::vector<std::string>& header, CellRules rules = {},
                          const HeaderRules& headerRules = {});

    std::size_t Count() const { return count_; }

    // The cell of a column in a row, empty when the column is absent.
    std::string_view Id(const std::vector<std::string>& row) const { return Cell(row, id_); }
    std::string_view Notes(const std::vector<std::string>& row) const { return Cell(row, notes_); }
    int Notes_column() const { return notes_; }  // Absent when there is none
    int Id_column() const { return id_; }        // Absent when there is none

    // The fourteen score texts of a row as the worksheet fields would hold them, each cell read
    // by Read_score_cell (a missing score empty), and the first cell that it refuses, in the
    // order the worksheet checks its fields.
    RowEntries Entries(const std::vector<std::string>& row) const;

    // The carried columns, in input order: their positions and their header texts as written.
    const std::vector<int>& Carried() const { return carried_; }
    const std::string& Header_text(int column) const {
        return header_[static_cast<std::size_t>(column)];
    }

    // The columns holding an earlier run's results, in input order: neither read nor carried.
    const std::vector<int>& Earlier_results() const { return earlier_; }

    // For a row of an earlier run's output that run rejected, its message; nothing otherwise.
    // A rejected row shows its score cells, so this matters for a row rejected for what it is
    // (a record of the wrong length), which has none to be rejected by again.
    std::optional<std::string_view> Earlier_rejection(const std::vector<std::string>& row) const;

    // Whether the header names any measure's test or retest column.
    bool Has_score_columns() const;

    // The measure (1-based) and whether it is the retest of the score column at a position;
    // nullopt for a column that holds no score.
    std::optional<std::pair<int, bool>> Score_at(std::size_t column) const;

    // The header name of a measure's test or retest column (blanks trimmed), for messages.
    std::string Score_column_name(int k, bool retest) const;

  private:
    static std::string_view Cell(const std::vector<std::string>& row, int column);
    void Read_score(int k, bool retest, std::string_view cell, RowEntries& entries) const;

    std::vector<std::string> header_;
    std::size_t count_ = 0;
    int id_ = Absent;
    int notes_ = Absent;
    PerMeasure<int> test_{};
    PerMeasure<int> retest_{};
    std::vector<int> carried_;
    std::vector<int> earlier_;
    int earlierStatus_ = Absent;
    int earlierMessage_ = Absent;
    CellRules rules_;
    RemedyWording words_;
};

// Whether a row read as a header names a score column of the scorer (a measure's _test or
// _retest), or holds what the scorer would refuse as one (a misspelt or repeated score column),
// so that the scorer, not a guess at where the header is, tells what is wrong with it.
bool Holds_score_columns(const std::vector<std::string>& header);

// Why a header without any score column is refused, naming what score columns are called.
std::string No_score_column_message();

// The names the header may hold, in catalogue order, for messages and the usage text.
std::vector<std::string> Allowed_column_names();

// A name this close to a score column's is taken for a misspelling of it. The score columns'
// names are 15 characters long or more, so that the columns labs keep beside them (age, site,
// test_date) are far from every one; K_test and K_retest are two edits apart, and the closer
// one is named. A measure's key alone (a table with a row per visit) is held to the same.
inline constexpr std::size_t NearMissEdits = 2;

// How many single-character edits (insertions, deletions, changes) make a into b.
std::size_t Edit_distance(std::string_view a, std::string_view b);

// The score column name closest to name (fewest single-character edits).
std::string Closest_column_name(std::string_view name);

// A column name as the header is matched: blanks around it dropped, the words joined by '_'
// (blanks, '.', '-' and '_' between them, and a capital after a small letter, all start a
// word), in small letters. "Story.Immediate Test" and "storyImmediateTest" both give
// story_immediate_test.
std::string Column_key(std::string_view name);

// The message telling that the input holds an earlier run's results, which this run replaces.
std::string Earlier_results_message(const InputColumns& columns);

}  // namespace norav
