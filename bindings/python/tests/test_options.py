"""The table of option cases every front end runs (tests/options/options.json): each case's file
scored by its path, and read as a frame of text columns where the options apply to one, gives
what norav-score gives with the same options; a refused case raises ValueError with its words."""

import importlib.util
import os
import re
import warnings
from pathlib import Path

import pandas as pd
import pytest

import norav
from test_score import assert_as_native

REPO = Path(__file__).resolve().parents[3]
_spec = importlib.util.spec_from_file_location(
    "option_cases", REPO / "tests" / "options" / "option_cases.py"
)
option_cases = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(option_cases)
CASES = option_cases.cases()


def _scored(data, options: dict, report: bool = False):
    # A workbook norav-score wrote holds an earlier run's results, which the warnings tell.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", norav.NoravWarning)
        return (norav.report if report else norav.score)(data, **options)


@pytest.mark.parametrize("case", CASES, ids=[c["name"] for c in CASES])
def test_each_option_case_as_norav_score(case, tmp_path, native):
    path = option_cases.write_input(case, tmp_path, os.environ["NORAV_SCORE"])
    options = case["options"]
    if case.get("workbook"):
        try:
            _scored(path, {"sheet": 1})
        except ValueError as error:
            if "reads no workbooks" in str(error):
                pytest.skip("this build of the package reads no workbooks")
    inputs = [path]
    if case.get("frame"):
        inputs.append(pd.read_csv(path, dtype=str, keep_default_na=False))
    for data in inputs:
        if "refused" in case:
            with pytest.raises(ValueError, match=re.escape(case["refused"])):
                _scored(data, options)
            continue
        written = native(*option_cases.cli_args(options), *option_cases.format_args(case),
                         str(path))
        if case.get("report"):
            assert _scored(data, options, report=True) == written.split("\n")[:-1]
            continue
        scored = _scored(data, options)
        # The long form read back is written in the long form.
        assert_as_native(scored, written, long=options.get("long", False) or
                         "measure" in scored.columns,
                         decimal_comma=options.get("decimal_comma", False))
