"""Ctrl+C while a large frame is scored: a real SIGINT to a child Python process."""

import os
import signal
import subprocess
import sys
import time


CHILD = """
import os, signal, sys, time
# As an interactive Python has it, even when this test was started with SIGINT ignored (a
# background job of a shell), which the child would otherwise inherit.
signal.signal(signal.SIGINT, signal.default_int_handler)
import numpy as np, pandas as pd
import norav
n = 1_000_000
rng = np.random.default_rng(1)
frame = pd.DataFrame({
    "story_immediate_test": rng.integers(0, 61, n).astype(float),
    "story_immediate_retest": rng.integers(0, 61, n).astype(float),
    "figure_immediate_test": rng.integers(0, 61, n) + 0.5,
    "figure_immediate_retest": rng.integers(0, 61, n).astype(float),
})
print("scoring", flush=True)
start = time.monotonic()
try:
    norav.score(frame, threads=1)
    outcome = "finished"
except KeyboardInterrupt:
    outcome = "interrupted"
# The threads of the process left once the call has ended.
print(outcome, len(os.listdir("/proc/self/task")), time.monotonic() - start, flush=True)
"""


def test_ctrl_c_ends_the_call_with_keyboardinterrupt_and_nothing_left_running(tmp_path):
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    child = subprocess.Popen([sys.executable, "-c", CHILD], cwd=tmp_path, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "scoring\n"
        time.sleep(0.5)  # well inside the call, which takes seconds with one thread
        child.send_signal(signal.SIGINT)
        sent = time.monotonic()
        out, err = child.communicate(timeout=60)
        ended = time.monotonic() - sent
    finally:
        child.kill()
    assert len(out.split()) == 3, (out, err)
    outcome, threads, _ = out.split()
    assert (outcome, threads) == ("interrupted", "1"), (out, err)
    # Promptly, not once the whole frame is scored (a generous bound: Python's own exit
    # included).
    assert ended < 5, ended
