"""Builds the norav package: the engine's C++ sources compiled into norav._engine."""

import os
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
SRC = ROOT / "src"
COMMON = HERE.parent / "common"

# The engine's sources as the CMake build lists them: the libraries up to the batch scorer's,
# without the command line. Every configured build writes the same list (engine-sources.txt in
# its folder); NORAV_ENGINE_SOURCES may name one elsewhere. Workbooks stay off.
def engine_sources():
    named = os.environ.get("NORAV_ENGINE_SOURCES")
    found = [Path(named)] if named else sorted((ROOT / "build").glob("*/engine-sources.txt"))
    if not found or not found[0].is_file():
        raise SystemExit("no engine-sources.txt: configure a build first (cmake --preset cli)")
    return [str(ROOT / line) for line in found[0].read_text().split()]


class ParallelBuild(build_ext):
    """Compiles on two processes unless told otherwise (the engine is some sixty files)."""

    def finalize_options(self):
        super().finalize_options()
        if self.parallel is None:
            self.parallel = int(os.environ.get("NORAV_BUILD_JOBS", "2"))


engine = Extension(
    "norav._engine",
    sources=[
        str(HERE / "src" / "engine_module.cpp"),
        str(COMMON / "table_scoring.cpp"),
        str(COMMON / "diagnostic_words.cpp"),
    ]
    + engine_sources(),
    include_dirs=[str(SRC), str(COMMON)],
    language="c++",
    # The report's digits depend on the exact widths of the arithmetic: nothing may relax it.
    extra_compile_args=["-std=c++20", "-O2", "-fno-fast-math", "-fvisibility=hidden"],
)

setup(
    name="norav",
    version="0.2.0",
    description="Scores retest changes on the NORAV memory battery, as norav-score does",
    packages=["norav"],
    package_data={"norav": ["py.typed"]},
    ext_modules=[engine],
    cmdclass={"build_ext": ParallelBuild},
    # Objects go to the project's build folder, never beside the sources.
    options={"build": {"build_base": str(ROOT / "build" / "bindings" / "python-build")}},
    python_requires=">=3.9",
    install_requires=["pandas"],
)
