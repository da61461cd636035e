"""Writes the table of cases the bindings' tests score: the browser test's cases
(tests/web/cases.json), one row each, with carried columns and rows that must be rejected.

usage: python3 cases_table.py CASES_JSON OUT_CSV
"""

import csv
import json
import sys

MEASURES = [
    "figure_immediate", "figure_delayed", "story_immediate", "story_delayed",
    "list_learning", "design_learning", "speed_info",
]

# Rows the browser cases do not hold: a score out of range, a text that is no number, and a
# measure left half entered beside a whole one.
EXTRA = [
    {"name": "out of range", "notes": "", "test": ["81"] + [""] * 6, "retest": ["20"] + [""] * 6},
    {"name": "not a number", "notes": "x", "test": ["", "", "12a", "", "", "", ""],
     "retest": ["", "", "30", "", "", "", ""]},
    {"name": "half entered", "notes": "", "test": ["", "", "30", "", "", "", "5"],
     "retest": ["", "", "35", "", "", "", ""]},
]


def file_score(text):
    """A score as a file holds it: the worksheet reads "-", "." and "-." as a zero with that sign,
    which the batch scorer refuses (in a file they mark missing values), so the file has the
    digit."""
    if text in ("-", ".", "-."):
        return "-0" if text.startswith("-") else "0"
    return text


def rows(cases):
    header = ["id", "site", "age", "notes"]
    for key in MEASURES:
        header += [key + "_test", key + "_retest"]
    yield header
    for i, case in enumerate(cases + EXTRA):
        row = ["P%02d" % (i + 1), "north" if i % 2 else "south, east", str(40 + i), case["notes"]]
        for test, retest in zip(case["test"], case["retest"]):
            row += [file_score(test), file_score(retest)]
        yield row


def main(argv):
    with open(argv[1], encoding="utf-8") as f:
        cases = json.load(f)
    with open(argv[2], "w", encoding="utf-8", newline="") as f:
        csv.writer(f, lineterminator="\n").writerows(rows(cases))


if __name__ == "__main__":
    main(sys.argv)
