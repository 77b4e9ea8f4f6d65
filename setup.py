"""Builds the Python module teku from the C++ sources, offline, with the
setuptools and pybind11 that Debian ships:

    pip install --no-build-isolation .
"""
import glob
import os
import re
import shlex
import subprocess

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup

# At most TEKU_BUILD_JOBS compilers at once (4 unless set).
ParallelCompile("TEKU_BUILD_JOBS", default=4).install()

here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)
sources = sorted(s for s in glob.glob("src/*/*.cc") if s != os.path.join("src", "driver", "main.cc"))

# The CP932 tables, from which the compiler works out the Shift-JIS form of
# teku's fixed texts: written from this machine's iconv by
# tools/make_cp932_table.cc, as the CMake build writes them.
generated = os.path.join("build-python", "generated")
os.makedirs(generated, exist_ok=True)
generator = os.path.join(generated, "make_cp932_table")
subprocess.run(shlex.split(os.environ.get("CXX", "c++")) + ["-std=c++20", "-O2", "-o", generator,
               os.path.join("tools", "make_cp932_table.cc")], check=True)
subprocess.run([generator, os.path.join(generated, "cp932_encoding.inc"),
                os.path.join(generated, "cp932_decoding.inc")], check=True)

with open(os.path.join("include", "teku", "version.h"), encoding="ascii") as f:
    version = re.search(r'#define TEKU_VERSION "([0-9.]+)"', f.read()).group(1)

setup(
    version=version,
    ext_modules=[
        Pybind11Extension(
            "teku._teku",
            ["python/_teku.cc"] + sources,
            include_dirs=["src", "include", generated],
            libraries=["mpfr", "gmp"],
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
