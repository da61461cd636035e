import decimal
import io
import math
import re
import warnings
from typing import Optional

import numpy as np
import pandas as pd
import pytest

import norav

# The cases hold rejected rows; the warning they give is tested on its own.
pytestmark = pytest.mark.filterwarnings("ignore::norav.RejectedRowsWarning")


def csv_text(frame: pd.DataFrame) -> str:
    """A frame as norav-score writes its CSV: numbers with 17 significant digits (zero as 0),
    never with an exponent, text quoted only when it holds a comma, a quote or a line break."""

    def cell(value) -> str:
        if isinstance(value, float):
            if math.isnan(value):
                return ""
            if value == 0:
                return "0"
            digits = "%.17g" % value
            return format(decimal.Decimal(digits), "f") if "e" in digits else digits
        text = "" if value is None else str(value)
        if any(c in text for c in ',"\r\n'):
            text = '"' + text.replace('"', '""') + '"'
        return text

    lines = [",".join(cell(str(name)) for name in frame.columns)]
    for row in frame.itertuples(index=False):
        lines.append(",".join(cell(v) for v in row))
    return "\n".join(lines) + "\n"


DECIMAL = re.compile(r"-?(\d+\.?\d*|\.\d+)")


def entered_value(text: str) -> Optional[float]:
    """An echoed score cell's value: NaN for an empty cell, None for one that is no number (or
    too large for a float)."""
    if text == "":
        return math.nan
    value = float(text) if DECIMAL.fullmatch(text) else math.inf
    return value if math.isfinite(value) else None


# Where a refused cell's message goes on to its remedy, which each front end words its own way.
REMEDY = "; if it marks a missing score, "


def assert_as_native(
    scored: pd.DataFrame, native_text: str, long: bool = False, decimal_comma: bool = False
) -> None:
    """The frame is what norav-score wrote, byte for byte as its CSV writes the frame, but for
    the entered scores, which the CSV echoes as read (000030, 30.50) and the frame holds as
    numbers: there by value. A rejected row with a cell that is no number (12a) has all its score
    cells NaN; an accepted row has none that is no number."""
    native = pd.read_csv(io.StringIO(native_text), dtype=str, keep_default_na=False)
    assert list(scored.columns) == list(native.columns)
    keys = [m.key for m in norav.measures()]
    entered = ["test", "retest"] if long else [k + s for k in keys for s in ("_test", "_retest")]
    per_row = len(keys) if long else 1
    # With decimal commas a score cell's comma is its decimal point.
    want = {
        c: [entered_value(t.replace(",", ".") if decimal_comma else t) for t in native[c]]
        for c in entered
    }
    for start in range(0, len(native), per_row):
        rows = range(start, start + per_row)
        lost = any(want[c][r] is None for c in entered for r in rows)
        if lost:
            assert all(native["status"][r] == "error" for r in rows), native.iloc[start]
            for c in entered:
                for r in rows:
                    want[c][r] = math.nan
    for c in entered:
        assert scored[c].dtype == np.float64, c
        # repr tells -0.0 from 0.0 and gives every digit.
        assert [repr(v) for v in scored[c]] == [repr(v) for v in want[c]], c
    as_written = scored.copy()
    for c in entered:
        as_written[c] = native[c].to_numpy(dtype=object)
    # A message's remedy is said in Python's words (the wordings table holds them): the rest of it
    # is norav-score's.
    said = [m.split(REMEDY)[0] for m in scored["message"]]
    assert said == [m.split(REMEDY)[0] for m in native["message"]]
    as_written["message"] = native["message"].to_numpy(dtype=object)
    assert csv_text(as_written) == native_text


def read_texts(path) -> pd.DataFrame:
    return pd.read_csv(path, dtype=str, keep_default_na=False)


PUBLISHED = {
    # T score and its limits, percent lower and its limits, as the worked examples print them.
    "story_immediate": ((44, 41, 46), (26.08, 19.45, 33.41)),
    "figure_delayed": ((45, 41, 49), (31.92, 18.40, 47.57)),
    "design_learning": ((57, 54, 60), (74.55, 64.03, 83.60)),
}


def test_published_examples_with_pandas():
    data = pd.read_csv(
        io.StringIO(
            "id,story_immediate_test,story_immediate_retest,figure_delayed_test,"
            "figure_delayed_retest,design_learning_test,design_learning_retest\n"
            "P1,30,35,20,30,30,35\n"
        )
    )
    scored = norav.score(data)
    assert scored.loc[0, "status"] == "ok"
    for key, (t, percent) in PUBLISHED.items():
        row = scored.loc[0]
        got_t = [row[key + s] for s in ("_t_score", "_t_low", "_t_high")]
        got_p = [row[key + s] for s in ("_percent_lower", "_percent_low", "_percent_high")]
        assert [round(v) for v in got_t] == list(t), key
        assert [round(v, 2) for v in got_p] == list(percent), key


@pytest.mark.parametrize("read", ["texts", "typed", "path"])
def test_cases_byte_for_byte(cases_csv, native, read):
    expected = native("--format", "csv", str(cases_csv))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        if read == "texts":
            scored = norav.score(read_texts(cases_csv))
        elif read == "typed":
            # pandas' own types: the scores become floats, the ages integers.
            typed = pd.read_csv(cases_csv, keep_default_na=False, na_values=[""])
            scored = norav.score(typed)
        else:
            scored = norav.score(cases_csv)
    if read == "typed":
        # "000030" read as 30 is scored as 30: every number and every row's outcome are the
        # texts' run's (carried columns keep their own types).
        texts = norav.score(read_texts(cases_csv))
        numbers = list(texts.select_dtypes("float64").columns) + ["status", "message"]
        pd.testing.assert_frame_equal(scored[numbers], texts[numbers], check_exact=True)
    else:
        assert_as_native(scored, expected)


@pytest.mark.parametrize("read", ["texts", "path"])
def test_long_form_byte_for_byte(cases_csv, native, read):
    expected = native("--long", str(cases_csv))
    data = read_texts(cases_csv) if read == "texts" else cases_csv
    assert_as_native(norav.score(data, long=True), expected, long=True)


def test_long_form_types_and_cells(cases_csv):
    data = pd.read_csv(cases_csv, keep_default_na=False, na_values=[""])
    data.index = data.index + 100
    keys = [m.key for m in norav.measures()]
    long = norav.score(data, long=True)
    assert list(long.columns[:6]) == ["id", "site", "age", "notes", "measure", "test"]
    assert long.index.equals(pd.RangeIndex(len(data) * len(keys)))
    # Carried columns keep their dtype, each value on its row's rows.
    assert long["age"].dtype == data["age"].dtype == np.int64
    assert long["age"].tolist() == np.repeat(data["age"].to_numpy(), len(keys)).tolist()
    assert long["measure"].dtype == object and long["measure"].tolist() == keys * len(data)
    assert set(long["status"]) == {"ok", "missing", "error"}
    # The wide form's numbers, bit for bit, a row's measures one after another.
    wide = norav.score(data)
    for name in ("test", "retest", "t_score", "t_low", "t_high", "percent_lower",
                 "percent_low", "percent_high"):
        cells = wide[[key + "_" + name for key in keys]].to_numpy().reshape(-1)
        np.testing.assert_array_equal(long[name].to_numpy().view(np.uint64), cells.view(np.uint64))
        assert long[name].dtype == np.float64
    for name in ("id", "notes", "message"):
        assert long[name].tolist() == np.repeat(wide[name].to_numpy(), len(keys)).tolist()


@pytest.mark.parametrize("from_path", [False, True])
def test_report_is_norav_scores_report(cases_csv, native, from_path):
    expected = native("--format", "report", str(cases_csv))
    # A file's rejected rows are named by their line, as norav-score names them.
    place = "line 10" if from_path else "row 7"
    with pytest.warns(norav.RejectedRowsWarning, match=place + ", id P07, figure_immediate_test"):
        lines = norav.report(cases_csv if from_path else read_texts(cases_csv))
    assert "\n".join(lines) + "\n" == expected


def test_rejected_rows_missing_measures_and_carried_columns(cases_csv):
    data = pd.read_csv(cases_csv, keep_default_na=False, na_values=[""])
    data.index = data.index + 100  # the input's index is kept
    with pytest.warns(norav.RejectedRowsWarning, match="2 rows rejected"):
        scored = norav.score(data)
    assert list(scored.columns[:6]) == ["id", "site", "age", "notes", "status", "message"]
    assert scored["notes"].tolist() == [v if isinstance(v, str) else "" for v in data["notes"]]
    assert scored["age"].dtype == data["age"].dtype == np.int64
    assert scored["site"].tolist() == data["site"].tolist()
    assert scored.index.tolist() == data.index.tolist()
    numbers = scored.select_dtypes("float64")
    assert len(numbers.columns) == 7 * 8
    rejected = scored["status"] == "error"
    assert rejected.sum() == 2
    assert scored.loc[rejected, "message"].iloc[0].startswith("figure_immediate_test: ")
    # A rejected row keeps its numbers (81 is out of range), and has no statistics. One with a
    # cell that is no number ("12a") has none.
    entered = [c for c in numbers.columns if c.endswith(("_test", "_retest"))]
    statistics = numbers.drop(columns=entered)
    assert statistics[rejected].isna().all().all()
    out_of_range = scored[scored["id"] == "P07"].iloc[0]
    assert (out_of_range["figure_immediate_test"], out_of_range["figure_immediate_retest"]) == (
        81, 20)
    assert numbers.loc[scored["id"] == "P08", entered].isna().all().all()
    empty = scored["id"] == "P02"
    assert scored.loc[empty, "status"].item() == "ok"
    assert numbers[empty].isna().all().all()
    half = scored[scored["id"] == "P09"].iloc[0]
    assert half["speed_info_test"] == 5 and math.isnan(half["speed_info_t_score"])
    assert (scored.loc[~rejected, "message"] == "").all()


@pytest.mark.parametrize(
    "frame, kwargs, error, match",
    [
        (pd.DataFrame({"story_immediat_test": [1]}), {}, ValueError, "story_immediate_test"),
        (pd.DataFrame({"id": [1], "ID": [2]}), {}, ValueError, "repeated column"),
        (pd.DataFrame({"story_immediate_test": [1]}), {"id": "subject"}, ValueError,
         'the id column "subject" is not in the header'),
        (pd.DataFrame({"age": [1]}), {}, ValueError, "no score column in the header"),
        ("not a frame", {}, ValueError, "cannot read"),
    ],
)
def test_what_is_refused(frame, kwargs, error, match):
    with pytest.raises(error, match=match):
        norav.score(frame, **kwargs)


def test_options_id_and_missing_texts(tmp_path):
    data = pd.DataFrame(
        {"subject": ["S1", "S2"], "story_immediate_test": ["30", "skip"],
         "story_immediate_retest": ["35", "35"]}
    )
    scored = norav.score(data, id="subject", na=["skip"])
    assert scored["id"].tolist() == ["S1", "S2"]
    path = tmp_path / "subjects.csv"
    data.to_csv(path, index=False)
    assert norav.score(path, id="subject", na=["skip"])["id"].tolist() == ["S1", "S2"]
    assert scored["status"].tolist() == ["ok", "ok"]
    assert round(scored.loc[0, "story_immediate_t_score"]) == 44
    rejected = norav.score(data, id="subject")
    assert rejected["status"].tolist() == ["ok", "error"]
    # A text without digits is no score; the message says how na= makes it a missing one.
    assert rejected.loc[1, "message"].endswith(
        '"skip" is not a score; if it marks a missing score, add "skip" to na (na=["skip"])')


def test_a_scored_frame_scored_again_is_the_same():
    data = pd.DataFrame(
        {"id": ["P1", "P2"], "age": [70, 64], "Story Immediate Test": [30.0, 31.0],
         "story.immediate.retest": [35.0, np.nan], "speed_info_test": [76.0, 60.0],
         "speed_info_retest": [70.5, 66.0]}
    )
    scored = norav.score(data)
    with pytest.warns(UserWarning, match="earlier run's results"):
        again = norav.score(scored)
    pd.testing.assert_frame_equal(again, scored)


def test_carried_extension_dtypes_are_kept():
    data = pd.DataFrame(
        {"visit": pd.Series([1, None], dtype="Int64"),
         "arm": pd.Categorical(["a", "b"]),
         "story_immediate_test": [30.0, np.nan], "story_immediate_retest": [35.0, np.nan]}
    )
    scored = norav.score(data)
    assert scored["visit"].dtype == "Int64" and scored["visit"].isna().tolist() == [False, True]
    assert isinstance(scored["arm"].dtype, pd.CategoricalDtype)
    assert scored["id"].tolist() == ["", ""]
    assert scored["status"].tolist() == ["ok", "ok"]
    long = norav.score(data, long=True)
    assert long["visit"].dtype == "Int64" and long["visit"].isna().sum() == 7
    assert isinstance(long["arm"].dtype, pd.CategoricalDtype)
    assert long["arm"].tolist() == ["a"] * 7 + ["b"] * 7


def test_measures_and_self_test():
    assert norav.self_test() is None
    measures = norav.measures()
    assert [m.key for m in measures][:3] == ["figure_immediate", "figure_delayed", "story_immediate"]
    assert len(measures) == 7 and all(m.max_score > 0 for m in measures)


def test_small_numbers_score_as_norav_score_scores_the_file(tmp_path, native):
    # pandas reads these as floats, which Python writes 1e-04 and 1e-05; the scorer takes no
    # exponent, so they must reach it in plain decimal notation.
    path = tmp_path / "small.csv"
    path.write_text(
        "id,story_immediate_test,story_immediate_retest,speed_info_test,speed_info_retest\n"
        "P1,0.0001,35,0.00001,60\n"
        "P2,0.00025,35,1.5,0.000123456789\n"
        "P3,30,100000,1.5,60\n"
    )
    frame = pd.read_csv(path)
    assert frame["story_immediate_test"].dtype == np.float64
    scored = norav.score(frame)
    assert scored["status"].tolist() == ["ok", "ok", "error"]
    assert_as_native(scored, native("--format", "csv", str(path)))
    # The numbers come back as they were handed over.
    for column in frame.columns[1:]:
        assert scored[column].tolist() == frame[column].tolist(), column
    # The same numbers as cells of an object column, a Decimal among them.
    objects = frame.astype(object)
    objects.loc[0, "story_immediate_test"] = decimal.Decimal("1E-4")
    pd.testing.assert_frame_equal(norav.score(objects), scored, check_exact=True)


def test_default_missing_texts_are_norav_scores(tmp_path, native):
    texts = ["N/A", "NaN", "#N/A", "na", " NA ", ""]
    path = tmp_path / "missing.csv"
    path.write_text(
        "id,story_immediate_test,story_immediate_retest\n"
        + "".join(f"P{i},{text},35\n" for i, text in enumerate(texts))
    )
    scored = norav.score(read_texts(path))
    assert scored["status"].tolist() == ["ok"] * len(texts)
    assert scored["story_immediate_test"].isna().all()
    assert_as_native(scored, native("--format", "csv", str(path)))


def wide_frame(carried: int) -> pd.DataFrame:
    columns = {"id": ["P1", "P2"], "story_immediate_test": [30.0, 31.0],
               "story_immediate_retest": [35.0, 35.0]}
    columns.update({f"c{i}": [i, -i] for i in range(carried)})
    return pd.DataFrame(columns)


def test_a_wide_table_and_a_long_cell_are_scored_whole():
    # A frame is not read through the CSV reader, whose records hold at most 4096 fields of
    # 1 MiB in all: 5,000 carried columns and a note of 1.1 MB are scored as the scorer's own
    # columns would be without them.
    for long in (False, True):
        narrow = norav.score(wide_frame(0), long=long)
        wide = norav.score(wide_frame(5000), long=long)
        assert len(wide.columns) == len(narrow.columns) + 5000
        assert list(wide.columns[1:5001]) == [f"c{i}" for i in range(5000)]
        assert wide["c4999"].tolist() == [4999] * (len(wide) // 2) + [-4999] * (len(wide) // 2)
        own = [c for c in narrow.columns if c != "id"]
        pd.testing.assert_frame_equal(wide[own], narrow[own], check_exact=True)
    note = pd.DataFrame({"id": ["P1", "P2"], "notes": ["short", "x" * 1_100_000],
                         "story_immediate_test": [30.0, 31.0],
                         "story_immediate_retest": [35.0, 35.0]})
    scored = norav.score(note)
    assert scored["status"].tolist() == ["ok", "ok"]
    assert scored["notes"].tolist() == ["short", "x" * 1_100_000]
    assert not scored["story_immediate_t_score"].isna().any()


def test_rejected_rows_give_one_warning_a_call():
    frame = pd.DataFrame({"id": [f"P{i}" for i in range(1, 9)],
                          "story_immediate_test": [30.0] + [99.0] * 7,
                          "story_immediate_retest": [35.0] * 8})
    for call in (norav.score, lambda f: norav.score(f, long=True), norav.report):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            call(frame)
        assert [w.category for w in caught] == [norav.RejectedRowsWarning], call
        text = str(caught[0].message)
        assert text.startswith("norav: 7 rows rejected"), text
        assert "row 2, id P2" in text and "row 6, id P6" in text and "P7" not in text
        assert text.endswith("; and 2 more")
    assert issubclass(norav.RejectedRowsWarning, UserWarning)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        norav.score(frame.iloc[:1])


# Score cells as a table holds them, with the value the frame gives back: an accepted row's is
# its number, however written; a rejected row's is its number too, but a row with a cell that is
# no number has none (its retest 35 included), since a float column cannot hold that cell.
ECHOED = [
    ("000030", "ok", 30.0, 35.0),
    ("30.50", "ok", 30.5, 35.0),
    ("-0", "ok", -0.0, 35.0),
    (" .5 ", "ok", 0.5, 35.0),
    ("7.", "ok", 7.0, 35.0),
    ("1.4125", "ok", 1.4125, 35.0),
    ("0." + "0" * 399 + "1", "ok", 0.0, 35.0),  # below the smallest double: zero, as scored
    ("81", "error", 81.0, 35.0),  # out of range: its numbers kept
    ("12a", "error", math.nan, math.nan),
    ("inf", "error", math.nan, math.nan),
    ("1e5", "error", math.nan, math.nan),
    ("-", "error", math.nan, math.nan),
    ("1" + "0" * 400, "error", math.nan, math.nan),  # too large for a double
]


def echoed_frame() -> pd.DataFrame:
    return pd.DataFrame({"id": [f"P{i}" for i in range(len(ECHOED))],
                         "story_immediate_test": [cell for cell, *_ in ECHOED],
                         "story_immediate_retest": ["35"] * len(ECHOED)})


def test_score_cells_come_back_as_numbers_and_rejected_rows_stay_rejected(tmp_path, native):
    data = echoed_frame()
    for long in (False, True):
        scored = norav.score(data, long=long)
        names = ("test", "retest") if long else ("story_immediate_test", "story_immediate_retest")
        if long:
            scored = scored[scored["measure"] == "story_immediate"].reset_index(drop=True)
        assert scored["status"].tolist() == [status for _, status, *_ in ECHOED]
        for name, at in zip(names, (2, 3)):
            assert [repr(v) for v in scored[name]] == [repr(row[at]) for row in ECHOED], name
    path = tmp_path / "echoed.csv"
    data.to_csv(path, index=False)
    assert_as_native(norav.score(data), native("--format", "csv", str(path)))
    assert_as_native(norav.score(data, long=True), native("--long", str(path)), long=True)


@pytest.mark.parametrize("table", ["cases", "echoed"])
def test_a_scored_frame_with_rejected_rows_scored_again_is_the_same(cases_csv, table):
    data = read_texts(cases_csv) if table == "cases" else echoed_frame()
    scored = norav.score(data)
    assert (scored["status"] == "error").sum() >= 2
    with pytest.warns(UserWarning, match="earlier run's results"):
        again = norav.score(scored)
    pd.testing.assert_frame_equal(again, scored, check_exact=True)
    # A row rejected for its cells is not rejected for its earlier status once they are right.
    fixed = scored.copy()
    fixed.loc[fixed["status"] == "error", ["story_immediate_test", "story_immediate_retest"]] = (
        30.0, 35.0)
    fixed.loc[fixed["status"] == "error", ["figure_immediate_test", "figure_immediate_retest"]] = (
        np.nan, np.nan)
    with pytest.warns(UserWarning, match="earlier run's results"):
        assert (norav.score(fixed)["status"] == "ok").all()
