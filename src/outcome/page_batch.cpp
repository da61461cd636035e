/*
 * Composes the texts that the page shows around a batch run and interprets what is typed into its
 * list and number controls. The functions keep no state and do no reading, scoring or downloading
 * themselves; they turn the values passed in into strings, or into an empty optional. Typed text
 * goes through Batch_list_entries or Batch_skip_lines, while the counts and id sentences are built
 * to be joined behind one another in the status line.
 */
#include "outcome/page_batch.hpp"

#include <charconv>

namespace norav {

namespace {

// Cuts at the last dot, so "study.v2.csv" gives "study.v2"; a name without a dot is kept whole.
// The result is a view into fileName and is valid only as long as that text.
std::string_view Base_name(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
}

}  // namespace

std::string Batch_status_text(BatchStep step, std::string_view fileName, bool report,
                              std::string_view detail) {
    const std::string file(fileName);
    const std::string more(detail);
    // The blank is part of counts, so an empty detail leaves no trailing space after the sentence.
    const std::string counts = more.empty() ? std::string() : " " + more;
    switch (step) {
        case BatchStep::NoFile:
            return "Choose a CSV file first.";
        case BatchStep::Reading:
            return more.empty() ? "Reading " + file + "\u2026" : "Reading " + file + ": " + more;
        case BatchStep::Scoring:
            return "Scoring " + file + " (" + more + " bytes)\u2026";
        case BatchStep::Progress:
            return "Scoring " + file + ": " + more;
        case BatchStep::NotScored:
            return "Not scored: " + more;
        case BatchStep::Cancelled:
            return "Cancelled: " + file + " was not scored, and nothing was downloaded.";
        case BatchStep::AllAccepted:
            return "Scored " + file + ": every row accepted; the download of the result started." +
                   counts;
        case BatchStep::SomeRejected:
            return report ? "Scored " + file +
                                ": some rows were rejected; the download of the report of the "
                                "others started, and the rejected rows are listed below and in "
                                "their own file." +
                                counts
                          : "Scored " + file +
                                ": some rows were rejected; the download of the result, which "
                                "marks them, started, and they are listed below." +
                                counts;
    }
    // Reached only by a value outside the enumeration, since each named step returns above.
    return {};
}

std::string Batch_counts_text(std::uint64_t rowsRead, std::uint64_t rejected) {
    // The subtraction is unsigned, so rejected must not exceed rowsRead. With 1 and 0 the text is
    // "1 row read: 1 scored, 0 rejected."
    return std::to_string(rowsRead) + (rowsRead == 1 ? " row" : " rows") +
           " read: " + std::to_string(rowsRead - rejected) + " scored, " +
           std::to_string(rejected) + " rejected.";
}

std::optional<std::string> Batch_visits_refusal(std::string_view visitColumn,
                                                std::string_view testVisit,
                                                const std::vector<std::string>& retestVisits) {
    // The rest (no test visit, the test visit among the retest visits) the scorer tells.
    if (!visitColumn.empty() || (testVisit.empty() && retestVisits.empty())) return std::nullopt;
    // The message is put together from the captions, so it names the controls just as the page
    // labels them.
    return std::string(BatchTestVisitCaption) + " and " + std::string(BatchRetestVisitsCaption) +
           " need a " + std::string(BatchVisitColumnCaption) +
           ", the column naming each row's visit";
}

std::string Batch_ids_text(std::uint64_t repeated, const std::vector<std::string>& firstRepeated,
                           std::uint64_t empty) {
    // Both sentences start with a blank so that they can follow the counts directly; with nothing
    // to report the text stays empty.
    std::string text;
    if (repeated > 0) {
        text += " " + std::to_string(repeated) +
                (repeated == 1 ? " id stands on more than one row: "
                               : " ids stand on more than one row: ");
        for (std::size_t i = 0; i < firstRepeated.size(); ++i) {
            if (i > 0) text += ", ";
            text += firstRepeated[i];
        }
        // firstRepeated may hold fewer ids than were repeated: 5 repeated with 3 given ends in
        // "and 2 more". The test also keeps the unsigned subtraction from wrapping.
        if (repeated > firstRepeated.size()) {
            text += " and " + std::to_string(repeated - firstRepeated.size()) + " more";
        }
        text += ".";
    }
    if (empty > 0) {
        text += " " + std::to_string(empty) +
                (empty == 1 ? " scored row has no id." : " scored rows have no id.");
    }
    return text;
}

std::string Batch_more_rejected_text(std::uint64_t more) {
    // There is no special case for zero, so this suits a list that really was cut: 1120 rejected
    // rows with BatchListedRows at 1000 leave 120.
    return "and " + std::to_string(more) + (more == 1 ? " more row" : " more rows") +
           ", all of them in the file of rejected rows";
}

std::string Batch_missing_hint(const std::vector<std::string>& always) {
    std::string hint =
        "Cell texts that mark a missing score, between commas (for example: ., "
        "-99, not done); an empty cell";
    for (std::size_t i = 0; i < always.size(); ++i) {
        // The last text is joined with "and", those before it with commas, continuing from "an
        // empty cell": NA and NaN would give "an empty cell, NA and NaN always do."
        hint += (i + 1 == always.size() ? " and " : ", ") + always[i];
    }
    return hint + " always do.";
}

// Entries keep their order and their duplicates, and there is no quoting, so an entry cannot
// contain a comma.
std::vector<std::string> Batch_list_entries(std::string_view text) {
    std::vector<std::string> entries;
    while (!text.empty()) {
        const std::size_t comma = text.find(BatchListSeparator);
        std::string_view entry = text.substr(0, comma);
        // Without a comma the rest must be cleared explicitly: npos + 1 wraps to 0, which would
        // take the whole text again and loop forever.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        // Blanks here are spaces and tabs, and those inside an entry stay, so " not done " becomes
        // "not done".
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) {
            entry.remove_prefix(1);
        }
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) {
            entry.remove_suffix(1);
        }
        // Nothing between two commas, or blanks alone, adds no entry: ", ,NA" gives just NA.
        if (!entry.empty()) entries.emplace_back(entry);
    }
    return entries;
}

bool Batch_list_holds(std::string_view entry) {
    const std::vector<std::string> entries = Batch_list_entries(entry);
    // Splitting the entry must give it back unchanged. "a,b" yields two entries, " a" and "NA,"
    // come back shortened, and an empty text yields none, so all of these are refused.
    return entries.size() == 1 && entries.front() == entry;
}

std::optional<std::uint64_t> Batch_skip_lines(std::string_view text, std::uint64_t most) {
    // An empty control means no lines to skip; from_chars would report it as an error.
    if (text.empty()) return 0;
    std::uint64_t lines = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), lines);
    // All the text must be used up, so "3a" and "3 " are refused. from_chars takes no leading
    // blank or sign for an unsigned number and reports overflow through ec.
    if (ec != std::errc{} || end != text.data() + text.size() || lines > most) return std::nullopt;
    return lines;
}

std::string Batch_skip_refusal(std::uint64_t most) {
    return std::string(BatchSkipCaption) + " takes a whole number of lines from 0 to " +
           std::to_string(most);
}

std::string Batch_refusal_text(BatchRefusal refusal, std::string_view kind) {
    switch (refusal) {
        case BatchRefusal::Workbook:
            return "the file is a workbook or another zip file, which this page does not read; "
                   "save the sheet as CSV and choose that file";
        case BatchRefusal::CompoundFile:
            return "the file is an old-format workbook (.xls) or a password-protected workbook, "
                   "which this page does not read; save the sheet as CSV and choose that file";
        case BatchRefusal::Binary:
            // kind matters for this case alone; without it the general wording below is used.
            if (!kind.empty()) {
                return "the file is " + std::string(kind) +
                       ", not a table; choose the CSV file of the sheet";
            }
            return "the file is not text but a binary file (a picture, a PDF, a compressed file "
                   "or the like); choose the CSV file of the sheet";
    }
    return {};
}

std::string Batch_result_file_name(std::string_view fileName, bool report) {
    // The suffix replaces the extension, so "visits.csv" gives "visits-scored.csv" or
    // "visits-report.txt", which differ from the input's name and from that of the rejected rows.
    return std::string(Base_name(fileName)) + (report ? "-report.txt" : "-scored.csv");
}

std::string Batch_rejected_file_name(std::string_view fileName) {
    return std::string(Base_name(fileName)) + "-rejected.csv";
}

// The line break is included, so rows can be appended directly; their four fields must follow this
// order.
std::string Batch_rejected_header() { return "line,id,column,message\n"; }

}  // namespace norav
