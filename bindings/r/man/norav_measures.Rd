\name{norav_measures}
\alias{norav_measures}
\title{The measures of the battery}
\description{The seven measures in the order of the output's columns.}
\usage{
norav_measures()
}
\value{
A data frame with \code{key} (the column name's stem), \code{caption} (the worksheet's row
caption, quoted in messages) and \code{max_score} (the largest valid raw score; 0 is the
smallest).
}
\examples{
norav_measures()
}
