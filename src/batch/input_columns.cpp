/*
 * Sorts the columns of a header into scores, id, notes, carried data and an earlier run's results,
 * then reads rows by the positions found. Each header name is turned into a key once; the
 * constructor checks the columns asked for by name, then places each column by the first rule that
 * fits, or refuses the header with an exception. The positions do not change after that, so the
 * row methods depend only on them, the cell rules and the row handed in. The edit distance serves
 * to tell a misspelt score column from data.
 */
#include "batch/input_columns.hpp"

#include <algorithm>
#include <numeric>

#include "outcome/output_columns.hpp"
#include "tables/text_lines.hpp"

namespace norav {

namespace {

bool Is_separator(char c) { return c == ' ' || c == '\t' || c == '.' || c == '-' || c == '_'; }
bool Is_small(char c) { return c >= 'a' && c <= 'z'; }
bool Is_capital(char c) { return c >= 'A' && c <= 'Z'; }

// An empty text is no number, though all_of alone would accept it.
bool Is_number(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Holds(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The K_test and K_retest names, in catalogue order.
std::vector<std::string> Score_column_names() {
    // This relies on Allowed_column_names putting exactly two other names ahead of the scores; a
    // third one there would pass for a score column here.
    std::vector<std::string> names = Allowed_column_names();
    names.erase(names.begin(), names.begin() + 2);  // id, notes
    return names;
}

// The output's own columns that no input column is: where a header holds them, it is the output
// of an earlier run.
const std::vector<std::string>& Result_column_names() {
    // Built once, at the first call, and shared from then on. The names are compared with header
    // keys as they stand, so they match only where they are already in the form Column_key gives.
    static const std::vector<std::string> names = [] {
        const std::vector<std::string> inputs = Allowed_column_names();
        std::vector<std::string> results;
        for (std::string& name : Output_column_names()) {
            if (!Holds(inputs, name)) results.push_back(std::move(name));
        }
        return results;
    }();
    return names;
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Which columns hold an earlier run's results: only a header with every one of the output's own
// columns is this program's output (a survey tool's Status, a lab's message column is data).
// There the last column of each such name is the output's own, since carried columns stand
// before them.
std::vector<bool> Earlier_result_columns(const std::vector<std::string>& keys) {
    std::vector<bool> earlier(keys.size(), false);
    for (const std::string& name : Result_column_names()) {
        // The search runs from the back to find the last column of the name. With three keys and a
        // match at index 2, rend - last is 3, and the 1 taken off below gives the index.
        const auto last = std::find(keys.rbegin(), keys.rend(), name);
        // One missing name clears what was marked so far, so that the result is either all of the
        // output's own columns or none.
        if (last == keys.rend()) return std::vector<bool>(keys.size(), false);
        earlier[static_cast<std::size_t>(keys.rend() - last) - 1] = true;
    }
    return earlier;
}

// Why a column whose key is no scorer column's must not be carried as data: it looks like a
// score column. Nothing when it may be carried.
std::string Near_miss(const std::string& key, const std::string& text) {
    const std::vector<std::string> scores = Score_column_names();
    for (const std::string& score : scores) {
        // The min keeps substr from throwing when the key is shorter than the score's name. For
        // the header story_immediate_test.1 the key is story_immediate_test_1 and the rest is _1,
        // which makes it a numbered copy.
        const std::string_view rest =
            std::string_view(key).substr(std::min(key.size(), score.size()));
        if (key.starts_with(score) && rest.starts_with('_') && Is_number(rest.substr(1))) {
            return "column " + Quoted(text) + " looks like a second " + score +
                   " column, numbered as pandas and R number a repeated name (" + score +
                   ".1); keep one of them";
        }
    }
    const std::string unknown = "unknown score column " + Quoted(text) +
                                " in the header (the closest known column is " +
                                Quoted(Closest_column_name(key)) + ")";
    // These endings are refused however far the name is from a known one: reaction_test is many
    // edits away, yet would otherwise be carried as data without a word.
    if (key.ends_with("_test") || key.ends_with("_retest")) return unknown;
    // This must come before the distance check: story_immediate_test_z is two insertions away from
    // story_immediate_test and would be refused there. It must also follow the check for numbered
    // copies, which begin in the same way.
    for (const std::string& score : scores) {
        // A column about a score: its date, a z score of the lab's own.
        if (key.starts_with(score + "_")) return {};
    }
    if (Edit_distance(key, Closest_column_name(key)) <= NearMissEdits) return unknown;
    return {};
}

}  // namespace

// Keeps a single row of the usual distance table: before step i, row[j] is the distance from the
// first i - 1 characters of a to the first j of b. For "ab" and "b" the row goes from 0 1 to 1 1
// to 2 1, so the distance is 1. Characters are compared as bytes, so a letter of several UTF-8
// bytes can count as more than one edit.
std::size_t Edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is saved before it is overwritten, since it is the diagonal neighbour
            // of the next j.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string No_score_column_message() {
    std::string keys;
    for (int k = 1; k <= MeasureCount; ++k) {
        // The last key is joined with "or" and those before it with commas, as in "a, b or c".
        if (k > 1) keys += k == MeasureCount ? " or " : ", ";
        keys += Measure_key(k);
    }
    return "no score column in the header: score columns are named K_test and K_retest, with K "
           "one of " +
           keys + " (as " + Score_column_names().front() + ")";
}

// A separator is only noted when met, and the '_' is written with the next character kept, so a
// run of separators gives one '_' and those at either end give none. A capital starts a word only
// right after a small letter: "ID__No." gives id_no, not i_d_no. Different header names can share
// a key, which is how repeated columns are found.
std::string Column_key(std::string_view name) {
    std::string key;
    bool wordEnded = false;  // a separator since the last character kept
    char previous = '\0';
    for (const char c : Trimmed_blanks(name)) {
        if (Is_separator(c)) {
            wordEnded = true;
        } else {
            if (!key.empty() && (wordEnded || (Is_capital(c) && Is_small(previous)))) key += '_';
            key += Ascii_lower(c);
            wordEnded = false;
        }
        previous = c;
    }
    return key;
}

std::string Earlier_results_message(const InputColumns& columns) {
    constexpr std::size_t Named = 3;
    const std::vector<int>& earlier = columns.Earlier_results();
    std::string text = "the input holds an earlier run's results (";
    // At most three names are shown before the total: five columns read as "a, b, c, ..., 5
    // columns".
    for (std::size_t i = 0; i < std::min(Named, earlier.size()); ++i) {
        text += Join_message_lines(columns.Header_text(earlier[i])) + ", ";
    }
    if (earlier.size() > Named) text += "..., ";
    text += std::to_string(earlier.size()) + (earlier.size() == 1 ? " column" : " columns");
    return text + "); they are replaced by this run's";
}

// Score_column_names takes the first two names off this list, so id and notes must stay in front.
std::vector<std::string> Allowed_column_names() {
    std::vector<std::string> names = {"id", "notes"};
    for (int k = 1; k <= MeasureCount; ++k) {
        names.push_back(std::string(Measure_key(k)) + "_test");
        names.push_back(std::string(Measure_key(k)) + "_retest");
    }
    return names;
}

std::string Closest_column_name(std::string_view name) {
    const std::string wanted = Column_key(name);
    std::string best;
    std::size_t bestDistance = std::string::npos;
    for (const std::string& candidate : Score_column_names()) {
        const std::size_t distance = Edit_distance(wanted, candidate);
        // The strict comparison lets the earlier name in catalogue order win a tie.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

InputColumns::InputColumns(const std::vector<std::string>& header, CellRules rules,
                           const HeaderRules& headerRules)
    : header_(header), count_(header.size()), rules_(std::move(rules)), words_(headerRules.Words) {
    // Position 0 is a real column, so the zeros these arrays start with would claim the first
    // column for every measure.
    test_.fill(Absent);
    retest_.fill(Absent);
    std::vector<std::string> keys;
    keys.reserve(header.size());
    for (const std::string& name : header) keys.push_back(Column_key(name));

    // Columns asked for by name are there, and a carried one does not take the name of one of
    // the output's own columns (a second id, status or score column).
    const bool idNamed = !headerRules.IdColumn.empty();
    const std::string idKey = idNamed ? Column_key(headerRules.IdColumn) : "id";
    // Only an id column asked for by name has to be there. Without one, a header lacking id leaves
    // id_ Absent and the ids read as empty.
    if (idNamed && !Holds(keys, idKey)) {
        throw HeaderError("the id column " + Quoted(headerRules.IdColumn) +
                          " is not in the header");
    }
    std::vector<std::string> carryKeys;
    const std::vector<std::string> inputNames = Allowed_column_names();
    for (const std::string& name : headerRules.Carry) {
        const std::string key = Column_key(name);
        if (!Holds(keys, key)) {
            throw HeaderError("the column " + Quoted(name) + " to carry is not in the header");
        }
        // Checked before the input names, so that asking to carry the id column gets this message.
        // When another column holds the ids, a request to carry id falls to the next check
        // instead.
        if (key == idKey) {
            throw HeaderError("the column " + Quoted(name) +
                              " is the id column; it is not carried");
        }
        if (Holds(inputNames, key)) {
            throw HeaderError("the column " + Quoted(name) +
                              " cannot be carried: the output has a " + key + " column of its own");
        }
        // A header column with one of these keys is carried before Near_miss is asked, so naming a
        // column here keeps it even if it looks like a score column.
        carryKeys.push_back(key);
    }

    const std::vector<bool> earlier = Earlier_result_columns(keys);
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string& key = keys[i];
        const int column = static_cast<int>(i);
        // An earlier run's results are taken out before any other rule, or their names would have
        // them carried below. The status and message positions are kept for Earlier_rejection; in
        // other input they stay Absent.
        if (earlier[i]) {
            earlier_.push_back(column);
            if (key == StatusColumn) earlierStatus_ = column;
            if (key == MessageColumn) earlierMessage_ = column;
            continue;
        }
        // A lab's own status or message column, or one named as a statistic, is data.
        if (Holds(carryKeys, key) || Holds(Result_column_names(), key)) {
            carried_.push_back(column);
            continue;
        }
        int* slot = nullptr;
        if (key == idKey) {
            slot = &id_;
        } else if (key == "id") {
            // The output's id column is filled from the column asked for, so a second one named id
            // is refused rather than carried under the same name.
            throw HeaderError("column " + Quoted(header[i]) +
                              " is named id, but the id column is " + Quoted(headerRules.IdColumn));
        } else if (key == "notes") {
            slot = &notes_;
        } else {
            for (int k = 1; k <= MeasureCount && slot == nullptr; ++k) {
                const std::string measure(Measure_key(k));
                if (key == measure + "_test") slot = &test_[k];
                if (key == measure + "_retest") slot = &retest_[k];
            }
        }
        if (slot != nullptr) {
            // Two spellings of one name meet here, as "Story Immediate Test" and
            // story_immediate_test do. Positions are told from 1: indexes 0 and 4 read as columns
            // 1 and 5.
            if (*slot != Absent) {
                const auto first = static_cast<std::size_t>(*slot);
                throw HeaderError("repeated column: " + Quoted(header[first]) + " (column " +
                                  std::to_string(first + 1) + ") and " + Quoted(header[i]) +
                                  " (column " + std::to_string(i + 1) + ") both name " + key);
            }
            *slot = column;
        } else if (const std::string why = Near_miss(key, header[i]); !why.empty()) {
            // The remedy holds the header text as written. Given back in HeaderRules::Carry, it
            // yields the same key and the column is carried.
            throw HeaderError(why, {RemedyKind::KeepColumn, header[i]});
        } else {
            carried_.push_back(column);
        }
    }
    const auto placed = [](int column) { return column != Absent; };
    // This check comes last, so that a misspelt or repeated score column is told as such first.
    // Holds_score_columns relies on it: NoScoreColumnError means that no column even looked like a
    // score.
    if (!headerRules.AllowNoScoreColumn && std::none_of(test_.begin(), test_.end(), placed) &&
        std::none_of(retest_.begin(), retest_.end(), placed)) {
        throw NoScoreColumnError(No_score_column_message());
    }
}

bool Holds_score_columns(const std::vector<std::string>& header) {
    // A header misread (a misspelt score column) is a sheet of scores: its run says what is wrong.
    try {
        return InputColumns(header).Has_score_columns();
    } catch (const NoScoreColumnError&) {
        // NoScoreColumnError derives from HeaderError, so its handler must stand first, or a
        // header without scores would give true.
        return false;
    } catch (const HeaderError&) {
        return true;
    }
}

// The status must equal RejectedStatus exactly, and a row too short to reach it counts as not
// rejected. The message is a view into row and lasts no longer than it.
std::optional<std::string_view> InputColumns::Earlier_rejection(
    const std::vector<std::string>& row) const {
    if (earlierStatus_ == Absent || Cell(row, earlierStatus_) != RejectedStatus) {
        return std::nullopt;
    }
    return Cell(row, earlierMessage_);
}

bool InputColumns::Has_score_columns() const {
    // For a constructed object this ends in false only where AllowNoScoreColumn let the header
    // through.
    for (int k = 1; k <= MeasureCount; ++k) {
        if (test_[k] != Absent || retest_[k] != Absent) return true;
    }
    return false;
}

std::string InputColumns::Score_column_name(int k, bool retest) const {
    const int column = retest ? retest_[k] : test_[k];
    // An absent column has no header text, so the scorer's own name stands in for it.
    if (column == Absent) {
        return std::string(Measure_key(k)) + (retest ? "_retest" : "_test");
    }
    return std::string(Trimmed_blanks(header_[static_cast<std::size_t>(column)]));
}

std::string_view InputColumns::Cell(const std::vector<std::string>& row, int column) {
    // A row may be shorter than the header; the cells it lacks read as empty instead of being read
    // past its end.
    if (column == Absent || static_cast<std::size_t>(column) >= row.size()) return {};
    return row[static_cast<std::size_t>(column)];
}

void InputColumns::Read_score(int k, bool retest, std::string_view cell,
                              RowEntries& entries) const {
    ScoreCell read = Read_score_cell(cell, rules_);
    // A refused cell is appended too, so Entered gets one entry for each score field, in the order
    // Entries reads them.
    entries.Entered.Append(read.Entered);
    (retest ? entries.Scores.RetestTexts : entries.Scores.TestTexts)[k] = std::move(read.Text);
    // The fields are read in the worksheet's order, so the first refusal is the one to tell.
    if (read.Refused() && !entries.Refused) {
        // Remedy_text has to read the suggestion before the move below empties it.
        entries.Refused =
            FieldFailure{retest, k, read.Refusal + Remedy_text(read.Suggested, words_)};
        entries.RefusedRemedy = std::move(read.Suggested);
    }
}

std::optional<std::pair<int, bool>> InputColumns::Score_at(std::size_t column) const {
    for (int k = 1; k <= MeasureCount; ++k) {
        // The sign is tested first because Absent, cast to size_t, becomes the largest value and
        // could equal a column passed in.
        if (test_[k] >= 0 && static_cast<std::size_t>(test_[k]) == column) {
            return std::pair{k, false};
        }
        if (retest_[k] >= 0 && static_cast<std::size_t>(retest_[k]) == column) {
            return std::pair{k, true};
        }
    }
    return std::nullopt;
}

RowEntries InputColumns::Entries(const std::vector<std::string>& row) const {
    RowEntries entries;
    // All tests are read before any retest, which settles the refusal told: if the last measure's
    // test and the first measure's retest are both refused, the test is reported. A single loop
    // over both would change that and the order of Entered.
    for (int k = 1; k <= MeasureCount; ++k) Read_score(k, false, Cell(row, test_[k]), entries);
    for (int k = 1; k <= MeasureCount; ++k) Read_score(k, true, Cell(row, retest_[k]), entries);
    return entries;
}

}  // namespace norav
