#!/bin/sh
# The bindings (the browser module's C++ in web/, the Python module in
# python/) see teku as any host does: through include/teku/ alone, never a
# header of src/.
# Usage: binding_includes_test.sh SOURCE_DIR
set -eu
src=$1
found=$(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src"/web/*.cc "$src"/python/*.cc |
  grep -v '#[[:space:]]*include[[:space:]]*"teku/' || true)
[ -z "$found" ] || { echo "FAIL: a binding includes what is not teku's interface:" >&2; echo "$found" >&2; exit 1; }
count=$(cat "$src"/web/*.cc "$src"/python/*.cc | grep -c '#[[:space:]]*include[[:space:]]*"teku/')
[ "$count" -gt 0 ] || { echo "FAIL: no include of teku's interface found" >&2; exit 1; }
echo "the bindings include teku/ alone ($count includes)"
