/*
 * Turns a table with a row per visit into one with a row per scored retest, holding test and
 * retest scores side by side. Pair_visits reads the header, has Visit_columns sort out its
 * columns, holds the rows that are not blank in memory, and lets Pairing join each retest row with
 * the test row of the same id. The result leaves as a new record source in input order, with a
 * rejected record in place of a row that cannot be joined. A fault in the header or in the named
 * visits refuses the whole table, while a fault in a row only rejects records.
 */
#include "batch/visit_pairing.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "batch/held_records.hpp"
#include "batch/input_columns.hpp"
#include "scoring/measure_catalogue.hpp"
#include "tables/text_lines.hpp"

namespace norav {

namespace {

std::string Quoted(std::string_view text) {
    // The limit of 60 bytes applies before line breaks are escaped, so the quoted text can come
    // out longer. The dots appear from 61 bytes on.
    return "\"" + Escape_line_breaks(Utf8_prefix(text, 60)) + (text.size() > 60 ? "...\"" : "\"");
}

Diagnostic Refusal(std::string text) {
    Diagnostic diagnostic;
    diagnostic.Kind = DiagnosticKind::VisitPairing;
    diagnostic.Text = std::move(text);
    return diagnostic;
}

std::string Measure_keys_text() {
    std::string keys;
    for (int k = 1; k <= MeasureCount; ++k) {
        // Three keys a, b and c would read "a, b or c".
        if (k > 1) keys += k == MeasureCount ? " or " : ", ";
        keys += Measure_key(k);
    }
    return keys;
}

// Where the columns of a table with a row per visit stand.
struct VisitColumns {
    std::size_t Id = 0;
    std::size_t Visit = 0;
    // Indexed by measure number from 1. Empty for a measure that the table lacks, whose two cells
    // are then empty in each pair.
    PerMeasure<std::optional<std::size_t>> Measure{};
    std::vector<std::size_t> Kept;  // every other column, in input order
};

// Gives the first of several equal keys. A second column named like the id or visit column is then
// treated as any other column.
std::optional<std::size_t> Find(const std::vector<std::string>& keys, const std::string& key) {
    const auto at = std::find(keys.begin(), keys.end(), key);
    if (at == keys.end()) return std::nullopt;
    return static_cast<std::size_t>(at - keys.begin());
}

// Takes each column as a measure, as a reason to refuse the table, or as one to keep. The id and
// visit columns go through the same loop and land in Kept unless they bear a measure's name, so
// the output still shows them.
std::variant<VisitColumns, Diagnostic> Visit_columns(const std::vector<std::string>& header,
                                                     const BatchOptions& options) {
    std::vector<std::string> keys;
    keys.reserve(header.size());
    for (const std::string& name : header) keys.push_back(Column_key(name));
    const std::string& idName =
        options.Columns.IdColumn.empty() ? std::string("id") : options.Columns.IdColumn;
    const auto id = Find(keys, Column_key(idName));
    if (!id) {
        return Refusal("the id column " + Quoted(idName) +
                       " is not in the header: a person's visits are paired by their id");
    }
    const auto visit = Find(keys, Column_key(options.VisitColumn));
    if (!visit)
        return Refusal("the visit column " + Quoted(options.VisitColumn) + " is not in the header");
    if (*visit == *id) return Refusal("the visit column is the id column " + Quoted(idName));
    if (keys[*visit] == "notes") return Refusal("the visit column is the notes column");
    VisitColumns columns;
    columns.Id = *id;
    columns.Visit = *visit;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        bool isMeasure = false;
        for (int k = 1; k <= MeasureCount; ++k) {
            const std::string measure(Measure_key(k));
            if (keys[i] == measure + "_test" || keys[i] == measure + "_retest") {
                return Refusal("column " + Quoted(header[i]) +
                               " names a test or retest score, but in a table with a row per "
                               "visit a measure's column is named by the measure alone (" +
                               measure + "): the visit tells test from retest");
            }
            if (keys[i] != measure) continue;
            // There is one place per measure, so a second column would replace the first and its
            // scores would be lost without a word.
            if (columns.Measure[k]) {
                return Refusal("repeated column: " + Quoted(header[*columns.Measure[k]]) + " and " +
                               Quoted(header[i]) + " both name " + measure);
            }
            columns.Measure[k] = i;
            isMeasure = true;
        }
        if (isMeasure) continue;
        // A misspelt measure must not pass as data to carry: its scores would go missing.
        const bool carried =
            std::any_of(options.Columns.Carry.begin(), options.Columns.Carry.end(),
                        [&](const std::string& name) { return Column_key(name) == keys[i]; });
        // The id and visit columns, and those that the options say to carry, are let through
        // however close their names come to a measure's.
        for (int k = 1; k <= MeasureCount && !carried && i != *id && i != *visit; ++k) {
            if (Edit_distance(keys[i], Measure_key(k)) <= NearMissEdits) {
                Diagnostic refused = Refusal("unknown measure column " + Quoted(header[i]) +
                                             " in the header (the closest measure is " +
                                             std::string(Measure_key(k)) + ")");
                refused.Kind = DiagnosticKind::NearMissColumn;
                refused.Suggested = {RemedyKind::KeepColumn, header[i]};
                return refused;
            }
        }
        columns.Kept.push_back(i);
    }
    if (std::none_of(columns.Measure.begin(), columns.Measure.end(),
                     [](const auto& at) { return at.has_value(); })) {
        return Refusal(
            "no measure column in the header: in a table with a row per visit a "
            "measure's column is named by the measure alone, one of " +
            Measure_keys_text());
    }
    return columns;
}

std::string Cell(const CsvRecord& record, std::size_t column) {
    // A short row gives an empty cell here, which lets Pair look at a row's id and visit before
    // Record_fault has checked its length.
    return column < record.Fields.size() ? std::string(Trimmed_blanks(record.Fields[column]))
                                         : std::string();
}

// The visits a message lists as those the column holds.
std::string Visits_held(const std::set<std::string>& visits) {
    constexpr std::size_t Named = 6;
    std::string text;
    std::size_t shown = 0;
    for (const std::string& visit : visits) {
        // With eight visits, the first six in the set's sorted order are named and the seventh
        // turn adds ", ..." and stops.
        if (shown == Named) {
            text += ", ...";
            break;
        }
        if (shown++ > 0) text += ", ";
        text += Quoted(visit);
    }
    return text.empty() ? std::string("none") : text;
}

std::string Lines_text(const std::vector<const CsvRecord*>& rows) {
    std::string text = "lines ";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) text += i + 1 == rows.size() ? " and " : ", ";
        text += std::to_string(rows[i]->Line);
    }
    return text;
}

// Why a record cannot be read as the header's row, empty when it can.
std::string Record_fault(const CsvRecord& record, std::size_t columns,
                         const std::string& errorPrefix) {
    // The reader's own error is told before a wrong field count. A record without a fault has
    // exactly as many fields as the header, and Kept and Paired rely on that when they index
    // Fields unchecked.
    if (!record.Error.empty()) return errorPrefix + record.Error;
    if (record.Fields.size() != columns) {
        return "the row has " + std::to_string(record.Fields.size()) +
               " fields but the header has " + std::to_string(columns);
    }
    return {};
}

// Joins the rows of one table. Header, Paired and Rejected must build the same layout, or scores
// would land under the wrong names: the kept columns, then test and retest for each measure in
// number order. With 3 kept columns, measure 2 has its test at index 5 and its retest at 6. The
// header and the options are held by reference, so both must outlive the object.
class Pairing {
  public:
    Pairing(const std::vector<std::string>& header, VisitColumns columns,
            const BatchOptions& options, std::string errorPrefix)
        : header_(header),
          columns_(std::move(columns)),
          options_(options),
          errorPrefix_(std::move(errorPrefix)) {}

    // The header the scorer reads: the kept columns, then each measure's test and retest.
    CsvRecord Header() const {
        CsvRecord record;
        for (const std::size_t i : columns_.Kept) record.Fields.push_back(header_[i]);
        for (int k = 1; k <= MeasureCount; ++k) {
            record.Fields.push_back(std::string(Measure_key(k)) + "_test");
            record.Fields.push_back(std::string(Measure_key(k)) + "_retest");
        }
        return record;
    }

    // Goes over the rows twice. The first pass files them by id and visit, the second builds the
    // records in input order, so a test row may stand below the retest rows that need it. On
    // success the header comes first in the result and told is filled in; on a refusal told is
    // left alone.
    std::variant<std::vector<CsvRecord>, Diagnostic> Pair(std::vector<CsvRecord> rows,
                                                          Diagnostic& told) const {
        std::set<std::string> visits;
        // The pointers lead into rows, which must not be resized or reordered while this map is in
        // use.
        std::map<std::string, std::map<std::string, std::vector<const CsvRecord*>>> byId;
        for (const CsvRecord& row : rows) {
            const std::string visit = Cell(row, columns_.Visit);
            visits.insert(visit);
            const std::string id = Cell(row, columns_.Id);
            // A row with a fault is filed too when its id and visit can be read. It then counts as
            // a duplicate, and a damaged test row is told as unreadable rather than as missing.
            if (!id.empty() && !visit.empty()) byId[id][visit].push_back(&row);
        }
        // An empty cell names no visit; left in, it would be listed in the messages as one of the
        // column's visits.
        visits.erase(std::string());
        const std::string column = Quoted(header_[columns_.Visit]);
        if (!visits.contains(options_.TestVisit)) {
            return Refusal("the test visit " + Quoted(options_.TestVisit) + " is in no row of " +
                           column + " (its visits: " + Visits_held(visits) + ")");
        }
        for (const std::string& retest : options_.RetestVisits) {
            if (!visits.contains(retest)) {
                return Refusal("the retest visit " + Quoted(retest) + " is in no row of " + column +
                               " (its visits: " + Visits_held(visits) + ")");
            }
        }

        std::vector<CsvRecord> paired;
        paired.push_back(Header());
        std::uint64_t scored = 0;
        std::uint64_t unpaired = 0;
        for (const CsvRecord& row : rows) {
            const std::string id = Cell(row, columns_.Id);
            const std::string visit = Cell(row, columns_.Visit);
            const std::string fault = Record_fault(row, header_.size(), errorPrefix_);
            // Checked before the visit is looked at, so a faulty row of the test visit gets a
            // rejected record of its own, besides those of the retest rows that need it.
            if (!fault.empty() || id.empty() || visit.empty()) {
                // A row that cannot be placed is shown, whichever visit it may be.
                std::string why = !fault.empty() ? fault
                                  : id.empty() ? "no id in column " + Quoted(header_[columns_.Id]) +
                                                     ": a visit's row is paired by its id"
                                               : "no visit in column " + column;
                paired.push_back(Rejected(row, std::move(why)));
                ++unpaired;
                continue;
            }
            // A sound test row gives no record by itself, so a person with only a test row does
            // not appear in the result.
            if (visit == options_.TestVisit || !Scored_visit(visit)) continue;
            // Neither lookup can throw: rows with an empty id or visit have been dealt with above,
            // and the first pass filed the others.
            const auto& person = byId.at(id);
            const auto& these = person.at(visit);
            const auto test = person.find(options_.TestVisit);
            std::string why;
            // Each of the repeated rows comes here on its own turn, so all of them are rejected
            // and none is preferred for standing first.
            if (these.size() > 1) {
                why = "the id has " + std::to_string(these.size()) + " rows of visit " +
                      Quoted(visit) + " (" + Lines_text(these) +
                      "): which one to score is not guessed";
            } else if (test == person.end()) {
                why = "the id has no row of the test visit " + Quoted(options_.TestVisit);
            } else if (test->second.size() > 1) {
                why = "the id has " + std::to_string(test->second.size()) +
                      " rows of the test visit " + Quoted(options_.TestVisit) + " (" +
                      Lines_text(test->second) + "): which one to score against is not guessed";
            } else if (const std::string testFault =
                           Record_fault(*test->second.front(), header_.size(), errorPrefix_);
                       !testFault.empty()) {
                why = "the row of the test visit " + Quoted(options_.TestVisit) + " (line " +
                      std::to_string(test->second.front()->Line) + ") cannot be read: " + testFault;
            }
            if (!why.empty()) {
                paired.push_back(Rejected(row, std::move(why)));
                ++unpaired;
                continue;
            }
            // One test row can serve several pairs. With test visit "1" and rows for visits "1",
            // "2" and "3", a person gets two records, "2" against "1" and "3" against "1".
            paired.push_back(Paired(*test->second.front(), row));
            ++scored;
        }
        // Each record after the header was counted once, as scored or as unpaired, so the two
        // numbers add up to the records handed to the scorer.
        told.Kind = DiagnosticKind::VisitsPaired;
        told.Column = header_[columns_.Visit];
        told.Text = "rows paired by id with the test visit " + Quoted(options_.TestVisit) + " in " +
                    column + ": " + std::to_string(scored) + (scored == 1 ? " row" : " rows") +
                    " to score, " + std::to_string(unpaired) + " that cannot be paired";
        return paired;
    }

  private:
    bool Scored_visit(const std::string& visit) const {
        const auto& named = options_.RetestVisits;
        // With no retest visits named, each visit counts as one. The test visit would pass as
        // well, which is why Pair sets it aside first.
        return named.empty() || std::find(named.begin(), named.end(), visit) != named.end();
    }

    // The retest row's kept cells, with its formatted cells renumbered to where they now stand.
    CsvRecord Kept(const CsvRecord& row) const {
        CsvRecord record;
        // A pair goes by the lines of its retest row; the test row's line is not kept in it.
        record.Line = row.Line;
        record.LastLine = row.LastLine;
        record.Fields.reserve(columns_.Kept.size() + 2 * MeasureCount);
        for (const std::size_t i : columns_.Kept) record.Fields.push_back(row.Fields[i]);
        for (FormattedCell cell : row.Formatted) {
            // With input columns 0, 2 and 5 kept, a formatted cell of column 5 moves to column 2.
            // One in a measure's column is skipped here and added by Paired.
            const auto at = std::find(columns_.Kept.begin(), columns_.Kept.end(), cell.Column);
            if (at == columns_.Kept.end()) continue;
            cell.Column = static_cast<std::size_t>(at - columns_.Kept.begin());
            record.Formatted.push_back(std::move(cell));
        }
        return record;
    }

    CsvRecord Rejected(const CsvRecord& row, std::string why) const {
        CsvRecord record;
        record.Line = row.Line;
        record.LastLine = row.LastLine;
        // Its cells as far as they go, so that the output still shows its id and visit.
        for (const std::size_t i : columns_.Kept) {
            record.Fields.push_back(i < row.Fields.size() ? row.Fields[i] : std::string());
        }
        // Fills up with empty score cells to the width of Header, so that a rejected record has as
        // many fields as a paired one.
        record.Fields.resize(columns_.Kept.size() + 2 * MeasureCount);
        record.Error = std::move(why);
        return record;
    }

    CsvRecord Paired(const CsvRecord& test, const CsvRecord& retest) const {
        CsvRecord record = Kept(retest);
        for (int k = 1; k <= MeasureCount; ++k) {
            const auto& at = columns_.Measure[k];
            // Taken before the two cells are added, so it is the index of the test cell, and the
            // retest cell follows at one more.
            const std::size_t testColumn = record.Fields.size();
            record.Fields.push_back(at ? test.Fields[*at] : std::string());
            record.Fields.push_back(at ? retest.Fields[*at] : std::string());
            if (!at) continue;
            // Each row's formatted cells still carry input column numbers. Those in this measure's
            // column move to the new test or retest column, according to the row they come from.
            for (const CsvRecord* from : {&test, &retest}) {
                for (FormattedCell cell : from->Formatted) {
                    if (cell.Column != *at) continue;
                    cell.Column = testColumn + (from == &retest ? 1 : 0);
                    record.Formatted.push_back(std::move(cell));
                }
            }
        }
        // Puts the kept cells and the measures' cells in one column order, whatever the order of
        // the rows' own lists.
        std::sort(
            record.Formatted.begin(), record.Formatted.end(),
            [](const FormattedCell& a, const FormattedCell& b) { return a.Column < b.Column; });
        return record;
    }

    const std::vector<std::string>& header_;
    const VisitColumns columns_;
    const BatchOptions& options_;
    const std::string errorPrefix_;
};

}  // namespace

std::variant<PairedVisits, Diagnostic> Pair_visits(RecordSource& source,
                                                   const BatchOptions& options) {
    // The byte count and the other properties are asked of the source when this is called, not
    // here. On the main path that is after the last record has been read, so the count covers the
    // whole reading.
    const auto held = [&](std::vector<CsvRecord> records) {
        return std::make_unique<HeldRecords>(std::move(records), source.Bytes_read(),
                                             source.Delimiter(), source.Sheet_of_cells());
    };
    if (options.Skip > 0) source.Skip(options.Skip);
    CsvRecord header;
    // A source with no record at all gives an empty result, not a refusal.
    if (!source.Next(header)) return PairedVisits{held({}), {}};
    // A header that cannot be read is the scorer's to tell, as it tells it of every table.
    if (!header.Error.empty() || header.Blank) {
        std::vector<CsvRecord> records;
        records.push_back(std::move(header));
        return PairedVisits{held(std::move(records)), {}};
    }
    if (options.TestVisit.empty()) return Refusal("rows paired by visit need the test visit");
    // Pair passes over the rows of the test visit, so a retest visit of the same name would yield
    // no scores and no message.
    if (std::find(options.RetestVisits.begin(), options.RetestVisits.end(), options.TestVisit) !=
        options.RetestVisits.end()) {
        return Refusal("the test visit " + Quoted(options.TestVisit) +
                       " is named as a retest visit too");
    }
    auto columns = Visit_columns(header.Fields, options);
    if (auto* refused = std::get_if<Diagnostic>(&columns)) return std::move(*refused);
    std::vector<CsvRecord> rows;
    for (CsvRecord record; source.Next(record);) {
        if (!record.Blank) rows.push_back(std::move(record));
        // The record was moved from, or still holds a blank row's contents; either way the next
        // reading starts from a fresh one.
        record = CsvRecord();
    }
    // The pairing refers to header.Fields, so the header must not be moved away or changed from
    // here on.
    const Pairing pairing(header.Fields, std::move(std::get<VisitColumns>(columns)), options,
                          source.Error_prefix());
    Diagnostic told;
    auto paired = pairing.Pair(std::move(rows), told);
    if (auto* refused = std::get_if<Diagnostic>(&paired)) return std::move(*refused);
    auto& records = std::get<std::vector<CsvRecord>>(paired);
    // Header builds its record without a line number, so the first record gets that of the header
    // it replaces.
    records.front().Line = header.Line;
    return PairedVisits{held(std::move(records)), std::move(told)};
}

}  // namespace norav
