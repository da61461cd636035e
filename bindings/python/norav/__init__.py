"""Scores retest changes on the NORAV memory battery from pandas, as norav-score does.

The rows go through the batch scorer's own code: the columns are matched, the cells checked and
the statistics computed exactly as ``norav-score --format csv`` does on the same table.
"""

from __future__ import annotations

import decimal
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
    "RejectedRowsWarning",
]

Data = Union[pd.DataFrame, str, "os.PathLike[str]"]


class SelfTestError(RuntimeError):
    """This build's arithmetic does not reproduce the published worked examples."""


class RejectedRowsWarning(UserWarning):
    """Rows of the table were rejected: one warning a call counts them and names the first."""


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
    if not isinstance(data, pd.DataFrame):
        raise TypeError(f"data must be a pandas DataFrame or a path, not {type(data).__name__}")
    return [(str(name), _column_cells(data.iloc[:, i])) for i, name in enumerate(data.columns)]


def _missing(na: Optional[Iterable[str]]) -> Optional[list[str]]:
    if na is None:
        return None
    if isinstance(na, str):
        na = [na]
    # An empty cell is always a missing score.
    return [text for text in na if text != ""]


def _warn(messages: Sequence[str], rejected: str) -> None:
    for message in messages:
        warnings.warn("norav: " + message, UserWarning, stacklevel=3)
    if rejected:
        warnings.warn("norav: " + rejected, RejectedRowsWarning, stacklevel=3)


def score(
    data: Data,
    long: bool = False,
    na: Optional[Iterable[str]] = None,
    id: str = "id",
    threads: Optional[int] = None,
) -> pd.DataFrame:
    """Scores every row of a table as ``norav-score --format csv`` does.

    Args:
        data: a DataFrame with a column per score (``story_immediate_test``,
            ``story_immediate_retest``, ...; matched without regard to case, surrounding
            blanks and how the words are joined, as ``Story Immediate Test``), or the path of a
            CSV file, read as norav-score reads it.
        long: the long form of ``norav-score --long``, tidy data as plotting libraries take it:
            a row per input row and measure instead of a row per input row.
        na: the texts that stand for a missing score, replacing norav-score's default set
            (``missing_texts()``); an empty cell and a missing value are always missing.
        id: the column that holds the ids; it is matched and written as ``id``. A name other
            than ``id`` must be a column of the table.
        threads: how many threads compute the rows, as ``norav-score --threads`` (1 to 64);
            None, as many as there are processors. The result is the same whatever the count.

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
        UserWarning: an earlier run's results in the input, a warning of the numerical routines.

    Raises:
        ValueError: the header cannot be used (a repeated or misspelt score column), or threads
            is out of its bounds. A DataFrame has no bound of the CSV reader: thousands of
            columns and long notes are scored whole (a path is read as norav-score reads it).
        KeyboardInterrupt: Ctrl+C while the rows are scored; the call ends within half a second
            with nothing left running.
        SelfTestError: this build does not reproduce the published examples.

    Numbers reach the scorer in plain digits (0.0001, never 1e-04) and the results are built
    into the frame's arrays as the rows are scored, with no text in between: the statistics are
    the very doubles norav-score writes in 17 digits.
    """
    _require_self_test()
    long = bool(long)
    if isinstance(data, (str, os.PathLike)):
        columns, rows, messages, rejected, per_row, block = _engine.score_file(
            os.fspath(data), _missing(na), id, long, threads
        )
        index = pd.RangeIndex(rows)
        frame = None
    else:
        frame = data
        columns, rows, messages, rejected, per_row, block = _engine.score_table(
            _table(frame), _missing(na), id, long, threads
        )
        index = pd.RangeIndex(rows) if long else frame.index
    _warn(messages, rejected)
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
    na: Optional[Iterable[str]] = None,
    id: str = "id",
    threads: Optional[int] = None,
) -> list[str]:
    """The report text of the accepted rows, as ``norav-score --format report`` writes it.

    The lines are those the results viewer would hold after computing the rows one after
    another, the ``notes`` column as User's Notes. A rejected row is left out, with a warning
    naming its row (the first being 1; for a file, the line where it starts) and why.
    """
    _require_self_test()
    if isinstance(data, (str, os.PathLike)):
        lines, messages, rejected = _engine.report_file(os.fspath(data), _missing(na), id, threads)
    else:
        lines, messages, rejected = _engine.report_table(_table(data), _missing(na), id, threads)
    _warn(messages, rejected)
    return list(lines)
