# The native norav-score the results are compared with, from NORAV_SCORE; those tests are
# skipped without it.
native_scorer <- function() {
  path <- Sys.getenv("NORAV_SCORE")
  if (!nzchar(path) || !file.exists(path)) skip("NORAV_SCORE names no norav-score")
  path
}

# Its standard output as lines (it exits with 1 when some row is rejected).
run_native <- function(...) {
  lines <- suppressWarnings(system2(native_scorer(), c(...), stdout = TRUE, stderr = FALSE))
  attributes(lines) <- NULL
  lines
}

# "%.17g"'s digits written out without an exponent ("9.9999999999999995e-08" as
# "0.000000099999999999999995"), as norav-score writes its numbers.
plain_digits <- function(text) {
  vapply(text, function(t) {
    parts <- regmatches(t, regexec("^(-?)([0-9])\\.?([0-9]*)e([-+][0-9]+)$", t))[[1]]
    if (length(parts) == 0) return(t)
    digits <- paste0(parts[3], parts[4])
    point <- as.integer(parts[5]) + 1  # digits before the point
    if (point <= 0) {
      body <- paste0("0.", strrep("0", -point), digits)
    } else if (point >= nchar(digits)) {
      body <- paste0(digits, strrep("0", point - nchar(digits)))
    } else {
      body <- paste0(substr(digits, 1, point), ".", substring(digits, point + 1))
    }
    paste0(parts[2], body)
  }, "", USE.NAMES = FALSE)
}

# A frame as norav-score writes its CSV: numbers with 17 significant digits (zero as 0), never
# with an exponent, text quoted only when it holds a comma, a quote or a line break.
csv_lines <- function(frame) {
  cell <- function(x) {
    if (is.double(x)) {
      text <- ifelse(is.na(x), "", ifelse(x == 0, "0", plain_digits(sprintf("%.17g", x))))
    } else {
      text <- ifelse(is.na(x), "", as.character(x))
    }
    quote <- grepl("[,\"\r\n]", text)
    text[quote] <- paste0("\"", gsub("\"", "\"\"", text[quote]), "\"")
    text
  }
  cells <- lapply(frame, cell)
  c(paste(cell(names(frame)), collapse = ","), do.call(paste, c(cells, sep = ",")))
}

# Lines joined as one text: a notes cell may hold line breaks, which split the native lines.
csv_text <- function(x) paste(if (is.data.frame(x)) csv_lines(x) else x, collapse = "\n")

cases_file <- function() test_path("cases.csv")
read_cases <- function() {
  utils::read.csv(cases_file(), colClasses = "character", na.strings = character(0),
                  check.names = FALSE)
}

# The cases hold rejected rows; the one warning they give is tested on its own.
without_rejections <- function(expr) suppressWarnings(expr, classes = "norav_rejected_rows")


# The warnings an expression gives, as conditions, each muffled.
warnings_of <- function(expr) {
  told <- list()
  withCallingHandlers(expr, warning = function(w) {
    told[[length(told) + 1L]] <<- w
    invokeRestart("muffleWarning")
  })
  told
}

# An echoed score cell's value (NA for an empty cell), and whether it is lost: a cell that is no
# decimal number (12a), or one too large for a double, which a number column cannot hold.
entered_values <- function(text, decimal_comma = FALSE) {
  # With decimal commas a score cell's comma is its decimal point.
  if (decimal_comma) text <- chartr(",", ".", text)
  number <- grepl("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$", text)
  value <- rep(NA_real_, length(text))
  value[number] <- as.numeric(text[number])
  lost <- nzchar(text) & !(number & is.finite(value))
  value[lost] <- NA_real_
  list(value = value, lost = lost)
}

# The frame is what norav-score wrote (its lines), byte for byte as its CSV writes the frame, but
# for the entered scores, which the CSV echoes as read (000030, 30.50) and the frame holds as
# numbers: there by value. A rejected row with a cell that is no number (12a) has all its score
# cells NA; an accepted row has none that is no number.
expect_as_native <- function(scored, native, long = FALSE, decimal_comma = FALSE) {
  written <- utils::read.csv(text = paste(native, collapse = "\n"), colClasses = "character",
                             na.strings = character(0), check.names = FALSE)
  expect_identical(names(scored), names(written))
  keys <- norav_measures()$key
  entered <- if (long) c("test", "retest") else paste0(rep(keys, each = 2), c("_test", "_retest"))
  per_row <- if (long) length(keys) else 1L
  values <- lapply(written[entered], entered_values, decimal_comma = decimal_comma)
  lost <- Reduce(`|`, lapply(values, `[[`, "lost"))
  input_row <- (seq_along(lost) - 1L) %/% per_row
  lost <- as.vector(tapply(lost, input_row, any))[input_row + 1L]
  expect_true(all(written$status[lost] == "error"))
  as_written <- scored
  for (name in entered) {
    want <- values[[name]]$value
    want[lost] <- NA_real_
    expect_type(scored[[name]], "double")
    expect_identical(scored[[name]], want, label = name)
    as_written[[name]] <- written[[name]]
  }
  # A message's remedy is said in R's words (the wordings table holds them): the rest of it is
  # norav-score's.
  remedy <- "; if it marks a missing score, "
  said <- function(message) vapply(strsplit(message, remedy, fixed = TRUE), `[`, "", 1)
  expect_identical(said(scored$message), said(written$message))
  as_written$message <- written$message
  expect_identical(csv_text(as_written), csv_text(native))
}
