"""What the tests share: the table of cases and the native norav-score they compare with."""

import importlib.util
import os
import subprocess
from pathlib import Path

import pytest

REPO = Path(__file__).resolve().parents[3]


def _cases_table_module():
    spec = importlib.util.spec_from_file_location(
        "cases_table", REPO / "bindings" / "common" / "cases_table.py"
    )
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.fixture(scope="session")
def cases_csv(tmp_path_factory) -> Path:
    """The browser test's cases with carried columns and rows to reject, as a CSV file."""
    path = tmp_path_factory.mktemp("cases") / "cases.csv"
    _cases_table_module().main(["", str(REPO / "tests" / "web" / "cases.json"), str(path)])
    return path


@pytest.fixture(scope="session")
def native():
    """Runs the native norav-score named by NORAV_SCORE; its standard output as text."""
    scorer = os.environ.get("NORAV_SCORE", "")
    if not scorer or not os.path.exists(scorer):
        pytest.skip("NORAV_SCORE names no norav-score")

    def run(*args: str) -> str:
        done = subprocess.run([scorer, *args], capture_output=True, check=False)
        assert done.returncode in (0, 1), done.stderr.decode()
        return done.stdout.decode("utf-8")

    return run
