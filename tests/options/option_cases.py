"""The table of option cases (options.json) as the Python tests read it: each case's input file
and its options as norav-score's arguments."""

import json
from pathlib import Path

TABLE = Path(__file__).with_name("options.json")


def cases() -> list[dict]:
    return json.loads(TABLE.read_text("utf-8"))["cases"]


def write_input(case: dict, path: Path) -> Path:
    path.write_bytes(case["input"].encode(case.get("input_encoding", "utf-8")))
    return path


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
