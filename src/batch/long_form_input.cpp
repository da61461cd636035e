/*
 * Turns a table with one line per row and measure back into one record per row, with a test and a
 * retest column for each measure. Is_long_form_header decides whether a header qualifies, and the
 * constructor relies on that answer. It works out which input columns stay and lays out the wide
 * header, whose order Next then uses to place cells by position. Next hands out that header first,
 * then gathers lines into rows, keeping one line read ahead in line_, because a row's end shows
 * only when the following line does not fit.
 */
#include "batch/long_form_input.hpp"

#include <algorithm>

#include "batch/input_columns.hpp"
#include "outcome/output_columns.hpp"
#include "tables/text_lines.hpp"

namespace norav {

namespace {

// Matched against Column_key results, so both must be spelled the way Column_key gives them.
constexpr std::string_view TestName = "test";
constexpr std::string_view RetestName = "retest";

std::vector<std::string> Keys(const std::vector<std::string>& header) {
    std::vector<std::string> keys;
    keys.reserve(header.size());
    for (const std::string& name : header) keys.push_back(Column_key(name));
    return keys;
}

// Counts back from the end: in keys a, b, a the search for a leaves rend() - at at 3, which gives
// index 2.
std::optional<std::size_t> Last(const std::vector<std::string>& keys, std::string_view key) {
    const auto at = std::find(keys.rbegin(), keys.rend(), key);
    if (at == keys.rend()) return std::nullopt;
    return static_cast<std::size_t>(keys.rend() - at) - 1;
}

std::optional<std::size_t> First(const std::vector<std::string>& keys, std::string_view key) {
    const auto at = std::find(keys.begin(), keys.end(), key);
    if (at == keys.end()) return std::nullopt;
    return static_cast<std::size_t>(at - keys.begin());
}

// The long form's columns that no input of it needs to have: the statistics, status and
// message. A header with all of them was written by the scorer.
std::vector<std::string> Long_result_names() {
    std::vector<std::string> names;
    for (const std::string& name : Long_column_names()) {
        if (name != "id" && name != "notes" && name != LongMeasureColumn && name != TestName &&
            name != RetestName) {
            names.push_back(name);
        }
    }
    return names;
}

std::string Id_key(const std::string& idColumn) {
    return idColumn.empty() ? std::string("id") : Column_key(idColumn);
}

// The measure a line's measure cell names, 0 for none.
int Measure_named(std::string_view cell) {
    const std::string key = Column_key(cell);
    for (int k = 1; k <= MeasureCount; ++k) {
        if (key == Measure_key(k)) return k;
    }
    return 0;
}

}  // namespace

bool Is_long_form_header(const std::vector<std::string>& header, const std::string& idColumn) {
    const std::vector<std::string> keys = Keys(header);
    const std::string idKey = Id_key(idColumn);
    for (const std::string_view key :
         {std::string_view(idKey), LongMeasureColumn, TestName, RetestName}) {
        if (!First(keys, key)) return false;
    }
    // The id and notes columns do not count against the long form; any other column the wide form
    // accepts rules it out.
    const std::vector<std::string> wide = Allowed_column_names();
    return std::none_of(keys.begin(), keys.end(), [&](const std::string& key) {
        return key != "id" && key != "notes" &&
               std::find(wide.begin(), wide.end(), key) != wide.end();
    });
}

LongFormSource::LongFormSource(const CsvRecord& header, RecordSource& source,
                               const std::string& idColumn)
    : source_(source), count_(header.Fields.size()), errorPrefix_(source.Error_prefix()) {
    const std::vector<std::string> keys = Keys(header.Fields);
    // Dereferenced unchecked, so the header must have passed Is_long_form_header with the same
    // idColumn.
    id_ = *First(keys, Id_key(idColumn));
    measure_ = *First(keys, LongMeasureColumn);
    test_ = *First(keys, TestName);
    retest_ = *First(keys, RetestName);
    std::vector<bool> dropped(keys.size(), false);
    dropped[measure_] = dropped[test_] = dropped[retest_] = true;
    const std::vector<std::string> results = Long_result_names();
    // All the result names must be there: a table with only some of them keeps those as ordinary
    // columns. The last column of a name is taken as the result, so an earlier one of the same
    // name stays among the kept.
    const bool written = std::all_of(results.begin(), results.end(),
                                     [&](const std::string& name) { return Last(keys, name); });
    if (written) {
        for (const std::string& name : results) dropped[*Last(keys, name)] = true;
        status_ = Last(keys, StatusColumn);
        message_ = Last(keys, MessageColumn);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!dropped[i]) {
            kept_.push_back(i);
            header_.push_back(header.Fields[i]);
        }
    }
    // The wide form's results, so that the row reads as an earlier run's output.
    if (written) {
        const std::vector<std::string> inputs = Allowed_column_names();
        for (const std::string& name : Output_column_names()) {
            if (std::find(inputs.begin(), inputs.end(), name) == inputs.end()) {
                header_.push_back(name);
            }
        }
    }
    // These pairs must stay last in header_, as Next finds them by counting back from its end.
    for (int k = 1; k <= MeasureCount; ++k) {
        header_.push_back(std::string(Measure_key(k)) + "_test");
        header_.push_back(std::string(Measure_key(k)) + "_retest");
    }
    headerLine_ = header.Line;
}

bool LongFormSource::Next_line() {
    CsvRecord record;
    while (source_.Next(record)) {
        if (!record.Blank) {
            line_ = std::move(record);
            return true;
        }
        record = CsvRecord();
    }
    line_.reset();
    return false;
}

// The first reason stands; later faults in the same row leave it as it is.
void LongFormSource::Reject(CsvRecord& row, const std::string& why) const {
    if (row.Error.empty()) row.Error = why;
}

bool LongFormSource::Next(CsvRecord& record) {
    if (!headerGiven_) {
        headerGiven_ = true;
        record = CsvRecord();
        record.Fields = header_;
        record.Line = headerLine_;
        record.LastLine = headerLine_;
        return true;
    }
    if (!line_ && !Next_line()) return false;
    record = CsvRecord();
    record.Line = line_->Line;
    record.Fields.assign(header_.size(), std::string());
    PerMeasure<bool> seen{};
    const std::string id = id_ < line_->Fields.size() ? line_->Fields[id_] : std::string();
    bool first = true;
    do {
        const CsvRecord& line = *line_;
        const std::string where =
            first ? std::string() : "line " + std::to_string(line.Line) + ": ";
        if (!line.Error.empty() || line.Fields.size() != count_) {
            // A line that cannot be read is a row of its own: whose it is cannot be told.
            if (!first) break;
            // kept_ rises, so the copy can stop at the first column the line lacks: with kept_ 0,
            // 1, 4 and three fields, cells 0 and 1 are copied and the rest stay empty.
            for (std::size_t i = 0; i < kept_.size() && kept_[i] < line.Fields.size(); ++i) {
                record.Fields[i] = line.Fields[kept_[i]];
            }
            Reject(record, where + (line.Error.empty()
                                        ? "the line has " + std::to_string(line.Fields.size()) +
                                              " fields but the header has " + std::to_string(count_)
                                        : errorPrefix_ + line.Error));
            record.LastLine = line.LastLine;
            // The break skips the loop's own Next_line, so without this call the same line would
            // come back for ever.
            Next_line();
            break;
        }
        if (!first && line.Fields[id_] != id) break;
        const int k = Measure_named(line.Fields[measure_]);
        // A break here leaves the line in line_ to open the next row. An unknown measure gives 0
        // and is not tracked, so it stays in this row and rejects it below.
        if (k != 0 && seen[k]) break;
        record.LastLine = line.LastLine;
        if (first) {
            for (std::size_t i = 0; i < kept_.size(); ++i) record.Fields[i] = line.Fields[kept_[i]];
            if (status_) {
                // Status and message go into the first two cells after the kept ones, so the
                // result names the constructor adds there must begin with those two, in that
                // order.
                record.Fields[kept_.size()] = line.Fields[*status_];
                record.Fields[kept_.size() + 1] = line.Fields[*message_];
            }
            for (const FormattedCell& cell : line.Formatted) {
                const auto at = std::find(kept_.begin(), kept_.end(), cell.Column);
                // Formatted cells carry input column numbers and have to be renumbered; those of
                // dropped columns are passed over here.
                if (at == kept_.end()) continue;
                FormattedCell moved = cell;
                moved.Column = static_cast<std::size_t>(at - kept_.begin());
                record.Formatted.push_back(std::move(moved));
            }
        } else {
            for (std::size_t i = 0; i < kept_.size(); ++i) {
                if (record.Fields[i] != line.Fields[kept_[i]]) {
                    Reject(record, where + "the row's lines differ in column \"" +
                                       Escape_line_breaks(header_[i]) +
                                       "\", which each of them must hold alike");
                }
            }
        }
        if (k == 0) {
            Reject(record, where + "the measure \"" +
                               Escape_line_breaks(Utf8_prefix(line.Fields[measure_], 40)) +
                               "\" is none of the measures (" + std::string(Measure_key(1)) +
                               ", ...)");
        } else {
            seen[k] = true;
            // With 30 header cells and 10 measures, say, the pairs start at 10, so measure 3 has
            // its test at 14 and its retest at 15.
            const std::size_t at = header_.size() - 2 * MeasureCount + 2 * (k - 1);
            record.Fields[at] = line.Fields[test_];
            record.Fields[at + 1] = line.Fields[retest_];
            for (const FormattedCell& cell : line.Formatted) {
                if (cell.Column != test_ && cell.Column != retest_) continue;
                FormattedCell moved = cell;
                moved.Column = at + (cell.Column == retest_ ? 1 : 0);
                record.Formatted.push_back(std::move(moved));
            }
        }
        first = false;
    } while (Next_line());
    // Measures may come in any order within a row, so the cells moved above need not be in column
    // order yet.
    std::sort(record.Formatted.begin(), record.Formatted.end(),
              [](const FormattedCell& a, const FormattedCell& b) { return a.Column < b.Column; });
    return true;
}

}  // namespace norav
