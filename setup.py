"""Builds the Python module teku from the C++ sources, offline, with the
setuptools and pybind11 that Debian ships:

    pip install --no-build-isolation .
"""
import glob
import os
import re

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup

# At most TEKU_BUILD_JOBS compilers at once (4 unless set).
ParallelCompile("TEKU_BUILD_JOBS", default=4).install()

here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)
sources = sorted(s for s in glob.glob("src/*/*.cc") + glob.glob("src/operations/kernel/*.cc")
                 if s != os.path.join("src", "driver", "main.cc"))

# The MPFR path (src/operations/functions.h): compiled and linked only while
# teku's own kernel lacks a function.
with open(os.path.join("src", "operations", "functions.h"), encoding="ascii") as f:
    kernel_complete = re.search(r"^#define TEKU_KERNEL_COMPLETE ([01])$", f.read(), re.M).group(1) == "1"
mpfr_sources = [os.path.join("src", "operations", name) for name in ("elementary_mpfr.cc", "fast_math.cc", "mpfr_memory.cc")]
if kernel_complete:
    sources = [s for s in sources if s not in mpfr_sources]

with open(os.path.join("include", "teku", "version.h"), encoding="ascii") as f:
    version = re.search(r'#define TEKU_VERSION "([0-9.]+)"', f.read()).group(1)

setup(
    version=version,
    ext_modules=[
        Pybind11Extension(
            "teku._teku",
            ["python/_teku.cc"] + sources,
            include_dirs=["src", "include"],
            libraries=[] if kernel_complete else ["mpfr", "gmp"],
            cxx_std=20,
            # Floating-point semantics stay exactly IEEE/x87.
            extra_compile_args=["-O2", "-ffp-contract=off", "-fno-fast-math", "-Wall", "-Wextra"],
            # The module ships stripped: no symbol table, no debugging
            # information (the interpreter finds it through .dynsym).
            extra_link_args=["-s"],
        )
    ],
    # Out of the way of the CMake build folders.
    options={"build": {"build_base": "build-python"}, "egg_info": {"egg_base": "build-python"}},
)
