\name{norav_self_test}
\alias{norav_self_test}
\title{Recompute the published worked examples}
\description{
The result of computing the published worked examples and comparing the printed text, done
once when the package is loaded; the package refuses to score when this build's arithmetic
does not reproduce them.
}
\usage{
norav_self_test()
}
\value{
\code{TRUE} when every example prints as it must; otherwise \code{FALSE} with the difference in
its \code{failure} attribute, and scoring is refused from then on.
}
\examples{
norav_self_test()
}
