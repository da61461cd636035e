#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "batch/batch_options.hpp"
#include "batch/diagnostic.hpp"
#include "tables/record_source.hpp"

namespace norav {

// A table with a row per visit, made into the rows the scorer takes: each row of a retest visit
// (options.RetestVisits, or every visit but the test visit when none is named) is paired by its id
// with the same person's row of options.TestVisit. A measure's column is named by the measure
// alone (story_immediate, as Column_key reads it): the test row's cell is the test score, the
// retest row's the retest score. The paired row keeps every other cell of the retest row, the
// visit column among them, so that the output joins back to the table by id and visit.
//
// What cannot be paired is not guessed: a retest row whose person has no row of the test visit,
// or two, or two rows of that retest visit, and a row without an id or a visit, is a rejected row
// saying why, in the place of the table's row. Rows of the test visit, and of visits not scored,
// give no row.
struct PairedVisits {
    std::unique_ptr<RecordSource> Rows;  // the header, then the paired rows in input order
    Diagnostic Told;                     // how many rows were paired, as a note
};

// Reads the whole source (after options.Skip lines). The diagnostic says why the table cannot be
// paired at all: a column it needs is not in its header, a visit named that is in no row.
std::variant<PairedVisits, Diagnostic> Pair_visits(RecordSource& source,
                                                   const BatchOptions& options);

}  // namespace norav
