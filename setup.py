"""Builds the Python module teku from the C++ sources, offline, with the
setuptools and pybind11 that Debian ships:

    pip install --no-build-isolation .
"""
import os
import re

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup

# At most TEKU_BUILD_JOBS compilers at once (4 unless set).
ParallelCompile("TEKU_BUILD_JOBS", default=4).install()

here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)


def cmake_lists(path):
    """The lists set() gives in a CMake file of plain set() lines: the build
    truth the module shares with every other build of teku."""
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    return {m.group(1): m.group(2).split() for m in re.finditer(r"\bset\((\w+)\s+([^)$]*)\)", text)}


layers = cmake_lists(os.path.join("cmake", "layers.cmake"))
# The floors of the libraries, as libteku.so holds them.
# (with the POSIX files of the floors that have platform pairs).
sources = [os.path.join("src", layer, source) for layer in layers["TEKU_LIBRARY_LAYERS"]
           for source in layers["TEKU_SOURCES_" + layer] + layers.get("TEKU_SOURCES_%s_posix" % layer, [])]
exact_float_flags = layers["TEKU_EXACT_FLOAT_FLAGS"]

with open(os.path.join("include", "teku", "version.h"), encoding="ascii") as f:
    version = re.search(r'#define TEKU_VERSION "([0-9.]+)"', f.read()).group(1)

setup(
    version=version,
    ext_modules=[
        Pybind11Extension(
            "teku._teku",
            ["python/_teku.cc"] + sources,
            include_dirs=["src", "include"],
            libraries=["mpfr", "gmp"],
            cxx_std=20,
            # Floating-point semantics stay exactly IEEE/x87, with the flags
            # of every other build.
            extra_compile_args=["-O2", "-Wall", "-Wextra"] + exact_float_flags,
            # The module ships stripped: no symbol table, no debugging
            # information (the interpreter finds it through .dynsym).
            extra_link_args=["-s"],
        )
    ],
    # Out of the way of the CMake build folders.
    options={"build": {"build_base": "build-python"}, "egg_info": {"egg_base": "build-python"}},
)
