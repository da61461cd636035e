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

# A frame as norav-score writes its CSV: numbers with 17 significant digits (zero as 0), text
# quoted only when it holds a comma, a quote or a line break.
csv_lines <- function(frame) {
  cell <- function(x) {
    if (is.double(x)) {
      text <- ifelse(is.na(x), "", ifelse(x == 0, "0", sprintf("%.17g", x)))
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
