#!/usr/bin/env bash
# The browser end-to-end test as CTest runs it: builds the browser version, installs playwright-core
# from the npm registry when it is missing, and drives Debian's Chromium through the game.
# Usage: run.sh ARTIFACT_FOLDER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
out="${1:-$root/build/web-e2e}"
"$root/scripts/web" build >/dev/null
if [ ! -d "$here/node_modules/playwright-core" ]; then
  (cd "$here" && npm install --no-audit --no-fund --loglevel=error >/dev/null)
fi
exec node "$here/web_e2e.mjs" "$root/build/web" "$out"
