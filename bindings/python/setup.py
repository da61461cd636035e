"""Builds the norav package: the engine's C++ sources compiled into norav._engine."""

import os
import subprocess
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
# The sdist carries the engine under engine/, laid out as in the checkout (src/, bindings/common)
# with its source list and version (make-sdist.sh); in a checkout they are two folders up.
BUNDLED = HERE / "engine"
IN_SDIST = (BUNDLED / "engine-sources.txt").is_file()
ROOT = BUNDLED if IN_SDIST else HERE.parent.parent


# The engine's sources as the CMake build lists them: the libraries up to the batch scorer's,
# without the command line. Every configured build writes the same list (engine-sources.txt in
# its folder) and the project's version beside it (version.txt); NORAV_ENGINE_SOURCES may name
# a list elsewhere.
def manifest():
    if IN_SDIST:
        return BUNDLED / "engine-sources.txt"
    named = os.environ.get("NORAV_ENGINE_SOURCES")
    found = [Path(named)] if named else sorted((ROOT / "build").glob("*/engine-sources.txt"))
    if not found or not found[0].is_file():
        raise SystemExit("no engine-sources.txt: configure a build first (cmake --preset cli)")
    return found[0]


def project_version(listed):
    written = listed.parent / "version.txt"
    if not written.is_file():
        raise SystemExit(f"no version.txt beside {listed}: configure that build again")
    return written.read_text().strip()


class ParallelBuild(build_ext):
    """Compiles on two processes unless told otherwise (the engine is some sixty files)."""

    def finalize_options(self):
        super().finalize_options()
        if self.parallel is None:
            self.parallel = int(os.environ.get("NORAV_BUILD_JOBS", "2"))


def pybind11_include():
    """pybind11's headers from its Python package when there is one; else the system's."""
    try:
        import pybind11
    except ImportError:
        return []
    return [pybind11.get_include()]


def named(path):
    """Paths in the sdist relative to it, as setuptools requires there; in a checkout absolute,
    which keeps the objects of ../../src inside the build folder."""
    return str(path.relative_to(HERE)) if IN_SDIST else str(path)


def workbook_flags():
    """The compiler's and the linker's flags for libzip, expat and zlib, which pkg-config finds
    (Debian's libzip-dev, libexpat1-dev, zlib1g-dev): with them the package reads workbooks as
    norav-score does; without them, or with NORAV_WORKBOOKS=0, it is built without."""
    if os.environ.get("NORAV_WORKBOOKS") == "0":
        return None
    flags = []
    for kind in ("--cflags", "--libs"):
        try:
            done = subprocess.run(["pkg-config", kind, "libzip", "expat", "zlib"],
                                  capture_output=True, text=True, check=False)
        except OSError:
            return None
        if done.returncode != 0:
            return None
        flags.append(done.stdout.split())
    return flags


LISTED = manifest()
WORKBOOKS = workbook_flags()
COMMON = ROOT / "bindings" / "common"
engine = Extension(
    "norav._engine",
    sources=[named(path) for path in sorted((HERE / "src").glob("*.cpp"))]
    + [named(path) for path in sorted(COMMON.glob("*.cpp"))]
    + [named(ROOT / line) for line in LISTED.read_text().split()],
    include_dirs=[named(ROOT / "src"), named(COMMON)] + pybind11_include(),
    language="c++",
    # The report's digits depend on the exact widths of the arithmetic: nothing may relax it.
    extra_compile_args=["-std=c++20", "-O2", "-fno-fast-math", "-fvisibility=hidden"]
    + (WORKBOOKS[0] if WORKBOOKS else []),
    extra_link_args=WORKBOOKS[1] if WORKBOOKS else [],
    define_macros=[("NORAV_HAVE_XLSX", None)] if WORKBOOKS else [],
)

# In a checkout, objects go to the project's build folder, never beside the sources.
options = {} if IN_SDIST else {"build": {"build_base": str(ROOT / "build" / "bindings" / "python-build")}}
setup(
    version=project_version(LISTED),
    packages=["norav"],
    package_data={"norav": ["py.typed"]},
    # Only py.typed: the sources the manifest names are the extension's, not the package's data.
    include_package_data=False,
    ext_modules=[engine],
    cmdclass={"build_ext": ParallelBuild},
    options=options,
)
