\name{norav_missing_texts}
\alias{norav_missing_texts}
\title{The texts read as a missing score}
\description{
The texts that \code{norav-score} reads as a missing score unless told others: those that
\code{\link{norav_score}} and \code{\link{norav_report}} read as missing besides the texts of
their \code{na} argument, unless \code{na_only} names the only ones.
}
\usage{
norav_missing_texts()
}
\value{A character vector.}
\examples{
norav_missing_texts()
# A study's own code for a missing score as well:
scores <- data.frame(story_immediate_test = c("30", "-99"), story_immediate_retest = "35")
norav_score(scores, na = "-99")$status
# Only a study's own code, "NA" being a text then:
norav_score(scores, na_only = "-99")$status
}
