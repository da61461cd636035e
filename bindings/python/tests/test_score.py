import decimal
import io
import math
import warnings

import numpy as np
import pandas as pd
import pytest

import norav

# The cases hold rejected rows; the warning they give is tested on its own.
pytestmark = pytest.mark.filterwarnings("ignore::norav.RejectedRowsWarning")


def csv_text(frame: pd.DataFrame) -> str:
    """A frame as norav-score writes its CSV: numbers with 17 significant digits (zero as 0),
    text quoted only when it holds a comma, a quote or a line break."""

    def cell(value) -> str:
        if isinstance(value, float):
            if math.isnan(value):
                return ""
            return "0" if value == 0 else "%.17g" % value
        text = "" if value is None else str(value)
        if any(c in text for c in ',"\r\n'):
            text = '"' + text.replace('"', '""') + '"'
        return text

    lines = [",".join(cell(str(name)) for name in frame.columns)]
    for row in frame.itertuples(index=False):
        lines.append(",".join(cell(v) for v in row))
    return "\n".join(lines) + "\n"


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
        # A text such as "-0" or "000030" reads back as its number, so only the results are
        # compared with the texts' run.
        expected_frame = norav.score(read_texts(cases_csv))
        results = [c for c in scored.columns if c.endswith(("_t_score", "_t_low", "_percent_high"))]
        ok = scored["status"] == "ok"
        pd.testing.assert_frame_equal(scored.loc[ok, results], expected_frame.loc[ok, results])
    else:
        assert csv_text(scored) == expected


@pytest.mark.parametrize("read", ["texts", "path"])
def test_long_form_byte_for_byte(cases_csv, native, read):
    expected = native("--long", str(cases_csv))
    data = read_texts(cases_csv) if read == "texts" else cases_csv
    assert csv_text(norav.score(data, long=True)) == expected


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
    assert numbers[rejected].isna().all().all()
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
        '"skip" is not a score; if it marks a missing score, add "skip" to na= '
        '(na=[*norav.missing_texts(), "skip"])')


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
    assert csv_text(scored) == native("--format", "csv", str(path))
    # The same numbers as cells of an object column, a Decimal among them.
    objects = frame.astype(object)
    objects.loc[0, "story_immediate_test"] = decimal.Decimal("1E-4")
    assert csv_text(norav.score(objects)) == csv_text(scored)


def test_default_missing_texts_are_norav_scores(tmp_path, native):
    texts = ["N/A", "NaN", "#N/A", "na", " NA ", ""]
    path = tmp_path / "missing.csv"
    path.write_text(
        "id,story_immediate_test,story_immediate_retest\n"
        + "".join(f"P{i},{text},35\n" for i, text in enumerate(texts))
    )
    scored = norav.score(read_texts(path))
    assert scored["status"].tolist() == ["ok"] * len(texts)
    assert csv_text(scored) == native("--format", "csv", str(path))


def wide_frame(carried: int) -> pd.DataFrame:
    columns = {"id": ["P1", "P2"], "story_immediate_test": [30.0, 31.0],
               "story_immediate_retest": [35.0, 35.0]}
    columns.update({f"c{i}": [i, -i] for i in range(carried)})
    return pd.DataFrame(columns)


def test_a_table_is_handed_back_whole_or_refused():
    # The scored table is read back through the CSV reader, whose records hold at most 4096
    # fields: the output's 60 columns of its own and 4036 carried ones are the most there is.
    own = len(norav.score(wide_frame(0)).columns)
    fits = norav.score(wide_frame(4096 - own))
    assert len(fits.columns) == 4096 and fits.columns[-1] == "speed_info_percent_high"
    assert fits["status"].tolist() == ["ok", "ok"]
    assert fits[f"c{4095 - own}"].tolist() == [4095 - own, own - 4095]
    for frame, long in ((wide_frame(4097 - own), False), (wide_frame(5000), False),
                        (wide_frame(5000), True)):
        with pytest.raises(ValueError, match="header is a record of more than 4096 fields"):
            norav.score(frame, long=long)
    # A cell longer than a record may be.
    note = pd.DataFrame({"id": ["P1", "P2"], "notes": ["short", "x" * 1_100_000],
                         "story_immediate_test": [30.0, 31.0],
                         "story_immediate_retest": [35.0, 35.0]})
    with pytest.raises(ValueError, match="row for row 2 is a record longer than 1048576 bytes"):
        norav.score(note)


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
