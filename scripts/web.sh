#!/bin/sh
# teku for the browser, into build-web/: what it needs
# (scripts/web-deps.sh), the build (scripts/web-build.sh) and, with "test",
# its tests (scripts/web-test.sh).
#
#   scripts/web.sh          install what is missing, build
#   scripts/web.sh test     and run the tests
set -e
cd "$(dirname "$0")"
case "${1:-}" in
  '') ./web-deps.sh build && ./web-build.sh ;;
  test) ./web-deps.sh test && ./web-build.sh && ./web-test.sh ;;
  *) echo "usage: $0 [test]" >&2; exit 2 ;;
esac
