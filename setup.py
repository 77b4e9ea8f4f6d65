"""Builds the Python module teku, offline, with the setuptools and pybind11
that Debian ships, and CMake and Ninja:

    pip install --no-build-isolation .

The library is teku's own static library, built by teku's CMake project as
every other build of it is (the same sources, flags and platform choices);
the module is its one file of bindings linked against it.
"""
import os
import re
import subprocess

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup

here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)
# Out of the way of the CMake build folders.
build_base = "build-python"
library_build = os.path.join(build_base, "library")

with open(os.path.join("include", "teku", "version.h"), encoding="ascii") as f:
    version = re.search(r'#define TEKU_VERSION "([0-9.]+)"', f.read()).group(1)


def library_libraries():
    """The libraries libteku.a needs, as its CMake build names them for
    pkg-config (MPFR and GMP only while teku still calls them)."""
    with open(os.path.join(library_build, "teku.pc.in"), encoding="utf-8") as f:
        line = re.search(r"^Libs\.private:(.*)$", f.read(), re.M).group(1)
    return [word[2:] for word in line.split() if word.startswith("-l") and word not in ("-lstdc++", "-lm")]


class BuildWithLibrary(build_ext):
    """Builds libteku.a with CMake first, then the module against it."""

    def run(self):
        jobs = os.environ.get("TEKU_BUILD_JOBS", "4")
        subprocess.check_call(["cmake", "-S", here, "-B", library_build, "-G", "Ninja",
                               "-DCMAKE_BUILD_TYPE=Release", "-DTEKU_BUILD_TESTS=OFF",
                               "-DTEKU_STATIC_RUNTIME=OFF", "-DTEKU_READLINE=OFF"])
        subprocess.check_call(["cmake", "--build", library_build, "--target", "teku_static",
                               "--parallel", jobs])
        for extension in self.extensions:
            extension.libraries = library_libraries()
        super().run()


setup(
    version=version,
    ext_modules=[
        Pybind11Extension(
            "teku._teku",
            ["python/_teku.cc"],
            include_dirs=["include", "src", os.path.join(library_build, "generated")],
            extra_objects=[os.path.join(library_build, "libteku.a")],
            cxx_std=20,
            extra_compile_args=["-O2", "-Wall", "-Wextra", "-fvisibility=hidden"],
            # The module ships stripped: no symbol table, no debugging
            # information (the interpreter finds it through .dynsym).
            extra_link_args=["-s"],
        )
    ],
    cmdclass={"build_ext": BuildWithLibrary},
    options={"build": {"build_base": build_base}, "egg_info": {"egg_base": build_base}},
)
