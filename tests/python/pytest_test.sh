#!/bin/sh
# Builds the Python module's wheel the way pip builds it for the README's
# `pip install --no-build-isolation .`, offline, installs that wheel into a
# virtual environment under WORK_DIR that sees Debian's packages, then runs
# the pytest tests against the built program (and the wheel, TEKU_WHEEL).
# Usage: pytest_test.sh SOURCE_DIR WORK_DIR TEKU_BINARY VERSION [PYTHON]
set -eu
src=$1
work=$2
export TEKU_BINARY=$3
export TEKU_VERSION=$4
export TEKU_SOURCE_DIR="$src"
python=${5:-/usr/bin/python3}
rm -rf "$work"
mkdir -p "$work/src"
# A copy of what the build reads, so that it writes nothing into the sources.
cp -r "$src/setup.py" "$src/pyproject.toml" "$src/README.md" "$src/src" "$src/include" "$src/python" "$src/tools" "$work/src/"
"$python" -m venv --system-site-packages "$work/venv"
(cd "$work/src" && "$work/venv/bin/pip" wheel --no-build-isolation --no-index --no-deps --quiet -w "$work/wheel" .)
export TEKU_WHEEL="$(ls "$work"/wheel/teku-*.whl)"
"$work/venv/bin/pip" install --no-index --quiet "$TEKU_WHEEL"
cd "$work"
"$work/venv/bin/python" -m pytest -p no:cacheprovider -q "$src/tests/python"
