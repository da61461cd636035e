# The published worked examples are recomputed when the package is loaded; a build whose
# arithmetic does not reproduce them is refused any scoring.
.norav <- new.env(parent = emptyenv())

.onLoad <- function(libname, pkgname) {
  .norav$self_test_failure <- .Call(C_norav_self_test_failure)
}

.onAttach <- function(libname, pkgname) {
  if (!is.null(.norav$self_test_failure)) {
    packageStartupMessage(
      "norav: this build's arithmetic does not reproduce the published results; ",
      "scoring is refused: ", .norav$self_test_failure
    )
  }
}
