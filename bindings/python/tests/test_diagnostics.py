"""The remedies the messages offer, in the package's words: the table every front end holds."""

import json
import warnings
from pathlib import Path

import pytest

import norav

REPO = Path(__file__).resolve().parents[3]
WORDINGS = json.loads((REPO / "tests" / "diagnostics" / "wordings.json").read_text("utf-8"))
PROVOKED = [row for row in WORDINGS["wordings"] if "input" in row]


@pytest.mark.parametrize("row", PROVOKED, ids=[f"{r['remedy']} {r['value']}" for r in PROVOKED])
def test_a_file_is_told_its_remedy_in_python_words(row, tmp_path):
    path = tmp_path / "input.csv"
    path.write_bytes(row["input"].encode(row.get("input_encoding", "utf-8")))
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            scored = norav.score(path)
    except ValueError as error:
        told = [str(error)]
    else:
        told = scored["message"].tolist()
    assert any(text.endswith(row["python"]) for text in told), told
