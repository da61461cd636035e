\name{norav_report}
\alias{norav_report}
\title{The report text of a table of scores}
\description{
The lines the results viewer would hold after computing the accepted rows one after another,
as \code{norav-score --format report} writes them; the \code{notes} column is the User's Notes.
}
\usage{
norav_report(data, na = norav_missing_texts(), id = "id", threads = NULL)
}
\arguments{
\item{data}{a data frame or the path of a CSV file, as for \code{\link{norav_score}}.}
\item{na}{texts that stand for a missing score, as for \code{\link{norav_score}}.}
\item{id}{the column that holds the ids; a name other than \code{id} must be a column of
\code{data}.}
\item{threads}{how many threads compute the rows, as \code{norav-score --threads}: a whole
number from 1 to 64; \code{NULL}, as many as there are processors.}
}
\value{A character vector, one element a line. A rejected row is left out; one warning a call
(of class \code{norav_rejected_rows}) counts them and names the first five with their row (for
a file, their line), id and why.}
\examples{
report <- norav_report(data.frame(story_immediate_test = 30, story_immediate_retest = 35))
writeLines(report)
}
