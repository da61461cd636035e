"""Longitudinal tables as labs keep them: a REDCap export with a row per person and visit, paired
by id and visit and joined back to its rows with pandas.merge; the long form scored again; ids
repeated or missing told as warnings that name them."""

import io
import logging
import warnings

import pandas as pd
import pytest

import norav
from test_score import assert_as_native, csv_text

# Baseline and two follow-ups: 1002 has no baseline, 1003 its first follow-up twice, 1004 came to
# the baseline alone. The measures are named by their keys alone, as the header rules take them.
REDCAP = (
    "record_id,redcap_event_name,age,Story Immediate,story_delayed,speed_info\n"
    "1001,baseline_arm_1,70,30,25,50\n"
    "1001,followup_1_arm_1,70,33,27,55\n"
    "1001,followup_2_arm_1,71,35,,58\n"
    "1002,followup_1_arm_1,68,28,20,40\n"
    "1002,followup_2_arm_1,69,29,21,41\n"
    "1003,baseline_arm_1,75,20,15,30\n"
    "1003,followup_1_arm_1,75,22,16,35\n"
    "1003,followup_1_arm_1,75,23,17,36\n"
    "1003,followup_2_arm_1,76,25,18,38\n"
    "1004,baseline_arm_1,80,10,9,20\n"
)
VISITS = {"id": "record_id", "visit": "redcap_event_name", "test_visit": "baseline_arm_1"}
KEYS = ["record_id", "redcap_event_name"]


@pytest.fixture
def export(tmp_path):
    path = tmp_path / "export.csv"
    path.write_text(REDCAP, "utf-8")
    return path


def _quietly(call, *args, **kwargs):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", norav.RejectedRowsWarning)
        return call(*args, **kwargs)


def test_a_redcap_export_is_paired_as_norav_score_pairs_it(export, native, caplog):
    data = pd.read_csv(export)  # record_id and age as int64, as pandas reads them
    with caplog.at_level(logging.INFO, logger="norav"):
        with pytest.warns(norav.RejectedRowsWarning, match="^norav: 4 rows rejected"):
            scored = norav.score(data, **VISITS)
    assert any("rows paired by id with the test visit" in r.getMessage() for r in caplog.records)
    assert isinstance(scored.index, pd.RangeIndex)
    written = native("--id", "record_id", "--visit", "redcap_event_name", "--test-visit",
                     "baseline_arm_1", str(export))
    from_path = _quietly(norav.score, export, **VISITS)
    assert_as_native(from_path, written)
    # The frame's rows are counted from its first row, a file's lines from its header: the
    # messages that name two rows name them so; everything else is the file's.
    assert csv_text(scored.drop(columns="message")) == csv_text(
        from_path.drop(columns="message"))
    assert [m.split(" (")[0] for m in scored["message"]] == [
        m.split(" (")[0] for m in from_path["message"]]


def test_the_scored_rows_join_back_to_the_export_by_id_and_visit(export):
    data = pd.read_csv(export)
    scored = _quietly(norav.score, data, **VISITS)
    # The ids come back as text, as a path's do.
    data["record_id"] = data["record_id"].astype(str)
    done = scored[scored["status"] == "ok"].rename(columns={"id": "record_id"})
    joined = pd.merge(data, done, on=KEYS, how="left", suffixes=("", "_scored"),
                      validate="many_to_one")
    assert len(joined) == len(data)
    baseline = data[data["redcap_event_name"] == "baseline_arm_1"].set_index("record_id")
    paired = joined[joined["status"] == "ok"]
    assert list(zip(paired["record_id"], paired["redcap_event_name"])) == [
        ("1001", "followup_1_arm_1"),
        ("1001", "followup_2_arm_1"),
        ("1003", "followup_2_arm_1"),
    ]
    for _, row in paired.iterrows():
        # The test scores are the baseline row's, the retest scores the visit's own.
        assert row["story_immediate_test"] == baseline.at[row["record_id"], "Story Immediate"]
        assert row["story_immediate_retest"] == row["Story Immediate"]
        assert row["age_scored"] == str(row["age"])
    # Every retest row has its one row, scored or telling why not; the baseline rows have none.
    keyed = scored.rename(columns={"id": "record_id"})
    told = pd.merge(data, keyed, on=KEYS, how="inner", suffixes=("", "_scored"))
    why = dict(zip(told["record_id"] + " " + told["redcap_event_name"], told["message"]))
    assert why["1002 followup_1_arm_1"] == 'the id has no row of the test visit "baseline_arm_1"'
    assert "2 rows of visit" in why["1003 followup_1_arm_1"]
    assert "baseline_arm_1" not in set(told["redcap_event_name"])


def test_retest_visit_scores_the_visits_named_against_the_test_visit(export):
    data = pd.read_csv(export)
    second = _quietly(norav.score, data, **VISITS, retest_visit="followup_2_arm_1")
    assert list(second["redcap_event_name"]) == ["followup_2_arm_1"] * 3
    both = _quietly(norav.score, data, **VISITS,
                    retest_visit=["followup_1_arm_1", "followup_2_arm_1"])
    assert csv_text(both) == csv_text(_quietly(norav.score, data, **VISITS))
    # A numeric visit column is named by its numbers.
    times = data.replace({"baseline_arm_1": 0, "followup_1_arm_1": 1, "followup_2_arm_1": 2})
    times = times.rename(columns={"redcap_event_name": "time"}).astype({"time": "int64"})
    by_time = _quietly(norav.score, times, id="record_id", visit="time", test_visit=0,
                       retest_visit=[2])
    assert by_time["story_immediate_retest"].equals(second["story_immediate_retest"])
    assert list(by_time["time"]) == ["2"] * 3


def test_a_table_that_cannot_be_paired_raises_value_error(export):
    data = pd.read_csv(export)
    with pytest.raises(ValueError, match='the test visit "baseline" is in no row'):
        norav.score(data, **{**VISITS, "test_visit": "baseline"})
    with pytest.raises(ValueError, match="rows paired by visit need the test visit"):
        norav.score(data, id="record_id", visit="redcap_event_name")
    with pytest.raises(ValueError, match="is named as a retest visit too"):
        norav.report(data, **VISITS, retest_visit="baseline_arm_1")


def test_the_long_form_scored_again_gives_the_same_long_form(tmp_path, native, caplog):
    data = pd.DataFrame({"id": ["P1", "P2", "P3"], "site": ["a", "b", "c"],
                         "story_immediate_test": [30.0, 28.0, 99.0],
                         "story_immediate_retest": [35.0, None, 35.0],
                         "speed_info_test": [50.0, 60.0, 40.0],
                         "speed_info_retest": [55.0, 61.0, 45.0]})
    long = _quietly(norav.score, data, long=True)
    with caplog.at_level(logging.INFO, logger="norav"):
        again = _quietly(norav.score, long)
    assert any("the input is the long form" in r.getMessage() for r in caplog.records)
    assert csv_text(again) == csv_text(long)
    # As norav-score reads its own long form back.
    wide = tmp_path / "wide.csv"
    wide.write_text(csv_text(data), "utf-8")
    path = tmp_path / "long.csv"
    path.write_text(native("--long", str(wide)), "utf-8")
    assert_as_native(again, native(str(path)), long=True)
    assert_as_native(_quietly(norav.score, path), native(str(path)), long=True)


def test_ids_repeated_or_empty_are_told_naming_them():
    ids = ["A", "A", "B", "B", "C", "C", "D", "D", "E", "E", "F", "F", "G", ""]
    data = pd.DataFrame({"id": ids, "story_immediate_test": [30.0] * len(ids),
                         "story_immediate_retest": [35.0] * len(ids)})
    for call in (norav.score, norav.report):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            call(data)
        told = [str(w.message) for w in caught if w.category is norav.IdsWarning]
        assert told == [
            'norav: 6 ids stand on more than one row ("A", "B", "C", "D", "E", and 1 more): '
            "a join by id alone pairs each of their rows with every row of that id",
            "norav: 1 scored row has no id: a join by id cannot find it",
        ], call
        assert all(issubclass(w.category, norav.NoravWarning) for w in caught)
    # Unique ids: no word.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        norav.score(data.iloc[[0, 2, 4]])


def test_report_id_names_each_block(export):
    data = pd.read_csv(io.StringIO("id,story_immediate_test,story_immediate_retest\n"
                                   "P1,30,35\nP2,99,35\nP3,28,33\n"))
    with pytest.warns(norav.RejectedRowsWarning):
        lines = norav.report(data, report_id=True)
    # The rejected row leaves no block: the ids tell which block is whose.
    assert [line for line in lines if "Id:" in line] == [
        " User's Notes: Id: P1",
        " User's Notes: Id: P3",
    ]
    assert not any("Id:" in line for line in _quietly(norav.report, data))
    blocks = _quietly(norav.report, export, **VISITS, report_id=True)
    assert [line for line in blocks if "Id:" in line] == [" User's Notes: Id: 1001"] * 2 + [
        " User's Notes: Id: 1003"
    ]
