"""Builds the norav package: the engine's C++ sources compiled into norav._engine."""

import os
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
SRC = ROOT / "src"
COMMON = HERE.parent / "common"

# The engine's libraries, and the batch scorer's pieces but the program, its command line and
# its output files (which need CLI11 and the process's descriptors). Workbooks stay off.
ENGINE = ["numeric", "distrib", "scoring", "checks", "outcome", "tables", "batch", "cli"]
LEFT_OUT = {"main.cpp", "command_line.cpp", "descriptor_output.cpp", "output_file.cpp"}


def engine_sources():
    sources = []
    for folder in ENGINE:
        sources += sorted(str(p) for p in (SRC / folder).glob("*.cpp") if p.name not in LEFT_OUT)
    return sources


class ParallelBuild(build_ext):
    """Compiles on two processes unless told otherwise (the engine is some sixty files)."""

    def finalize_options(self):
        super().finalize_options()
        if self.parallel is None:
            self.parallel = int(os.environ.get("NORAV_BUILD_JOBS", "2"))


engine = Extension(
    "norav._engine",
    sources=[str(HERE / "src" / "engine_module.cpp"), str(COMMON / "table_scoring.cpp")]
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
