"""Scores retest changes on the NORAV memory battery from pandas, as norav-score does.

The rows go through the batch scorer's own code: the columns are matched, the cells checked and
the statistics computed exactly as ``norav-score --format csv`` does on the same table.
"""

from __future__ import annotations

import decimal
import logging
import os
import warnings
from typing import Iterable, NamedTuple, Optional, Sequence, Union

import numpy as np
import pandas as pd

from . import _engine

__all__ = [
    "score",
    "report",
    "measures",
    "missing_texts",
    "self_test",
    "Measure",
    "SelfTestError",
    "NoravWarning",
    "RejectedRowsWarning",
    "IdsWarning",
]

Data = Union[pd.DataFrame, str, "os.PathLike[str]"]
Texts = Union[str, int, float, Iterable[Union[str, int, float]]]
Visit = Union[str, int, float]

# How the rows were made (paired by visit, read back from the long form): said at INFO, which
# logging leaves unshown unless the caller asks for it.
_log = logging.getLogger("norav")


class SelfTestError(RuntimeError):
    """This build's arithmetic does not reproduce the published worked examples."""


class NoravWarning(UserWarning):
    """What a call tells besides its result: an earlier run's results in the input, notes cut, a
    warning of the numerical routines, rejected rows (RejectedRowsWarning)."""


class RejectedRowsWarning(NoravWarning):
    """Rows of the table were rejected: one warning a call counts them and names the first."""


class IdsWarning(NoravWarning):
    """Ids stand on more than one row (counted, the first five named), or scored rows have none
    (counted): a join by id would pair those rows wrongly."""


class Measure(NamedTuple):
    """One measure of the battery: its column key, its caption and its largest raw score."""

    key: str
    caption: str
    max_score: float


def self_test() -> Optional[str]:
    """Recomputes the published worked examples.

    Returns None when this build prints them as it must, else what differs. The package runs it
    when imported and refuses to score on a difference.
    """
    return _engine.self_test_failure()


_SELF_TEST_FAILURE = self_test()
if _SELF_TEST_FAILURE is not None:
    warnings.warn(
        "norav: this build's arithmetic does not reproduce the published results; "
        "scoring is refused: " + _SELF_TEST_FAILURE,
        RuntimeWarning,
        stacklevel=2,
    )


def _require_self_test() -> None:
    if _SELF_TEST_FAILURE is not None:
        raise SelfTestError(
            "this build's arithmetic does not reproduce the published results: "
            + _SELF_TEST_FAILURE
        )


def measures() -> list[Measure]:
    """The seven measures in catalogue order (the order of the output's measure columns)."""
    return [Measure(key, caption, max_score) for key, caption, max_score in _engine.measures()]


def missing_texts() -> list[str]:
    """The texts read as a missing score when ``na`` is not given, as norav-score reads them."""
    return list(_engine.default_missing_texts())


def _cell_text(value: object) -> str:
    if isinstance(value, str):
        return value
    if value is None or (np.ndim(value) == 0 and pd.isna(value)):
        return ""
    # Numbers in plain decimal notation: the scorer takes no exponent.
    if isinstance(value, (float, np.floating)):
        return _engine.number_text(float(value))
    if isinstance(value, decimal.Decimal):
        return format(value, "f")
    return str(value)


_INT32 = np.iinfo(np.int32)


def _column_cells(column: pd.Series) -> Union[np.ndarray, list[str]]:
    """A column's cells as the engine takes them: floats as numbers, integers as 32-bit ones
    where they fit (the smallest stands for a missing cell, so it does not), anything else as
    text."""
    if pd.api.types.is_extension_array_dtype(column.dtype):
        return [_cell_text(v) for v in column.tolist()]
    if pd.api.types.is_float_dtype(column.dtype):
        return np.ascontiguousarray(column.to_numpy(dtype=np.float64))
    if pd.api.types.is_integer_dtype(column.dtype):
        values = column.to_numpy()
        if len(values) == 0 or (values.min() > _INT32.min and values.max() <= _INT32.max):
            return np.ascontiguousarray(values.astype(np.int32))
    return [_cell_text(v) for v in column.tolist()]


def _table(data: pd.DataFrame) -> list[tuple[str, Union[np.ndarray, list[str]]]]:
    return [(str(name), _column_cells(data.iloc[:, i])) for i, name in enumerate(data.columns)]


def _shown(value: object) -> str:
    """A value for a message: its type and the start of its repr, never a whole table."""
    text = repr(value)
    if len(text) > 40:
        text = text[:37] + "..."
    return f"{type(value).__name__} {text}" if value is not None else "None"


def _is_whole(value: object) -> bool:
    return isinstance(value, (int, np.integer)) and not isinstance(value, (bool, np.bool_))


def _flag(name: str, value: object) -> bool:
    if not isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} must be True or False, not {_shown(value)}")
    return bool(value)


def _texts(name: str, value: object, numbers: bool = False) -> list[str]:
    """A str or a list of them (numbers too where numbers: -99 marks a missing score as
    ``--na -99`` does), for an option that takes several."""
    what = "a str or a list of str" + (" and numbers" if numbers else "")
    if value is None:
        return []
    items = [value] if isinstance(value, (str, int, float, np.number)) else value
    if isinstance(items, (pd.DataFrame, pd.Series, dict)) or not isinstance(items, Iterable):
        raise TypeError(f"{name} must be {what}, not {_shown(value)}")
    texts = []
    for item in items:
        if isinstance(item, str):
            texts.append(item)
        elif numbers and (_is_whole(item) or isinstance(item, (float, np.floating))):
            if not np.isfinite(item):
                raise ValueError(f"{name} must hold finite numbers, not {item!r}")
            texts.append(str(int(item)) if _is_whole(item) else _engine.number_text(float(item)))
        else:
            raise TypeError(f"{name} must be {what}, not one of {_shown(item)}")
    return texts


def _visit(name: str, value: object) -> str:
    """A visit's name: a str, or a number as a numeric visit column's cells read (0, 1.5)."""
    if isinstance(value, str):
        if value == "":
            raise ValueError(f"{name} must name a visit, not an empty str")
        return value
    if _is_whole(value):
        return str(int(value))
    if isinstance(value, (float, np.floating)):
        if not np.isfinite(value):
            raise ValueError(f"{name} must be a finite number, not {value!r}")
        return _engine.number_text(float(value))
    raise TypeError(f"{name} must be a visit (a str or a number), not {_shown(value)}")


def _options(
    data: object,
    na: object,
    na_only: object,
    id: object,
    carry: object,
    decimal_comma: object,
    encoding: object,
    skip: object,
    delimiter: object,
    sheet: object,
    threads: object,
    visit: object = None,
    test_visit: object = None,
    retest_visit: object = None,
    report_id: object = False,
) -> dict:
    """The call's arguments checked, each named in what is wrong with it, before anything is
    read; as the engine takes them."""
    is_path = isinstance(data, (str, os.PathLike))
    if not is_path and not isinstance(data, pd.DataFrame):
        raise TypeError(f"data must be a pandas DataFrame or a path, not {_shown(data)}")
    if not isinstance(id, str) or id == "":
        raise TypeError(f"id must be a column name (a str), not {_shown(id)}")
    options = {
        # An empty cell is always a missing score.
        "na": [t for t in _texts("na", na, numbers=True) if t != ""],
        "na_only": None,
        "id": id,
        "carry": _texts("carry", carry),
        "decimal_comma": _flag("decimal_comma", decimal_comma),
        "encoding": "",
        "skip": 0,
        "delimiter": "",
        "sheet": "",
        "threads": None,
        "visit": "",
        "test_visit": "",
        "retest_visit": [],
        "report_id": _flag("report_id", report_id),
    }
    if visit is not None:
        if not isinstance(visit, str) or visit == "":
            raise TypeError(
                f"visit must be the name of the column naming each row's visit (a str), "
                f"not {_shown(visit)}"
            )
        options["visit"] = visit
    if test_visit is not None:
        options["test_visit"] = _visit("test_visit", test_visit)
    if retest_visit is not None:
        items = [retest_visit] if isinstance(retest_visit, (str, int, float, np.number)) else None
        if items is None:
            if isinstance(retest_visit, (pd.DataFrame, dict)) or not isinstance(
                retest_visit, Iterable
            ):
                raise TypeError(
                    f"retest_visit must be a visit or a list of them, not {_shown(retest_visit)}"
                )
            items = list(retest_visit)
        options["retest_visit"] = [_visit("retest_visit", item) for item in items]
    if visit is None and (test_visit is not None or retest_visit is not None):
        name = "test_visit" if test_visit is not None else "retest_visit"
        raise ValueError(f"{name} needs visit, the column naming each row's visit")
    if na_only is not None:
        options["na_only"] = [t for t in _texts("na_only", na_only, numbers=True) if t != ""]
    if encoding is not None:
        if not isinstance(encoding, str):
            raise TypeError(f"encoding must be a str, not {_shown(encoding)}")
        if not _engine.encoding_known(encoding):
            raise ValueError(
                f"encoding must be one of {_engine.encoding_names()}, not {_shown(encoding)}"
            )
        options["encoding"] = encoding
    if skip is not None:
        if not _is_whole(skip):
            raise TypeError(f"skip must be a whole number of lines, not {_shown(skip)}")
        if not 0 <= skip <= _engine.max_skip():
            raise ValueError(f"skip must be from 0 to {_engine.max_skip()}, not {skip}")
        options["skip"] = int(skip)
    if delimiter is not None:
        if delimiter not in (",", ";", "\t", "tab"):
            raise ValueError(f"delimiter must be ',', ';' or '\\t', not {_shown(delimiter)}")
        options["delimiter"] = "\t" if delimiter == "tab" else delimiter
    if sheet is not None:
        if _is_whole(sheet):
            if sheet < 1:
                raise ValueError(f"sheet must be a sheet's name or its number from 1, not {sheet}")
            sheet = str(int(sheet))
        if not isinstance(sheet, str) or sheet == "":
            raise TypeError(f"sheet must be a sheet's name or its number, not {_shown(sheet)}")
        options["sheet"] = sheet
    if threads is not None:
        if not _is_whole(threads):
            raise TypeError(f"threads must be None or a whole number, not {_shown(threads)}")
        if not 1 <= threads <= _engine.max_threads():
            raise ValueError(f"threads must be from 1 to {_engine.max_threads()}, not {threads}")
        options["threads"] = int(threads)
    if not is_path:
        for name, value in (
            ("encoding", encoding),
            ("skip", skip),
            ("delimiter", delimiter),
            ("sheet", sheet),
        ):
            if value is not None:
                raise ValueError(
                    f"{name} says how to read a file: give its path, not a DataFrame read already"
                )
    return options


def _warn(
    messages: Sequence[str], rejected: str, shape: Sequence[str] = (), ids: Sequence[str] = ()
) -> None:
    for note in shape:
        _log.info("norav: %s", note)
    for message in messages:
        warnings.warn("norav: " + message, NoravWarning, stacklevel=3)
    if rejected:
        warnings.warn("norav: " + rejected, RejectedRowsWarning, stacklevel=3)
    for message in ids:
        warnings.warn("norav: " + message, IdsWarning, stacklevel=3)


def score(
    data: Data,
    long: bool = False,
    na: Optional[Texts] = None,
    id: str = "id",
    threads: Optional[int] = None,
    *,
    na_only: Optional[Texts] = None,
    carry: Optional[Union[str, Iterable[str]]] = None,
    decimal_comma: bool = False,
    encoding: Optional[str] = None,
    skip: Optional[int] = None,
    delimiter: Optional[str] = None,
    sheet: Optional[Union[str, int]] = None,
    visit: Optional[str] = None,
    test_visit: Optional[Visit] = None,
    retest_visit: Optional[Union[Visit, Iterable[Visit]]] = None,
) -> pd.DataFrame:
    """Scores every row of a table as ``norav-score --format csv`` does.

    Args:
        data: a DataFrame with a column per score (``story_immediate_test``,
            ``story_immediate_retest``, ...; matched without regard to case, surrounding
            blanks and how the words are joined, as ``Story Immediate Test``), or the path of a
            CSV file, read as norav-score reads it.
        long: the long form of ``norav-score --long``, tidy data as plotting libraries take it:
            a row per input row and measure instead of a row per input row.
        na: texts that also stand for a missing score, as ``norav-score --na``: a str or a
            list; a number (-99) marks every cell of its value (-99.0). Besides the default
            set (``missing_texts()``) unless ``na_only`` is given.
        id: the column that holds the ids (``--id``); it is matched and written as ``id``. A
            name other than ``id`` must be a column of the table.
        threads: how many threads compute the rows, as ``norav-score --threads`` (1 to 64);
            None, as many as there are processors. The result is the same whatever the count.
        na_only: the only texts that stand for a missing score (``--na-only``), instead of the
            default set; an empty cell and a missing value are always missing.
        carry: a column, or a list of them, carried as data whatever its name (``--carry``):
            ``age_at_test``, which looks like a score column, is kept instead of stopping the
            call.
        decimal_comma: a comma in a score cell is a decimal point (``--decimal-comma``;
            always so in a file with ';' between cells).
        encoding: a path's encoding (``--encoding``): ``utf-8`` (the default, also UTF-16
            with a byte-order mark), ``windows-1252``, ``latin-1``, ``utf-16``, ``utf-16le``
            or ``utf-16be``.
        skip: the lines of a path above its header, such as titles (``--skip``).
        delimiter: a path's character between cells, ``","``, ``";"`` or ``"\\t"``
            (``--delimiter``); None, found from the header.
        sheet: a workbook's sheet by name, or its number from 1 (``--sheet``), in a build
            that reads workbooks.
        visit: the column naming each row's visit, for a table with a row per visit, such as
            a REDCap longitudinal export (``redcap_event_name``) or tidy data (``time``)
            (``--visit``): a measure's column is named by the measure alone
            (``story_immediate``), and each retest visit's row is paired by id with the
            person's row of ``test_visit``, which gives the test scores.
        test_visit: with ``visit``, the visit giving the test scores (``--test-visit``): a
            str, or a number for a numeric visit column.
        retest_visit: with ``visit``, a visit giving retest scores or a list of them
            (``--retest-visit``); None, every visit but the test visit, each scored against
            the test visit.

        ``encoding``, ``skip``, ``delimiter`` and ``sheet`` say how to read a file: with a
        DataFrame they raise ValueError. Every argument is checked before anything is read,
        a wrong one raising TypeError (a wrong type) or ValueError (a wrong value) that names
        it.

    Returns:
        One row per input row, in input order with the input's index: ``id``, the carried
        columns (every column the scorer does not know, with its dtype), ``notes`` (as in the
        input, whole), ``status`` ("ok" or "error"), ``message`` (why a row was rejected) and per
        measure ``K_test``, ``K_retest``, ``K_t_score``, ``K_t_low``, ``K_t_high``,
        ``K_percent_lower``, ``K_percent_low``, ``K_percent_high`` as float64, NaN where
        norav-score writes an empty cell. ``K_test`` and ``K_retest`` are the scores as read,
        which norav-score echoes as text: here their values (``000030`` is 30.0), in a rejected
        row too. A rejected row with a score cell that is no number (``12a``) has all its score
        cells NaN; its status and message tell it, and scoring the returned frame again rejects
        it again. Text cells are str, empty where norav-score's are. From a path, the id and
        carried columns are str.

        With ``visit``, one row per row of a retest visit, in input order with a RangeIndex:
        the visit column is among the carried columns, so that
        ``pandas.merge(data, result, left_on=[id, visit], right_on=["id", visit])`` joins it
        back. A person without a row of the test visit, or with two rows of one visit, gets a
        rejected row saying so; a visit named that is in no row raises ValueError. The id and
        carried columns are str then, as from a path.

        A table in the long form (``id``, ``measure``, ``test``, ``retest`` and carried
        columns, as ``long=True`` gives) is scored as the rows it came from and returned in the
        long form, with a RangeIndex; its id and carried columns are str.

        With ``long=True``, one row per input row and measure, the measures in catalogue order,
        with a RangeIndex: ``id``, the carried columns (their dtypes kept, each value repeated
        on its row's rows), ``notes``, ``measure`` (the measure's key, str), ``test``,
        ``retest``, ``t_score``, ``t_low``, ``t_high``, ``percent_lower``, ``percent_low``,
        ``percent_high`` (float64, the wide form's ``K_`` columns), ``status`` ("ok", "missing"
        for a measure that was not computed, or "error" on each row of a rejected input row)
        and ``message``.

    Warns:
        RejectedRowsWarning: once a call when rows were rejected, counting them and naming the
            first five by row (for a path, by line) and id.
        IdsWarning: ids that stand on more than one row, counted and the first five named,
            or scored rows without an id, counted (not with ``visit``, where the pairing tells).
        NoravWarning: an earlier run's results in the input, notes cut, a warning of the
            numerical routines (RejectedRowsWarning and IdsWarning are ones too).

    How the rows were made (paired by visit, and how many; read back from the long form) is
    logged at INFO by the ``norav`` logger, unshown unless logging is set to show it.

    Raises:
        TypeError: an argument of the wrong type, named.
        ValueError: an argument out of its bounds, named; the header cannot be used (a repeated
            or misspelt score column), or a path cannot be read. A DataFrame has no bound of the CSV reader: thousands of
            columns and long notes are scored whole (a path is read as norav-score reads it).
        KeyboardInterrupt: Ctrl+C while the rows are scored; the call ends within half a second
            with nothing left running.
        SelfTestError: this build does not reproduce the published examples.

    Numbers reach the scorer in plain digits (0.0001, never 1e-04) and the results are built
    into the frame's arrays as the rows are scored, with no text in between: the statistics are
    the very doubles norav-score writes in 17 digits.
    """
    long = _flag("long", long)
    options = _options(
        data,
        na,
        na_only,
        id,
        carry,
        decimal_comma,
        encoding,
        skip,
        delimiter,
        sheet,
        threads,
        visit,
        test_visit,
        retest_visit,
    )
    _require_self_test()
    if isinstance(data, (str, os.PathLike)):
        columns, rows, messages, rejected, per_row, block, _, shape, ids = _engine.score_file(
            os.fspath(data), options, long
        )
        index = pd.RangeIndex(rows)
        frame = None
    else:
        frame = data
        columns, rows, messages, rejected, per_row, block, follows, shape, ids = (
            _engine.score_table(_table(frame), options, long)
        )
        # Rows made of several (paired visits, the long form read back) are numbered anew.
        index = pd.RangeIndex(rows) if long or not follows else frame.index
    _warn(messages, rejected, shape, ids)
    pieces: list[Union[pd.Series, pd.DataFrame]] = []
    run: list[int] = []  # the block's columns of the number columns met one after another

    def end_run() -> None:
        if run:
            # A frame over the block's columns as they are: the numbers are not copied.
            pieces.append(pd.DataFrame(block[:, run[0] : run[-1] + 1], index=index, copy=False))
            run.clear()

    for _, kind, place, values in columns:
        if kind == "number" and block is not None:
            run.append(place)
            continue
        end_run()
        if kind == "input":
            assert frame is not None
            # The input's own column: its dtype and values, whatever they are, each value on
            # as many rows as its input row gives.
            column = frame.iloc[:, place]
            if per_row != 1:
                column = column.iloc[np.repeat(np.arange(len(column)), per_row)]
                column.index = index
            pieces.append(column.copy())
        elif kind == "number":
            pieces.append(pd.Series(values, index=index, dtype="float64", copy=False))
        else:
            pieces.append(pd.Series(values, index=index, dtype=object))
    end_run()
    # Set by position: carried column names may repeat, as in the input.
    result = pd.concat(pieces, axis=1, ignore_index=True, copy=False)
    result.columns = pd.Index([name for name, *_ in columns], dtype=object)
    return result


def report(
    data: Data,
    na: Optional[Texts] = None,
    id: str = "id",
    threads: Optional[int] = None,
    *,
    na_only: Optional[Texts] = None,
    carry: Optional[Union[str, Iterable[str]]] = None,
    decimal_comma: bool = False,
    encoding: Optional[str] = None,
    skip: Optional[int] = None,
    delimiter: Optional[str] = None,
    sheet: Optional[Union[str, int]] = None,
    visit: Optional[str] = None,
    test_visit: Optional[Visit] = None,
    retest_visit: Optional[Union[Visit, Iterable[Visit]]] = None,
    report_id: bool = False,
) -> list[str]:
    """The report text of the accepted rows, as ``norav-score --format report`` writes it.

    The lines are those the results viewer would hold after computing the rows one after
    another, the ``notes`` column as User's Notes. A rejected row is left out, with a
    RejectedRowsWarning naming its row (the first being 1; for a file, the line where it
    starts) and why. The arguments are those of ``score``, checked as there, and:

    Args:
        report_id: each block's User's Notes begin with ``Id: `` and the row's id
            (``--report-id``), so that a block tells whose it is (no such line for a row
            without an id).
    """
    options = _options(
        data,
        na,
        na_only,
        id,
        carry,
        decimal_comma,
        encoding,
        skip,
        delimiter,
        sheet,
        threads,
        visit,
        test_visit,
        retest_visit,
        report_id,
    )
    _require_self_test()
    if isinstance(data, (str, os.PathLike)):
        lines, messages, rejected, shape, ids = _engine.report_file(os.fspath(data), options)
    else:
        lines, messages, rejected, shape, ids = _engine.report_table(_table(data), options)
    _warn(messages, rejected, shape, ids)
    return list(lines)
