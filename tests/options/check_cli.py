"""The table of option cases through norav-score: each case's cells as 'expect' holds them (with
'report', the report's lines 'expect_lines' among its lines), or the run refused with the words
of 'refused'.

usage: python3 check_cli.py NORAV_SCORE
"""

import csv
import io
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
import option_cases  # noqa: E402


def check(scorer: str, case: dict, folder: Path) -> list[str]:
    path = option_cases.write_input(case, folder, scorer)
    done = subprocess.run([scorer, *option_cases.cli_args(case["options"]),
                           *option_cases.format_args(case), str(path)],
                          capture_output=True, check=False)
    stderr = done.stderr.decode("utf-8", "replace")
    if "refused" in case:
        if done.returncode != 2 or case["refused"] not in stderr:
            return [f"not refused with {case['refused']!r}: status {done.returncode}, {stderr}"]
        return []
    if done.returncode not in (0, 1):
        return [f"status {done.returncode}: {stderr}"]
    if case.get("report"):
        lines = done.stdout.decode("utf-8").splitlines()
        return [f"no line {want!r} in the report" for want in case["expect_lines"]
                if want not in lines]
    rows = list(csv.DictReader(io.StringIO(done.stdout.decode("utf-8"))))
    faults = []
    for column, want in case["expect"].items():
        got = [row.get(column) for row in rows]
        if got != want:
            faults.append(f"{column}: {got} instead of {want}")
    return faults


def main(argv: list[str]) -> int:
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for case in option_cases.cases():
            for fault in check(argv[1], case, Path(folder)):
                print(f"FAIL {case['name']}: {fault}")
                failed += 1
    print(f"{len(option_cases.cases())} cases, {failed} faults")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
