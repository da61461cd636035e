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

.require_self_test <- function() {
  if (!is.null(.norav$self_test_failure)) {
    stop("this build's arithmetic does not reproduce the published results: ",
         .norav$self_test_failure, call. = FALSE)
  }
}

# A column's cells as the engine takes them: doubles and integers as numbers (NA missing), which
# the engine reads in plain digits (as.character(1e-4) is "1e-04"), everything else as text with
# NA as an empty cell.
.cells <- function(x) {
  if (is.factor(x)) x <- as.character(x)
  if (is.double(x) && is.null(attr(x, "class"))) return(as.double(x))
  if (is.integer(x) && is.null(attr(x, "class"))) return(as.integer(x))
  if (is.logical(x)) x <- ifelse(x, "TRUE", "FALSE")
  text <- as.character(x)
  text[is.na(x)] <- ""
  enc2utf8(text)
}

.is_path <- function(data) is.character(data) && length(data) == 1L

.table <- function(data) {
  if (!is.data.frame(data)) stop("data must be a data frame or the path of a CSV file",
                                 call. = FALSE)
  list(data = data, cells = lapply(data, .cells), names = enc2utf8(names(data)))
}

.missing <- function(na) {
  na <- as.character(na)
  na[!is.na(na) & nzchar(na)]
}

# NULL (as many as there are processors) or a whole number of threads, which the engine holds
# against its bounds.
.threads <- function(threads) {
  if (is.null(threads)) return(NULL)
  if (!is.numeric(threads) || length(threads) != 1L || is.na(threads) ||
      threads != round(threads) || abs(threads) > .Machine$integer.max) {
    stop("threads must be NULL or a whole number", call. = FALSE)
  }
  as.integer(threads)
}

# The scorer's warnings one by one, then one for all the rejected rows.
.warn <- function(notes) {
  for (m in notes$warnings) warning("norav: ", m, call. = FALSE)
  if (nzchar(notes$rejected)) {
    warning(warningCondition(paste0("norav: ", notes$rejected), class = "norav_rejected_rows"))
  }
}

norav_score <- function(data, long = FALSE, na = norav_missing_texts(), id = "id",
                        threads = NULL) {
  if (!is.logical(long) || length(long) != 1L || is.na(long)) {
    stop("long must be TRUE or FALSE", call. = FALSE)
  }
  threads <- .threads(threads)
  .require_self_test()
  if (.is_path(data)) {
    # Read as norav-score reads it; the id and carried columns are text then.
    scored <- .Call(C_norav_score_file, path.expand(data), .missing(na), as.character(id), long,
                    threads)
    table <- list(data = data.frame(row.names = seq_len(scored$rows)))
  } else {
    table <- .table(data)
    scored <- .Call(C_norav_score_table, table$cells, table$names, .missing(na),
                    as.character(id), long, threads)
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
  if (!long) row.names(result) <- row.names(table$data)
  result
}

norav_report <- function(data, na = norav_missing_texts(), id = "id", threads = NULL) {
  threads <- .threads(threads)
  .require_self_test()
  if (.is_path(data)) {
    report <- .Call(C_norav_report_file, path.expand(data), .missing(na), as.character(id),
                    threads)
  } else {
    table <- .table(data)
    report <- .Call(C_norav_report_table, table$cells, table$names, .missing(na),
                    as.character(id), threads)
  }
  .warn(report)
  report$lines
}
