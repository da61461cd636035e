# The remedies the messages offer, in the package's words: the table every front end holds
# (wordings.json, copied from tests/diagnostics by make-tarball.sh).

test_that("a file is told its remedy in R's words", {
  wordings <- jsonlite::fromJSON(test_path("wordings.json"), simplifyDataFrame = FALSE)$wordings
  provoked <- Filter(function(row) !is.null(row$input), wordings)
  expect_gt(length(provoked), 0)
  for (row in provoked) {
    path <- tempfile(fileext = ".csv")
    bytes <- if (identical(row$input_encoding, "latin-1")) {
      iconv(row$input, "UTF-8", "latin1", toRaw = TRUE)[[1]]
    } else {
      charToRaw(enc2utf8(row$input))
    }
    writeBin(bytes, path)
    told <- tryCatch(
      suppressWarnings(norav_score(path))$message,
      error = function(e) conditionMessage(e)
    )
    unlink(path)
    expect_true(any(endsWith(told, row$r)), label = paste(row$remedy, row$value, ":", told[1]))
  }
})
