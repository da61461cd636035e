\name{norav_score}
\alias{norav_score}
\title{Score test and retest raw scores as the batch scorer does}
\description{
Scores every row of a data frame with the checks and statistics of the batch scorer
\code{norav-score}: the result has exactly the columns and values that
\code{norav-score --format csv} (with \code{long = TRUE}, \code{norav-score --long}) writes for
the same table, the score cells it echoes as text being numbers here (see Value).
}
\usage{
norav_score(data, long = FALSE, na = NULL, id = "id", threads = NULL, na_only = NULL,
            carry = NULL, decimal_comma = FALSE, encoding = NULL, skip = NULL,
            delimiter = NULL, sheet = NULL, visit = NULL, test_visit = NULL,
            retest_visit = NULL)
}
\arguments{
\item{data}{a data frame (a tibble or a data.table too) with, for each measure key K (see \code{\link{norav_measures}}),
columns \code{K_test} and \code{K_retest}, matched without regard to case, surrounding
blanks and how the words are joined (\code{Story.Immediate.Test} names
\code{story_immediate_test}); optionally \code{id} and \code{notes}. Or the path of a CSV file, read as
\code{norav-score} reads it (the delimiter found from the header, decimal commas where cells
are split at semicolons, and the options below); the id and carried columns are text then.}
\item{long}{\code{TRUE} for the long form, tidy data as ggplot takes it: a row per input row and
measure instead of a row per input row.}
\item{na}{texts that also stand for a missing score, as \code{norav-score --na}: by default
none besides those of \code{\link{norav_missing_texts}}; compared without regard to case and
the blanks around them. A number (\code{-99}) marks every cell of its value (\code{-99.0}).
An empty cell and \code{NA} are always missing.}
\item{id}{the column that holds the ids (\code{--id}); it is matched and returned as
\code{id}. A name other than \code{id} must be a column of \code{data}.}
\item{threads}{how many threads compute the rows, as \code{norav-score --threads}: a whole
number from 1 to 64; \code{NULL}, as many as there are processors.}
\item{na_only}{the only texts that stand for a missing score (\code{--na-only}), instead of
\code{\link{norav_missing_texts}}; \code{na} adds to them.}
\item{carry}{columns carried as data whatever their names (\code{--carry}): a column such as
\code{age_at_test}, which looks like a score column and stops the call, is kept.}
\item{decimal_comma}{\code{TRUE}: a comma in a score cell is a decimal point
(\code{--decimal-comma}; always so in a file with \code{;} between cells).}
\item{encoding}{a file's encoding (\code{--encoding}): \code{"utf-8"} (the default; UTF-16
with a byte-order mark is read as such), \code{"windows-1252"}, \code{"latin-1"},
\code{"utf-16"}, \code{"utf-16le"} or \code{"utf-16be"}.}
\item{skip}{the lines of a file above its header, such as titles (\code{--skip}).}
\item{delimiter}{a file's character between cells (\code{--delimiter}): \code{","},
\code{";"} or \code{"\\t"}; \code{NULL}, found from the header.}
\item{sheet}{a workbook's sheet by its name or its number from 1 (\code{--sheet}), in a build
that reads workbooks.}
\item{visit}{the column naming each row's visit, for a table with a row per visit such as a
REDCap longitudinal export (\code{redcap_event_name}) or tidy data (\code{time})
(\code{--visit}): a measure's column is named by the measure alone (\code{story_immediate}),
and each retest visit's row is paired by id with the person's row of \code{test_visit}, which
gives the test scores.}
\item{test_visit}{with \code{visit}, the visit giving the test scores (\code{--test-visit}):
one text, or a number for a numeric visit column.}
\item{retest_visit}{with \code{visit}, the visits giving retest scores, each scored against the
test visit (\code{--retest-visit}); \code{NULL}, every visit but the test visit.}
}
\details{
Every argument is checked before anything is read: a wrong one is an error that names it.
\code{encoding}, \code{skip}, \code{delimiter} and \code{sheet} say how to read a file; with
a data frame, which is read already, they are an error. \code{test_visit} and
\code{retest_visit} need \code{visit}.

How the rows were made is told in a message of class \code{norav_message}
(\code{suppressMessages()} silences it): how many rows were paired by visit, or that the input
is the long form. Ids that stand on more than one row (counted, the first five named) and scored
rows without an id (counted) are each a warning of classes \code{norav_ids} and
\code{norav_warning}: a join by id would pair those rows wrongly. With \code{visit} the pairing
tells of repeated ids instead. A table with a row per visit that cannot be paired at all (its id
or visit column missing, a visit named that is in no row, a \code{K_test} column among its
measures) is an error.

Errors are conditions of class \code{norav_error}, warnings of class \code{norav_warning}, each
in the package's words and with no call; the warning for rejected rows is of class
\code{norav_rejected_rows} too, so that it can be caught or muffled alone. A list column, or a
column holding a data frame or a matrix, is refused: it has no one value a row.

Numbers (double and integer columns) are read by the scorer in the shortest form that reads
back to the same double, in plain decimal notation (\code{0.0001}, never \code{1e-04}); the
results are built straight into R vectors as the rows are scored, the statistics the very
doubles \code{norav-score} writes in 17 digits. The call can be interrupted (Ctrl+C, or the
Stop button) while it scores; it ends within half a second, nothing left running. A row with a cell that is not a number or
lies outside its measure's range is rejected whole with the worksheet's message; one warning a
call (of class \code{norav_rejected_rows}) counts the rejected rows and names the first five
by row (for a file, by line) and id. A column whose name ends in \code{_test} or
\code{_retest} but names no measure is an error, as is a repeated score column.

A data frame has no bound of the CSV reader: thousands of columns and long notes are scored
whole. A CSV file given by its path is read as \code{norav-score} reads it, with its bounds.
}
\value{
An object of the class of \code{data}: a tibble for a tibble, a data.table for a data.table
(their packages being installed), else (and for a file's path) a data frame. One row per input
row: \code{id}, the carried columns (every other input
column, unchanged, with its type), \code{notes} (as in the input, whole), \code{status}
(\code{"ok"} or \code{"error"}), \code{message} (why a row was rejected), and for each measure
\code{K_test}, \code{K_retest}, \code{K_t_score}, \code{K_t_low}, \code{K_t_high},
\code{K_percent_lower}, \code{K_percent_low}, \code{K_percent_high} as doubles, \code{NA} for a
missing measure's statistics and for the statistics of a rejected row. \code{K_test} and
\code{K_retest} are the scores as read, which \code{norav-score} echoes as text: here their
values (\code{000030} is 30), in a rejected row too. A rejected row with a score cell that is no
number (such as \code{12a}) has all its score cells \code{NA}; its status and message tell it,
and scoring the returned data frame again rejects it again.

With \code{long = TRUE}, one row per input row and measure, the measures in catalogue order:
\code{id}, the carried columns (with their types, each value repeated on its row's rows),
\code{notes}, \code{measure} (the measure's key, character), \code{test}, \code{retest},
\code{t_score}, \code{t_low}, \code{t_high}, \code{percent_lower}, \code{percent_low},
\code{percent_high} (doubles, the wide form's \code{K_} columns), \code{status}
(\code{"ok"}, \code{"missing"} for a measure that was not computed, or \code{"error"} on each
row of a rejected input row) and \code{message}. The row names are \code{1} to the number of
rows.

With \code{visit}, one row per row of a retest visit, in input order, the visit column among
the carried columns, so that \code{merge(data, result, by.x = c(id, visit), by.y = c("id",
visit))} joins it back; a person without a row of the test visit, or with two rows of one
visit, gets a rejected row saying so. A table in the long form (\code{id}, \code{measure},
\code{test}, \code{retest} and carried columns, as \code{long = TRUE} gives it) is scored as
the rows it came from and returned in the long form. In both the id and the carried columns are
character, as from a file, and the row names are \code{1} to the number of rows.
}
\seealso{\code{\link{norav_report}}, \code{\link{norav_measures}}}
\examples{
scores <- data.frame(id = c("P1", "P2"), age = c(40L, 41L),
                     story_immediate_test = c(30, NA),
                     story_immediate_retest = c(35, 35))
scored <- norav_score(scores)
scored[, c("id", "age", "status", "story_immediate_t_score")]
long <- norav_score(scores, long = TRUE)
long[long$status == "ok", c("id", "measure", "t_score", "t_low", "t_high")]

# A lab's own missing code, and a column that looks like a score column kept as data.
coded <- data.frame(record_id = c("R1", "R2"), age_at_test = c(61, 70),
                    story_immediate_test = c(30, -99), story_immediate_retest = c(35, 33))
norav_score(coded, id = "record_id", na = -99, carry = "age_at_test")[, 1:5]

# The conditions are the package's own.
tryCatch(norav_score(coded, id = "record_id"),
         norav_error = function(e) conditionMessage(e))
withCallingHandlers(
  norav_score(data.frame(id = "P3", story_immediate_test = 99, story_immediate_retest = 30)),
  norav_rejected_rows = function(w) {
    message("rejected: ", conditionMessage(w))
    invokeRestart("muffleWarning")
  }
)$status

# A file with two title lines above its header, saved on Windows.
path <- tempfile(fileext = ".csv")
writeLines(c("Retest study", "Exported 2024-03-01", "id;story_immediate_test;story_immediate_retest",
             "P4;30;35"), path)
norav_score(path, skip = 2, encoding = "windows-1252")$story_immediate_t_score
unlink(path)

# A REDCap longitudinal export: each follow-up scored against the baseline, joined back.
export <- data.frame(record_id = c(1, 1, 1, 2, 2),
                     redcap_event_name = c("baseline_arm_1", "followup_1_arm_1",
                                           "followup_2_arm_1", "baseline_arm_1",
                                           "followup_1_arm_1"),
                     story_immediate = c(30, 33, 35, 20, 22))
scored <- norav_score(export, id = "record_id", visit = "redcap_event_name",
                      test_visit = "baseline_arm_1")
merge(export, scored[, c("id", "redcap_event_name", "story_immediate_t_score")],
      by.x = c("record_id", "redcap_event_name"), by.y = c("id", "redcap_event_name"))

# The long form scored again gives the same long form (its carried columns as character).
again <- norav_score(long)
identical(again$t_score, long$t_score)
class(again$age)

# A tibble gives a tibble.
if (requireNamespace("tibble", quietly = TRUE)) {
  norav_score(tibble::as_tibble(scores))
}
}
