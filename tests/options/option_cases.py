"""The table of option cases (options.json) as the Python tests read it: each case's input file
and its options as norav-score's arguments."""

import json
import subprocess
from pathlib import Path

TABLE = Path(__file__).with_name("options.json")


def cases() -> list[dict]:
    return json.loads(TABLE.read_text("utf-8"))["cases"]


def write_input(case: dict, folder: Path, scorer: str) -> Path:
    """The case's file in folder; a workbook made of it by the norav-score named."""
    path = folder / "input.csv"
    path.write_bytes(case["input"].encode(case.get("input_encoding", "utf-8")))
    if not case.get("workbook"):
        return path
    book = folder / "input.xlsx"
    subprocess.run([scorer, "--quiet", "--format", "xlsx", "-o", str(book), str(path)],
                   capture_output=True, check=True)
    return book


def cli_args(options: dict) -> list[str]:
    """--name with - for _, repeated for a list, alone for true."""
    args = []
    for name, value in options.items():
        flag = "--" + name.replace("_", "-")
        if value is True:
            args.append(flag)
        elif isinstance(value, list):
            for item in value:
                args += [flag, str(item)]
        else:
            args += [flag, str(value)]
    return args


def format_args(case: dict) -> list[str]:
    """A case with 'report' is the report's (the packages' report function), else the CSV's."""
    return ["--format", "report"] if case.get("report") else []
