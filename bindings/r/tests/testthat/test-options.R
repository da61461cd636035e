# The table of option cases every front end runs (options.json, copied from tests/options by
# make-tarball.sh; a workbook made of a case's file by norav-score): each case's file scored by its path, and read as a data frame of text columns
# where the options apply to one, gives what norav-score gives with the same options (a report's
# case, its report's lines); a refused case is an error of class norav_error with its words.

# The options as norav-score's arguments: --name with - for _, repeated for several values, alone
# for TRUE; quoted for the shell that system2 runs.
cli_args <- function(options) {
  args <- character()
  for (name in names(options)) {
    flag <- paste0("--", gsub("_", "-", name, fixed = TRUE))
    value <- options[[name]]
    if (isTRUE(value)) {
      args <- c(args, flag)
    } else {
      for (v in value) args <- c(args, flag, shQuote(format(v, scientific = FALSE)))
    }
  }
  args
}

test_that("each option case scores as norav-score does", {
  cases <- jsonlite::fromJSON(test_path("options.json"), simplifyDataFrame = FALSE,
                              simplifyVector = TRUE)$cases
  expect_gt(length(cases), 0)
  for (case in cases) {
    path <- tempfile(fileext = ".csv")
    bytes <- if (is.null(case$input_encoding)) {
      charToRaw(enc2utf8(case$input))
    } else {
      iconv(case$input, "UTF-8", case$input_encoding, toRaw = TRUE)[[1]]
    }
    writeBin(bytes, path)
    options <- case$options
    if (isTRUE(case$workbook)) {
      # Made a workbook by norav-score, and passed over where this build reads none.
      book <- sub("\\.csv$", ".xlsx", path)
      run_native("--quiet", "--format", "xlsx", "-o", book, path)
      path <- book
      none <- tryCatch(suppressWarnings(norav_score(path, sheet = 1), classes = "norav_warning"),
                       norav_error = function(e) e)
      if (inherits(none, "norav_error") && grepl("reads no workbooks", conditionMessage(none))) {
        next
      }
    }
    inputs <- list(path)
    if (isTRUE(case$frame)) {
      inputs[[2]] <- utils::read.csv(path, colClasses = "character", na.strings = character(0),
                                     check.names = FALSE)
    }
    for (data in inputs) {
      if (isTRUE(case$report)) {
        # A report's case: the report's lines as norav-score's.
        expect_identical(do.call(norav_report, c(list(data), options)),
                         run_native(cli_args(options), "--format", "report", path),
                         label = case$name)
        next
      }
      # How the rows were made (paired by visit, the long form read back) is a message.
      score <- function() {
        suppressMessages(do.call(norav_score, c(list(data), options)), classes = "norav_message")
      }
      if (!is.null(case$refused)) {
        expect_error(score(), case$refused, fixed = TRUE, class = "norav_error",
                     label = case$name)
        next
      }
      # A workbook norav-score wrote holds an earlier run's results, which a warning tells.
      scored <- suppressWarnings(score(), classes = "norav_warning")
      # The long form read back is written in the long form.
      expect_as_native(scored, run_native(cli_args(options), path),
                       long = isTRUE(options$long) || "measure" %in% names(scored),
                       decimal_comma = isTRUE(options$decimal_comma))
    }
    unlink(path)
  }
})
