# Ctrl+C while a large data frame is scored: a real SIGINT to a child R process.
test_that("an interrupt ends the call with R's interrupt and nothing left running", {
  skip_on_os("windows")
  folder <- tempfile("norav-interrupt-")
  dir.create(folder, mode = "0700")
  on.exit(unlink(folder, recursive = TRUE), add = TRUE)
  script <- file.path(folder, "child.R")
  writeLines(c(
    "library(norav)",
    "n <- 1000000",
    "set.seed(1)",
    "frame <- data.frame(story_immediate_test = sample(0:60, n, TRUE),",
    "                    story_immediate_retest = sample(0:60, n, TRUE),",
    "                    figure_immediate_test = sample(0:60, n, TRUE) + 0.5,",
    "                    figure_immediate_retest = sample(0:60, n, TRUE))",
    "writeLines(as.character(Sys.getpid()), 'pid.tmp')",
    "file.rename('pid.tmp', 'pid')",
    "outcome <- tryCatch({ norav_score(frame, threads = 1); 'finished' },",
    "                    interrupt = function(e) 'interrupted')",
    "# The threads of the process left once the call has ended.",
    "writeLines(c(outcome, length(list.files('/proc/self/task'))), 'out.tmp')",
    "file.rename('out.tmp', 'out')"), script)
  rscript <- file.path(R.home("bin"), "Rscript")
  old <- setwd(folder)
  on.exit(setwd(old), add = TRUE)
  system2(rscript, "child.R", wait = FALSE, stdout = "child.log", stderr = "child.log")
  waited <- 0
  while (!file.exists("pid") && waited < 120) {
    Sys.sleep(0.05)
    waited <- waited + 0.05
  }
  expect_true(file.exists("pid"))
  Sys.sleep(0.5)  # well inside the call, which takes seconds with one thread
  tools::pskill(as.integer(readLines("pid")), tools::SIGINT)
  sent <- Sys.time()
  while (!file.exists("out") && as.numeric(Sys.time() - sent, units = "secs") < 60) {
    Sys.sleep(0.02)
  }
  ended <- as.numeric(Sys.time() - sent, units = "secs")
  expect_identical(readLines("out"), c("interrupted", "1"))
  # Promptly, not once the whole frame is scored (a generous bound).
  expect_lt(ended, 5)
})
