\name{norav_report}
\alias{norav_report}
\title{The report text of a table of scores}
\description{
The lines the results viewer would hold after computing the accepted rows one after another,
as \code{norav-score --format report} writes them; the \code{notes} column is the User's Notes.
}
\usage{
norav_report(data, na = NULL, id = "id", threads = NULL, na_only = NULL, carry = NULL,
             decimal_comma = FALSE, encoding = NULL, skip = NULL, delimiter = NULL,
             sheet = NULL, visit = NULL, test_visit = NULL, retest_visit = NULL,
             report_id = FALSE)
}
\arguments{
\item{data}{a data frame or the path of a CSV file, as for \code{\link{norav_score}}.}
\item{na, na_only, carry, decimal_comma, encoding, skip, delimiter, sheet, visit, test_visit,
retest_visit}{as for \code{\link{norav_score}}, checked as there.}
\item{report_id}{\code{TRUE}: each block's User's Notes begin with \code{Id: } and the row's
id (\code{--report-id}), so that a block tells whose it is; no such line for a row without an
id.}
\item{id}{the column that holds the ids; a name other than \code{id} must be a column of
\code{data}.}
\item{threads}{how many threads compute the rows, as \code{norav-score --threads}: a whole
number from 1 to 64; \code{NULL}, as many as there are processors.}
}
\value{A character vector, one element a line. A rejected row is left out; one warning a call
(of classes \code{norav_rejected_rows} and \code{norav_warning}) counts them and names the first five with their row (for
a file, their line), id and why. Ids repeated or empty are told as by
\code{\link{norav_score}}.}
\examples{
report <- norav_report(data.frame(story_immediate_test = 30, story_immediate_retest = 35))
writeLines(report)
writeLines(norav_report(data.frame(id = "P1", story_immediate_test = ".",
                                   story_immediate_retest = 35), na = "."))
# Each block tells whose it is.
grep("Id:", norav_report(data.frame(id = c("P1", "P2"), story_immediate_test = c(30, 28),
                                    story_immediate_retest = c(35, 33)), report_id = TRUE),
     value = TRUE)
}
