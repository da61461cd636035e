library(testthat)
library(norav)

test_check("norav")
