# Longitudinal tables as labs keep them: a REDCap export with a row per person and visit, paired
# by id and visit and joined back to its rows with merge(); the long form scored again; ids
# repeated or missing told as warnings of class norav_ids that name them.

# Baseline and two follow-ups: 1002 has no baseline, 1003 its first follow-up twice, 1004 came to
# the baseline alone. The measures are named by their keys alone, as the header rules take them.
redcap <- paste0(
  "record_id,redcap_event_name,age,Story Immediate,story_delayed,speed_info\n",
  "1001,baseline_arm_1,70,30,25,50\n",
  "1001,followup_1_arm_1,70,33,27,55\n",
  "1001,followup_2_arm_1,71,35,,58\n",
  "1002,followup_1_arm_1,68,28,20,40\n",
  "1002,followup_2_arm_1,69,29,21,41\n",
  "1003,baseline_arm_1,75,20,15,30\n",
  "1003,followup_1_arm_1,75,22,16,35\n",
  "1003,followup_1_arm_1,75,23,17,36\n",
  "1003,followup_2_arm_1,76,25,18,38\n",
  "1004,baseline_arm_1,80,10,9,20\n")

export_file <- function() {
  path <- tempfile(fileext = ".csv")
  writeLines(redcap, path, sep = "")
  path
}

# record_id and age as integers, as read.csv reads them.
read_export <- function(path) utils::read.csv(path, check.names = FALSE)

by_visit <- function(data, test_visit = "baseline_arm_1", ...) {
  norav_score(data, id = "record_id", visit = "redcap_event_name", test_visit = test_visit, ...)
}

test_that("a REDCap export is paired as norav-score pairs it, the pairing told in a message", {
  path <- export_file()
  on.exit(unlink(path))
  data <- read_export(path)
  told <- NULL
  scored <- withCallingHandlers(
    without_rejections(by_visit(data)),
    norav_message = function(m) {
      told <<- conditionMessage(m)
      invokeRestart("muffleMessage")
    })
  expect_match(told, "^norav: rows paired by id with the test visit \"baseline_arm_1\"")
  from_path <- suppressMessages(without_rejections(by_visit(path)))
  expect_as_native(from_path, run_native("--id", "record_id", "--visit", "redcap_event_name",
                                         "--test-visit", "baseline_arm_1", path))
  # The frame's rows are counted from its first row, a file's lines from its header: the messages
  # that name two rows name them so; everything else is the file's.
  expect_identical(scored[names(scored) != "message"], from_path[names(from_path) != "message"])
  expect_identical(sub(" \\(.*", "", scored$message), sub(" \\(.*", "", from_path$message))
  expect_identical(row.names(scored), as.character(seq_len(nrow(scored))))
  expect_error(by_visit(data, test_visit = "baseline"),
               "the test visit \"baseline\" is in no row", class = "norav_error")
  expect_error(norav_score(data, id = "record_id", visit = "redcap_event_name"),
               "rows paired by visit need the test visit", class = "norav_error")
})

test_that("the scored rows join back to the export by id and visit with merge()", {
  path <- export_file()
  on.exit(unlink(path))
  data <- read_export(path)
  scored <- suppressMessages(without_rejections(by_visit(data)))
  done <- scored[scored$status == "ok", ]
  joined <- merge(data, done, by.x = c("record_id", "redcap_event_name"),
                  by.y = c("id", "redcap_event_name"), all.x = TRUE, suffixes = c("", "_scored"),
                  sort = FALSE)
  expect_identical(nrow(joined), nrow(data))
  paired <- joined[!is.na(joined$status), ]
  paired <- paired[order(paired$record_id, paired$redcap_event_name), ]
  expect_identical(paste(paired$record_id, paired$redcap_event_name),
                   c("1001 followup_1_arm_1", "1001 followup_2_arm_1", "1003 followup_2_arm_1"))
  # The test scores are the baseline row's, the retest scores the visit's own.
  baseline <- data[data$redcap_event_name == "baseline_arm_1", ]
  expect_identical(paired$story_immediate_test,
                   as.double(baseline$`Story Immediate`[match(paired$record_id,
                                                               baseline$record_id)]))
  expect_identical(paired$story_immediate_retest, as.double(paired$`Story Immediate`))
  expect_identical(paired$age_scored, as.character(paired$age))
  # Every retest row has its one row, scored or telling why not; the baseline rows have none.
  told <- merge(data, scored, by.x = c("record_id", "redcap_event_name"),
                by.y = c("id", "redcap_event_name"), suffixes = c("", "_scored"))
  why <- stats::setNames(told$message, paste(told$record_id, told$redcap_event_name))
  expect_identical(unname(why["1002 followup_1_arm_1"]),
                   "the id has no row of the test visit \"baseline_arm_1\"")
  expect_match(why[names(why) == "1003 followup_1_arm_1"], "2 rows of visit")
  expect_false("baseline_arm_1" %in% told$redcap_event_name)
})

test_that("retest_visit scores the visits named; a numeric visit column by its numbers", {
  path <- export_file()
  on.exit(unlink(path))
  data <- read_export(path)
  second <- suppressMessages(without_rejections(by_visit(data, retest_visit = "followup_2_arm_1")))
  expect_identical(second$redcap_event_name, rep("followup_2_arm_1", 3))
  both <- suppressMessages(without_rejections(
    by_visit(data, retest_visit = c("followup_1_arm_1", "followup_2_arm_1"))))
  expect_identical(both, suppressMessages(without_rejections(by_visit(data))))
  times <- data
  names(times)[2] <- "time"
  times$time <- match(times$time, c("baseline_arm_1", "followup_1_arm_1", "followup_2_arm_1")) - 1L
  by_time <- suppressMessages(without_rejections(
    norav_score(times, id = "record_id", visit = "time", test_visit = 0, retest_visit = 2)))
  expect_identical(by_time$story_immediate_retest, second$story_immediate_retest)
  expect_identical(by_time$time, rep("2", 3))
  skip_if_not_installed("tibble")
  expect_s3_class(suppressMessages(without_rejections(by_visit(tibble::as_tibble(data)))),
                  "tbl_df")
})

test_that("the long form scored again gives the same long form", {
  data <- data.frame(id = c("P1", "P2", "P3"), site = c("a", "b", "c"),
                     story_immediate_test = c(30, 28, 99), story_immediate_retest = c(35, NA, 35),
                     speed_info_test = c(50, 60, 40), speed_info_retest = c(55, 61, 45))
  long <- without_rejections(norav_score(data, long = TRUE))
  expect_message(again <- without_rejections(norav_score(long)), "the input is the long form",
                 class = "norav_message")
  expect_identical(again, long)
  wide <- tempfile(fileext = ".csv")
  written <- tempfile(fileext = ".csv")
  on.exit(unlink(c(wide, written)))
  writeLines(csv_lines(data), wide)
  writeLines(run_native("--long", wide), written)
  expect_as_native(suppressMessages(without_rejections(norav_score(written))),
                   run_native(written), long = TRUE)
})

test_that("ids repeated or empty are a norav_ids warning naming them", {
  ids <- c("A", "A", "B", "B", "C", "C", "D", "D", "E", "E", "F", "F", "G", "")
  data <- data.frame(id = ids, story_immediate_test = 30, story_immediate_retest = 35)
  for (call in list(norav_score, norav_report)) {
    told <- warnings_of(call(data))
    expect_length(told, 2L)
    for (w in told) expect_s3_class(w, c("norav_ids", "norav_warning"))
    expect_identical(vapply(told, conditionMessage, ""), c(
      paste0("norav: 6 ids stand on more than one row (\"A\", \"B\", \"C\", \"D\", \"E\", and 1 ",
             "more): a join by id alone pairs each of their rows with every row of that id"),
      "norav: 1 scored row has no id: a join by id cannot find it"))
  }
  expect_silent(norav_score(data[c(1, 3, 5), ]))
})

test_that("report_id begins each block's notes with its id", {
  data <- data.frame(id = c("P1", "P2", "P3"), story_immediate_test = c(30, 99, 28),
                     story_immediate_retest = c(35, 35, 33))
  lines <- without_rejections(norav_report(data, report_id = TRUE))
  # The rejected row leaves no block: the ids tell which block is whose.
  expect_identical(grep("Id:", lines, value = TRUE),
                   c(" User's Notes: Id: P1", " User's Notes: Id: P3"))
  expect_false(any(grepl("Id:", without_rejections(norav_report(data)))))
})

test_that("the visit arguments are checked first, each named", {
  data <- data.frame(id = "P1", time = 0, story_immediate = 30)
  cases <- list(
    list(list(visit = 3), "^visit must be the name of the column"),
    list(list(visit = c("a", "b")), "^visit must be"),
    list(list(test_visit = "baseline"), "^test_visit needs visit"),
    list(list(retest_visit = "month_6"), "^retest_visit needs visit"),
    list(list(visit = "time", test_visit = c(0, 1)), "^test_visit must be one text or number"),
    list(list(visit = "time", test_visit = NA), "^test_visit must be"),
    list(list(visit = "time", test_visit = Inf), "^test_visit must hold finite numbers"),
    list(list(visit = "time", test_visit = 0, retest_visit = list("a")), "^retest_visit must be"),
    list(list(visit = "time", test_visit = 0, retest_visit = ""), "^retest_visit must name"),
    list(list(report_id = "yes"), "^report_id must be TRUE or FALSE"))
  for (case in cases) {
    call <- if (is.null(case[[1]]$report_id)) norav_score else norav_report
    expect_error(do.call(call, c(list(data), case[[1]])), case[[2]], class = "norav_error")
  }
})
