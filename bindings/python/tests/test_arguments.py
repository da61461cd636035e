"""Arguments are checked before anything is read: a wrong one raises TypeError (its type) or
ValueError (its value) naming it, in a short message that never prints the table."""

import inspect
import re
import pydoc
import warnings

import numpy as np
import pandas as pd
import pytest

import norav

# Large enough that a message printing it would show.
FRAME = pd.DataFrame({"id": [f"P{i}" for i in range(100_000)],
                      "story_immediate_test": np.full(100_000, 30.0),
                      "story_immediate_retest": np.full(100_000, 35.0)})


@pytest.mark.parametrize(
    "data, kwargs, error, argument",
    [
        (FRAME, {"long": "no"}, TypeError, "long"),
        (FRAME, {"long": 1}, TypeError, "long"),
        (FRAME, {"na": [[-99]]}, TypeError, "na"),
        (FRAME, {"na": FRAME}, TypeError, "na"),
        (FRAME, {"na": [float("nan")]}, ValueError, "na"),
        (FRAME, {"na_only": {"a": 1}}, TypeError, "na_only"),
        (FRAME, {"id": None}, TypeError, "id"),
        (FRAME, {"id": FRAME}, TypeError, "id"),
        (FRAME, {"carry": 3}, TypeError, "carry"),
        (FRAME, {"decimal_comma": "yes"}, TypeError, "decimal_comma"),
        (FRAME, {"threads": 0}, ValueError, "threads"),
        (FRAME, {"threads": 2.5}, TypeError, "threads"),
        (FRAME, {"skip": 1}, ValueError, "skip"),
        (FRAME, {"encoding": "latin-1"}, ValueError, "encoding"),
        (FRAME, {"sheet": 1}, ValueError, "sheet"),
        ("scores.csv", {"encoding": "ebcdic"}, ValueError, "encoding"),
        ("scores.csv", {"encoding": 1252}, TypeError, "encoding"),
        ("scores.csv", {"skip": -1}, ValueError, "skip"),
        ("scores.csv", {"skip": True}, TypeError, "skip"),
        ("scores.csv", {"delimiter": "|"}, ValueError, "delimiter"),
        ("scores.csv", {"sheet": 0}, ValueError, "sheet"),
        ("scores.csv", {"sheet": ["a"]}, TypeError, "sheet"),
        (FRAME, {"visit": 3}, TypeError, "visit"),
        (FRAME, {"visit": ""}, TypeError, "visit"),
        (FRAME, {"test_visit": "baseline"}, ValueError, "test_visit"),
        (FRAME, {"retest_visit": ["month_6"]}, ValueError, "retest_visit"),
        (FRAME, {"visit": "time", "test_visit": [0]}, TypeError, "test_visit"),
        (FRAME, {"visit": "time", "test_visit": float("nan")}, ValueError, "test_visit"),
        (FRAME, {"visit": "time", "test_visit": 0, "retest_visit": [None]}, TypeError,
         "retest_visit"),
        (FRAME, {"visit": "time", "test_visit": 0, "retest_visit": FRAME}, TypeError,
         "retest_visit"),
        (FRAME, {"report_id": "yes"}, TypeError, "report_id"),
        (FRAME.to_numpy(), {}, TypeError, "data"),
        (None, {}, TypeError, "data"),
    ],
)
def test_a_wrong_argument_is_named_in_a_short_message(data, kwargs, error, argument):
    for call in (norav.score, norav.report):
        # long is the scores' alone, report_id the report's.
        kwargs = {k: v for k, v in kwargs.items()
                  if k != ("report_id" if call is norav.score else "long")}
        if not kwargs and data is FRAME:
            continue
        with pytest.raises(error) as raised:
            call(data, **kwargs)
        message = str(raised.value)
        assert message.startswith(argument + " "), message
        assert len(message) < 200, message


def test_numbers_in_na_mark_every_cell_of_their_value():
    data = pd.DataFrame({"id": ["P1", "P2"], "story_immediate_test": ["-99.0", "30"],
                         "story_immediate_retest": [35, 35]})
    for na in (-99, [-99], [-99.0], np.array([-99])):
        assert norav.score(data, na=na)["status"].tolist() == ["ok", "ok"]


def test_the_warnings_are_norav_warnings():
    assert issubclass(norav.RejectedRowsWarning, norav.NoravWarning)
    assert issubclass(norav.NoravWarning, UserWarning)
    data = pd.DataFrame({"id": ["P1"], "story_immediate_test": [99]})
    with warnings.catch_warnings(record=True) as told:
        warnings.simplefilter("always")
        norav.score(data)
    assert [type(w.message) for w in told] == [norav.RejectedRowsWarning]
    with pytest.warns(norav.NoravWarning, match="earlier run's results"):
        norav.score(norav.score(data.assign(story_immediate_test=[30])))


def test_help_shows_the_signature_and_every_argument():
    shown = pydoc.render_doc(norav.score, renderer=pydoc.plaintext)
    for name in inspect.signature(norav.score).parameters:
        assert f"{name}:" in norav.score.__doc__, name
        assert name in shown, name
    assert re.search(r"decimal_comma: '?bool'? = False", shown), shown
    hints = inspect.get_annotations(norav.score, eval_str=True)
    assert hints["return"] is pd.DataFrame
    assert inspect.signature(norav.report).parameters.keys() == (
        inspect.signature(norav.score).parameters.keys() - {"long"}) | {"report_id"}
    assert "report_id:" in norav.report.__doc__
