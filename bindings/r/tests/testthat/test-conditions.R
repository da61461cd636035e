# R as R users expect it: the class of the input kept, the types a tibble holds, the package's
# own conditions and its arguments checked before anything is read.

scores <- function() {
  data.frame(id = c("P1", "P2"), age = c(40L, 41L), visit = as.Date(c("2024-03-01", NA)),
             group = factor(c("a", "b")), story_immediate_test = c(30, 99),
             story_immediate_retest = c(35, 35), stringsAsFactors = FALSE)
}

test_that("a tibble gives a tibble and a data.table a data.table, columns and values as a frame's", {
  frame <- scores()
  plain <- without_rejections(norav_score(frame))
  plain_long <- without_rejections(norav_score(frame, long = TRUE))
  expect_identical(class(plain), "data.frame")
  skip_if_not_installed("tibble")
  tbl <- tibble::as_tibble(frame)
  scored <- without_rejections(norav_score(tbl))
  expect_s3_class(scored, "tbl_df")
  expect_identical(as.data.frame(scored), `row.names<-`(plain, NULL))
  # The carried columns keep their types: a Date, a factor.
  expect_s3_class(scored$visit, "Date")
  expect_s3_class(scored$group, "factor")
  expect_s3_class(without_rejections(norav_score(tbl, long = TRUE)), "tbl_df")
  expect_identical(as.data.frame(without_rejections(norav_score(tbl, long = TRUE))), plain_long)
  # The tibble scored again is a tibble, its rows as they were.
  again <- suppressWarnings(norav_score(scored))
  expect_s3_class(again, "tbl_df")
  expect_identical(again$status, scored$status)
  skip_if_not_installed("data.table")
  dt <- data.table::as.data.table(frame)
  scored <- without_rejections(norav_score(dt))
  expect_s3_class(scored, "data.table")
  expect_identical(as.data.frame(scored), `row.names<-`(plain, NULL))
  expect_s3_class(without_rejections(norav_score(dt, long = TRUE)), "data.table")
})

test_that("a list column or a table in a column is refused in the package's words", {
  skip_if_not_installed("tibble")
  tbl <- tibble::tibble(id = c("P1", "P2"), story_immediate_test = c(30, 31),
                        story_immediate_retest = c(35, 35), visits = list(1:2, 3))
  expect_error(norav_score(tbl), "column \"visits\" is a list column", class = "norav_error")
  tbl$visits <- tibble::tibble(a = 1:2)
  expect_error(norav_score(tbl), "column \"visits\" holds a table", class = "norav_error")
})

test_that("errors are norav_error and warnings norav_warning, the rejected rows' one a subclass", {
  told <- warnings_of(norav_score(scores()))
  expect_length(told, 1L)
  expect_s3_class(told[[1]], c("norav_rejected_rows", "norav_warning"))
  expect_null(conditionCall(told[[1]]))
  scored <- without_rejections(norav_score(scores()))
  earlier <- warnings_of(norav_score(scored))
  expect_true(any(vapply(earlier, inherits, TRUE, "norav_warning")))
  failed <- tryCatch(norav_score(data.frame(age_at_test = 61, story_immediate_test = 30)),
                     norav_error = function(e) e)
  expect_s3_class(failed, "norav_error")
  expect_null(conditionCall(failed))
  expect_match(conditionMessage(failed), "carry = \"age_at_test\" keeps it$")
  kept <- norav_score(data.frame(age_at_test = 61, story_immediate_test = 30,
                                 story_immediate_retest = 35), carry = "age_at_test")
  expect_identical(kept$age_at_test, 61)
})

test_that("a wrong argument is named, in a short message, before anything is read", {
  big <- data.frame(id = paste0("P", seq_len(1e5)), story_immediate_test = 30,
                    story_immediate_retest = 35)
  wrong <- list(
    list(list(long = "no"), "long"), list(list(long = NA), "long"),
    list(list(na = list(1)), "na"), list(list(na = Inf), "na"),
    list(list(na_only = big), "na_only"), list(list(id = NULL), "id"),
    list(list(id = c("a", "b")), "id"), list(list(carry = 3), "carry"),
    list(list(decimal_comma = "yes"), "decimal_comma"), list(list(threads = 0), "threads"),
    list(list(threads = 2.5), "threads"), list(list(skip = 1), "skip"),
    list(list(encoding = "latin-1"), "encoding"), list(list(sheet = 1), "sheet"),
    list(list(delimiter = ";"), "delimiter")
  )
  for (w in wrong) {
    for (call in list(norav_score, norav_report)) {
      args <- w[[1]]
      if (identical(call, norav_report) && !is.null(args$long)) next
      failed <- tryCatch(do.call(call, c(list(big), args)), norav_error = function(e) e)
      expect_s3_class(failed, "norav_error")
      message <- conditionMessage(failed)
      expect_true(startsWith(message, paste0(w[[2]], " ")), label = message)
      expect_lt(nchar(message), 200L)
    }
  }
  for (args in list(list(encoding = "ebcdic"), list(skip = -1), list(delimiter = "|"),
                    list(sheet = 0))) {
    failed <- tryCatch(do.call(norav_score, c(list("scores.csv"), args)),
                       norav_error = function(e) e)
    expect_true(startsWith(conditionMessage(failed), paste0(names(args), " ")),
                label = conditionMessage(failed))
  }
  expect_error(norav_score(matrix(1)), "^data must be", class = "norav_error")
  # A number in na marks every cell of its value, as norav-score --na -99 does.
  coded <- data.frame(id = c("P1", "P2"), story_immediate_test = c("-99.0", "30"),
                      story_immediate_retest = 35)
  expect_identical(norav_score(coded, na = -99)$status, c("ok", "ok"))
})
