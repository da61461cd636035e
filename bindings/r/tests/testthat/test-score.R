test_that("the published worked examples give the published T scores and limits", {
  file <- tempfile(fileext = ".csv")
  on.exit(unlink(file))
  writeLines(c("id,story_immediate_test,story_immediate_retest,figure_delayed_test,",
               "figure_delayed_retest,design_learning_test,design_learning_retest"), file,
             sep = "")
  cat("\nP1,30,35,20,30,30,35\n", file = file, append = TRUE)
  scored <- norav_score(utils::read.csv(file))
  published <- list(
    story_immediate = c(44, 41, 46, 26.08, 19.45, 33.41),
    figure_delayed = c(45, 41, 49, 31.92, 18.40, 47.57),
    design_learning = c(57, 54, 60, 74.55, 64.03, 83.60)
  )
  for (key in names(published)) {
    got <- unlist(scored[1, paste0(key, c("_t_score", "_t_low", "_t_high", "_percent_lower",
                                          "_percent_low", "_percent_high"))])
    expect_equal(unname(round(got[1:3])), published[[key]][1:3])
    expect_equal(unname(round(got[4:6], 2)), published[[key]][4:6])
  }
  expect_identical(scored$status, "ok")
})

test_that("every case scores as norav-score does, byte for byte", {
  native <- run_native("--format", "csv", cases_file())
  texts <- without_rejections(norav_score(read_cases()))
  expect_as_native(texts, native)
  expect_as_native(without_rejections(norav_score(cases_file())), native)
  # Read as R reads a CSV (numbers typed: "000030" is 30), every number and every row's outcome
  # are the same.
  typed <- suppressWarnings(norav_score(utils::read.csv(cases_file(), check.names = FALSE)))
  same <- c(names(texts)[vapply(texts, is.double, logical(1))], "status", "message")
  expect_identical(typed[same], texts[same])
})

test_that("the long form is norav-score --long's, byte for byte, with the wide form's types", {
  native <- run_native("--long", cases_file())
  without_rejections({
    expect_as_native(norav_score(read_cases(), long = TRUE), native, long = TRUE)
    expect_as_native(norav_score(cases_file(), long = TRUE), native, long = TRUE)
  })
  cases <- utils::read.csv(cases_file(), check.names = FALSE, na.strings = character(0))
  keys <- norav_measures()$key
  long <- without_rejections(norav_score(cases, long = TRUE))
  expect_identical(names(long)[1:6], c("id", "site", "age", "notes", "measure", "test"))
  expect_identical(long$age, rep(cases$age, each = length(keys)))
  expect_type(long$age, "integer")
  expect_identical(long$measure, rep(keys, nrow(cases)))
  expect_identical(row.names(long), as.character(seq_len(nrow(long))))
  expect_setequal(unique(long$status), c("ok", "missing", "error"))
  # The wide form's numbers, cell for cell, a row's measures one after another.
  wide <- without_rejections(norav_score(cases))
  for (name in c("test", "retest", "t_score", "t_low", "percent_lower", "percent_high")) {
    cells <- as.matrix(wide[paste0(keys, "_", name)])
    expect_identical(long[[name]], as.vector(t(cells)))
  }
})

test_that("the report is norav-score's report", {
  native <- run_native("--format", "report", cases_file())
  expect_identical(suppressWarnings(norav_report(read_cases())), native)
  expect_identical(suppressWarnings(norav_report(cases_file())), native)
})

test_that("a file is read as norav-score reads it: semicolons and decimal commas", {
  file <- tempfile(fileext = ".csv")
  on.exit(unlink(file))
  writeLines(c("ID;Site;Story_Immediate_Test;Story_Immediate_Retest", "P1;north;30;35",
               "P2;south;30,5;NA"), file)
  expect_as_native(norav_score(file), run_native(file))
  expect_identical(norav_score(file)$story_immediate_test, c(30, 30.5))
})

test_that("a rejected row, missing measures and carried columns", {
  cases <- utils::read.csv(cases_file(), check.names = FALSE, na.strings = character(0))
  scored <- without_rejections(norav_score(cases))
  expect_identical(names(scored)[1:6], c("id", "site", "age", "notes", "status", "message"))
  expect_identical(scored$notes, cases$notes)
  expect_identical(scored$age, cases$age)
  expect_type(scored$age, "integer")
  rejected <- scored$status == "error"
  expect_identical(sum(rejected), 2L)
  expect_match(scored$message[rejected][1], "^figure_immediate_test: ")
  numbers <- vapply(scored, is.double, logical(1))
  entered <- grepl("_(test|retest)$", names(scored)) & numbers
  expect_true(all(is.na(unlist(scored[rejected, numbers & !entered]))))
  # A rejected row keeps its numbers (81 is out of range); one with a cell that is no number
  # ("12a") has none.
  out_of_range <- scored[cases$id == "P07", ]
  expect_identical(c(out_of_range$figure_immediate_test, out_of_range$figure_immediate_retest),
                   c(81, 20))
  expect_true(all(is.na(unlist(scored[cases$id == "P08", entered]))))
  empty <- which(cases$id == "P02")
  expect_identical(scored$status[empty], "ok")
  expect_true(all(is.na(unlist(scored[empty, numbers]))))
  half <- scored[cases$id == "P09", ]
  expect_identical(half$speed_info_test, 5)
  expect_true(is.na(half$speed_info_t_score))
  # The report leaves the rejected rows out; one warning names them with why.
  told <- warnings_of(norav_report(cases))
  expect_length(told, 1L)
  expect_match(told[[1]]$message, "^norav: 2 rows rejected and left out of the report: ")
  expect_match(told[[1]]$message, "row 7, id P07, figure_immediate_test")
})

test_that("measures, the self-test, and what is refused", {
  expect_true(norav_self_test())
  m <- norav_measures()
  expect_identical(nrow(m), 7L)
  expect_identical(m$key[3], "story_immediate")
  expect_error(norav_score(data.frame(story_immediat_test = 1)), "story_immediate_test")
  expect_error(norav_score(data.frame(id = 1), long = NA), "TRUE or FALSE")
  renamed <- norav_score(data.frame(subject = "S1", story_immediate_test = 30,
                                    story_immediate_retest = 35), id = "subject")
  expect_identical(renamed$id, "S1")
  expect_equal(round(renamed$story_immediate_t_score), 44)
  expect_error(norav_score(data.frame(story_immediate_test = 30), id = "subject"),
               "the id column \"subject\" is not in the header")
  expect_error(norav_score(data.frame(age = 70)), "no score column in the header")
  # data.frame() makes the names syntactic: Story.Immediate.Test.
  dotted <- norav_score(data.frame("Story Immediate Test" = 30, "Story Immediate Retest" = 35))
  expect_equal(round(dotted$story_immediate_t_score), 44)
})

test_that("small numbers and integers reach the scorer as norav-score reads them from the file", {
  # R writes these doubles 1e-04 and 1e-05 and the integer 100000 1e+05; the scorer takes no
  # exponent.
  file <- tempfile(fileext = ".csv")
  on.exit(unlink(file))
  writeLines(c("id,story_immediate_test,story_immediate_retest,speed_info_test,speed_info_retest",
               "P1,0.0001,35,0.00001,60", "P2,0.00025,35,1.5,0.000123456789",
               "P3,30,100000,1.5,60"), file)
  frame <- utils::read.csv(file)
  expect_type(frame$story_immediate_test, "double")
  expect_type(frame$story_immediate_retest, "integer")
  scored <- without_rejections(norav_score(frame))
  expect_identical(scored$status, c("ok", "ok", "error"))
  expect_as_native(scored, run_native(file))
  # The numbers come back as they were handed over.
  for (name in names(frame)[-1]) expect_identical(scored[[name]], as.double(frame[[name]]))
})

test_that("the texts read as a missing score are norav-score's", {
  texts <- c("N/A", "NaN", "#N/A", "na", " NA ", "")
  file <- tempfile(fileext = ".csv")
  on.exit(unlink(file))
  writeLines(c("id,story_immediate_test,story_immediate_retest",
               paste0("P", seq_along(texts), ",", texts, ",35")), file)
  frame <- utils::read.csv(file, colClasses = "character", na.strings = character(0),
                           strip.white = FALSE)
  scored <- norav_score(frame)
  expect_identical(scored$status, rep("ok", length(texts)))
  expect_true(all(is.na(scored$story_immediate_test)))
  expect_as_native(scored, run_native(file))
  expect_identical(norav_report(frame), run_native("--format", "report", file))
  # na adds to them, as norav-score --na does; na_only names the only ones.
  expect_identical(norav_score(frame, na_only = norav_missing_texts()), scored)
  expect_identical(norav_score(frame, na = "x"), scored)
})

wide_frame <- function(carried) {
  columns <- list(id = c("P1", "P2"), story_immediate_test = c(30, 31),
                  story_immediate_retest = c(35, 35))
  for (i in seq_len(carried)) columns[[paste0("c", i)]] <- c(i, -i)
  as.data.frame(columns, check.names = FALSE, stringsAsFactors = FALSE)
}

test_that("a wide table and a long cell are scored whole", {
  # A data frame is not read through the CSV reader, whose records hold at most 4096 fields of
  # 1 MiB in all: 5,000 carried columns and a note of 1.1 MB are scored as the scorer's own
  # columns would be without them.
  for (long in c(FALSE, TRUE)) {
    narrow <- norav_score(wide_frame(0), long = long)
    wide <- norav_score(wide_frame(5000), long = long)
    expect_identical(ncol(wide), ncol(narrow) + 5000L)
    expect_identical(names(wide)[2:5001], paste0("c", 1:5000))
    expect_identical(wide$c5000, rep(c(5000L, -5000L), each = nrow(wide) / 2))
    own <- setdiff(names(narrow), "id")
    expect_identical(wide[own], narrow[own])
  }
  note <- data.frame(id = c("P1", "P2"), notes = c("short", strrep("x", 1100000)),
                     story_immediate_test = c(30, 31), story_immediate_retest = c(35, 35))
  scored <- norav_score(note)
  expect_identical(scored$status, c("ok", "ok"))
  expect_identical(scored$notes, note$notes)
  expect_false(anyNA(scored$story_immediate_t_score))
})

test_that("rejected rows give one warning a call, counting them and naming the first", {
  frame <- data.frame(id = paste0("P", 1:8), story_immediate_test = c(30, rep(99, 7)),
                      story_immediate_retest = 35)
  calls <- list(function() norav_score(frame), function() norav_score(frame, long = TRUE),
                function() norav_report(frame))
  for (call in calls) {
    told <- warnings_of(call())
    expect_length(told, 1L)
    expect_s3_class(told[[1]], "norav_rejected_rows")
    text <- conditionMessage(told[[1]])
    expect_match(text, "^norav: 7 rows rejected")
    expect_match(text, "row 2, id P2")
    expect_match(text, "row 6, id P6")
    expect_false(grepl("P7", text, fixed = TRUE))
    expect_match(text, "; and 2 more$")
  }
  expect_length(warnings_of(norav_score(frame[1, ])), 0L)
})

# Score cells as a table holds them, with the value the frame gives back: an accepted row's is its
# number, however written; a rejected row's is its number too, but a row with a cell that is no
# number has none (its retest 35 included), since a double column cannot hold that cell.
echoed <- data.frame(
  text = c("000030", "30.50", "-0", " .5 ", "7.", "1.4125",
           paste0("0.", strrep("0", 399), "1"),  # below the smallest double: zero, as scored
           "81", "12a", "inf", "1e5", "-", paste0("1", strrep("0", 400))),
  status = rep(c("ok", "error"), c(7, 6)),
  test = c(30, 30.5, 0, 0.5, 7, 1.4125, 0, 81, rep(NA, 5)),
  retest = c(rep(35, 8), rep(NA, 5)),
  stringsAsFactors = FALSE
)
echoed_frame <- function() {
  data.frame(id = paste0("P", seq_len(nrow(echoed))), story_immediate_test = echoed$text,
             story_immediate_retest = "35", stringsAsFactors = FALSE)
}

test_that("score cells come back as numbers, and a rejected row's as far as they are numbers", {
  frame <- echoed_frame()
  scored <- without_rejections(norav_score(frame))
  long <- without_rejections(norav_score(frame, long = TRUE))
  story <- long[long$measure == "story_immediate", ]
  for (got in list(scored[c("status", "story_immediate_test", "story_immediate_retest")],
                   story[c("status", "test", "retest")])) {
    expect_identical(unname(as.list(got)), unname(as.list(echoed[-1])))
  }
  file <- tempfile(fileext = ".csv")
  on.exit(unlink(file))
  utils::write.csv(frame, file, row.names = FALSE)
  expect_as_native(scored, run_native(file))
  expect_as_native(long, run_native("--long", file), long = TRUE)
})

test_that("a scored frame with rejected rows scored again is the same", {
  for (data in list(read_cases(), echoed_frame())) {
    scored <- without_rejections(norav_score(data))
    expect_gte(sum(scored$status == "error"), 2L)
    told <- vapply(warnings_of(again <- norav_score(scored)), conditionMessage, "")
    expect_true(any(grepl("earlier run's results", told, fixed = TRUE)))
    expect_identical(again, scored)
    # A row rejected for its cells is not rejected for its earlier status once they are right.
    fixed <- scored
    bad <- fixed$status == "error"
    fixed$story_immediate_test[bad] <- 30
    fixed$story_immediate_retest[bad] <- 35
    fixed$figure_immediate_test[bad] <- NA
    fixed$figure_immediate_retest[bad] <- NA
    expect_true(all(suppressWarnings(norav_score(fixed))$status == "ok"))
  }
})
