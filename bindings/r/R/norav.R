norav_self_test <- function() {
  failure <- .Call(C_norav_self_test_failure)
  .norav$self_test_failure <- failure
  if (is.null(failure)) TRUE else structure(FALSE, failure = failure)
}

norav_measures <- function() {
  m <- .Call(C_norav_measures)
  data.frame(key = m[[1]], caption = m[[2]], max_score = m[[3]], stringsAsFactors = FALSE)
}

norav_missing_texts <- function() .Call(C_norav_default_missing_texts)

# The package's conditions: errors of class norav_error, warnings of class norav_warning (the
# rejected rows' one a norav_rejected_rows too), each in the package's words.
.stop <- function(..., class = character()) {
  stop(errorCondition(paste0(...), class = c(class, "norav_error"), call = NULL))
}

.warning <- function(message, class = character()) {
  warning(warningCondition(paste0("norav: ", message), class = c(class, "norav_warning"),
                           call = NULL))
}

# A note on how the rows were made (paired by visit, read back from the long form): a message of
# class norav_message, which suppressMessages() silences.
.message <- function(text) {
  message(structure(class = c("norav_message", "message", "condition"),
                    list(message = paste0("norav: ", text, "\n"), call = NULL)))
}

.require_self_test <- function() {
  if (!is.null(.norav$self_test_failure)) {
    .stop("this build's arithmetic does not reproduce the published results: ",
          .norav$self_test_failure, class = "norav_self_test_error")
  }
}

# A value for a message: its class and the start of what it prints, never a whole table.
.shown <- function(x) {
  if (is.null(x)) return("NULL")
  text <- paste(utils::capture.output(utils::str(x, give.head = FALSE, vec.len = 2)),
                collapse = " ")
  text <- trimws(gsub("[[:space:]]+", " ", text))
  if (nchar(text) > 40L) text <- paste0(substr(text, 1L, 37L), "...")
  paste0(class(x)[1L], " ", text)
}

# A column's cells as the engine takes them: doubles and integers as numbers (NA missing), which
# the engine reads in plain digits (as.character(1e-4) is "1e-04"), everything else as text with
# NA as an empty cell. A list column or a column holding a table has no cell to score.
.cells <- function(x, name) {
  if (is.data.frame(x) || length(dim(x)) > 1L) {
    .stop("column \"", name, "\" holds a table (a data frame or matrix column), not one value ",
          "a row: unnest it or leave it out before scoring")
  }
  if (is.list(x)) {
    .stop("column \"", name, "\" is a list column, not one value a row: unnest it, make it ",
          "text or leave it out before scoring")
  }
  if (is.factor(x)) x <- as.character(x)
  if (is.double(x) && is.null(attr(x, "class"))) return(as.double(x))
  if (is.integer(x) && is.null(attr(x, "class"))) return(as.integer(x))
  if (is.logical(x)) x <- ifelse(x, "TRUE", "FALSE")
  text <- as.character(x)
  text[is.na(x)] <- ""
  enc2utf8(text)
}

.is_path <- function(data) is.character(data) && length(data) == 1L && !is.na(data)

.table <- function(data) {
  columns <- names(data)
  cells <- lapply(seq_along(data), function(i) .cells(data[[i]], columns[i]))
  list(data = data, cells = cells, names = enc2utf8(columns))
}

# A text or texts, for an option that takes several; numbers where numbers (-99 marks a missing
# score as norav-score --na -99 does), in plain digits.
.texts <- function(name, x, numbers = FALSE) {
  if (is.null(x)) return(character())
  if (is.factor(x)) x <- as.character(x)
  if (numbers && is.numeric(x) && is.null(attr(x, "class"))) {
    if (any(!is.finite(x))) .stop(name, " must hold finite numbers, not ", .shown(x))
    return(vapply(as.double(x), function(v) .Call(C_norav_number_text, v), ""))
  }
  if (!is.character(x) || !is.null(dim(x))) {
    .stop(name, " must be a character vector", if (numbers) " or numbers", ", not ", .shown(x))
  }
  x <- enc2utf8(x[!is.na(x)])
  x[nzchar(x)]
}

.flag <- function(name, x) {
  if (!is.logical(x) || length(x) != 1L || is.na(x)) {
    .stop(name, " must be TRUE or FALSE, not ", .shown(x))
  }
  x
}

.whole <- function(x) {
  is.numeric(x) && length(x) == 1L && !is.na(x) && is.finite(x) && x == round(x)
}

# A visit's name: one text, or a number as a numeric visit column's cells read (0, 1.5).
.visits <- function(name, x, one = FALSE) {
  if (is.null(x)) return(character())
  what <- if (one) "one text or number" else "a character vector or numbers"
  if (is.factor(x)) x <- as.character(x)
  if ((one && length(x) != 1L) || length(x) == 0L || anyNA(x) ||
      !(is.character(x) || (is.numeric(x) && is.null(attr(x, "class"))))) {
    .stop(name, " must be ", what, ", a visit of the visit column, not ", .shown(x))
  }
  if (is.numeric(x)) {
    if (any(!is.finite(x))) .stop(name, " must hold finite numbers, not ", .shown(x))
    return(vapply(as.double(x), function(v) .Call(C_norav_number_text, v), ""))
  }
  if (!all(nzchar(x))) .stop(name, " must name a visit, not an empty text")
  enc2utf8(x)
}

# The call's arguments checked, each named in what is wrong with it, before anything is read; as
# the engine takes them.
.options <- function(data, na, na_only, id, carry, decimal_comma, encoding, skip, delimiter,
                     sheet, threads, visit = NULL, test_visit = NULL, retest_visit = NULL,
                     report_id = FALSE) {
  path <- .is_path(data)
  if (!path && !is.data.frame(data)) {
    .stop("data must be a data frame or the path of a file, not ", .shown(data))
  }
  if (!is.character(id) || length(id) != 1L || is.na(id) || !nzchar(id)) {
    .stop("id must be a column name (one text), not ", .shown(id))
  }
  bounds <- .Call(C_norav_option_bounds)
  options <- list(na = .texts("na", na, numbers = TRUE),
                  na_only = if (!is.null(na_only)) .texts("na_only", na_only, numbers = TRUE),
                  id = enc2utf8(id), carry = .texts("carry", carry),
                  decimal_comma = .flag("decimal_comma", decimal_comma),
                  encoding = "", skip = 0, delimiter = "", sheet = "", threads = NULL,
                  visit = "", test_visit = "", retest_visit = character(),
                  report_id = .flag("report_id", report_id))
  if (!is.null(visit)) {
    if (!is.character(visit) || length(visit) != 1L || is.na(visit) || !nzchar(visit)) {
      .stop("visit must be the name of the column naming each row's visit (one text), not ",
            .shown(visit))
    }
    options$visit <- enc2utf8(visit)
  }
  options$test_visit <- paste0(.visits("test_visit", test_visit, one = TRUE), collapse = "")
  options$retest_visit <- .visits("retest_visit", retest_visit)
  if (is.null(visit) && (!is.null(test_visit) || !is.null(retest_visit))) {
    .stop(if (is.null(test_visit)) "retest_visit" else "test_visit",
          " needs visit, the column naming each row's visit")
  }
  if (!is.null(encoding)) {
    if (!is.character(encoding) || length(encoding) != 1L || is.na(encoding)) {
      .stop("encoding must be one text, not ", .shown(encoding))
    }
    if (!.Call(C_norav_encoding_known, encoding)) {
      .stop("encoding must be one of ", bounds$encodings, ", not \"", encoding, "\"")
    }
    options$encoding <- encoding
  }
  if (!is.null(skip)) {
    if (!.whole(skip) || skip < 0 || skip > bounds$max_skip) {
      .stop("skip must be a whole number of lines from 0 to ", format(bounds$max_skip,
            scientific = FALSE), ", not ", .shown(skip))
    }
    options$skip <- as.double(skip)
  }
  if (!is.null(delimiter)) {
    if (!is.character(delimiter) || length(delimiter) != 1L ||
        !(delimiter %in% c(",", ";", "\t", "tab"))) {
      .stop("delimiter must be \",\", \";\" or \"\\t\", not ", .shown(delimiter))
    }
    options$delimiter <- if (delimiter == "tab") "\t" else delimiter
  }
  if (!is.null(sheet)) {
    if (.whole(sheet) && sheet >= 1) {
      sheet <- format(sheet, scientific = FALSE)
    } else if (!is.character(sheet) || length(sheet) != 1L || is.na(sheet) || !nzchar(sheet)) {
      .stop("sheet must be a sheet's name or its number from 1, not ", .shown(sheet))
    }
    options$sheet <- enc2utf8(sheet)
  }
  if (!is.null(threads)) {
    if (!.whole(threads) || threads < 1 || threads > bounds$max_threads) {
      .stop("threads must be NULL or a whole number from 1 to ", bounds$max_threads, ", not ",
            .shown(threads))
    }
    options["threads"] <- list(as.integer(threads))
  }
  if (!path) {
    given <- c(encoding = !is.null(encoding), skip = !is.null(skip),
               delimiter = !is.null(delimiter), sheet = !is.null(sheet))
    if (any(given)) {
      .stop(names(given)[given][1L], " says how to read a file: give its path, not a data ",
            "frame read already")
    }
  }
  options
}

# The engine's call; what it refuses comes as the package's error.
.engine <- function(...) {
  tryCatch(.Call(...), "C++Error" = function(e) .stop(conditionMessage(e)))
}

# How the rows were made as messages; the scorer's warnings one by one, then one for all the
# rejected rows, then the ids repeated or empty (of class norav_ids too).
.warn <- function(notes) {
  for (m in notes$shape) .message(m)
  for (m in notes$warnings) .warning(m)
  if (nzchar(notes$rejected)) .warning(notes$rejected, class = "norav_rejected_rows")
  for (m in notes$ids) .warning(m, class = "norav_ids")
}

# The result in the class of the input: a tibble for a tibble, a data.table for a data.table
# (when their packages are there), else a data frame.
.like <- function(result, data) {
  if (inherits(data, "data.table") && requireNamespace("data.table", quietly = TRUE)) {
    return(data.table::as.data.table(result))
  }
  if (inherits(data, "tbl_df") && requireNamespace("tibble", quietly = TRUE)) {
    return(tibble::as_tibble(result, .name_repair = "minimal"))
  }
  result
}

norav_score <- function(data, long = FALSE, na = NULL, id = "id", threads = NULL,
                        na_only = NULL, carry = NULL, decimal_comma = FALSE, encoding = NULL,
                        skip = NULL, delimiter = NULL, sheet = NULL, visit = NULL,
                        test_visit = NULL, retest_visit = NULL) {
  long <- .flag("long", long)
  options <- .options(data, na, na_only, id, carry, decimal_comma, encoding, skip, delimiter,
                      sheet, threads, visit, test_visit, retest_visit)
  .require_self_test()
  if (.is_path(data)) {
    # Read as norav-score reads it; the id and carried columns are text then.
    scored <- .engine(C_norav_score_file, path.expand(data), options, long)
    table <- list(data = data.frame(row.names = seq_len(scored$rows)))
  } else {
    table <- .table(data)
    scored <- .engine(C_norav_score_table, table$cells, table$names, options, long)
  }
  .warn(scored)
  out <- scored$columns
  inputs <- scored$inputs
  # In the long form each input row stands for per_row rows, one after another.
  rows <- rep(seq_len(nrow(table$data)), each = scored$per_row)
  for (i in seq_along(out)) {
    if (inputs[i] > 0L) out[[i]] <- table$data[[inputs[i]]][rows]
  }
  names(out) <- scored$names
  result <- as.data.frame(out, stringsAsFactors = FALSE, check.names = FALSE,
                          optional = TRUE)
  names(result) <- scored$names
  # Rows made of several (paired visits, the long form read back) have row numbers of their own.
  if (!long && !.is_path(data) && scored$follows) row.names(result) <- row.names(table$data)
  if (.is_path(data)) result else .like(result, data)
}

norav_report <- function(data, na = NULL, id = "id", threads = NULL, na_only = NULL,
                         carry = NULL, decimal_comma = FALSE, encoding = NULL, skip = NULL,
                         delimiter = NULL, sheet = NULL, visit = NULL, test_visit = NULL,
                         retest_visit = NULL, report_id = FALSE) {
  options <- .options(data, na, na_only, id, carry, decimal_comma, encoding, skip, delimiter,
                      sheet, threads, visit, test_visit, retest_visit, report_id)
  .require_self_test()
  if (.is_path(data)) {
    report <- .engine(C_norav_report_file, path.expand(data), options)
  } else {
    table <- .table(data)
    report <- .engine(C_norav_report_table, table$cells, table$names, options)
  }
  .warn(report)
  report$lines
}
