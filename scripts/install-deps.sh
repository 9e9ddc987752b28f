#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt that are missing.
# Idempotent and quiet when everything is present; runs `apt-get update` only
# when something has to be installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

wanted=$(grep -v -E '^\s*(#|$)' "$here/packages.txt")
missing=()
for pkg in $wanted; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$pkg")
done
# npm comes with some builds of nodejs; Debian's own nodejs needs the npm package.
command -v npm >/dev/null 2>&1 || missing+=("npm")

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq >/dev/null
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The pinned MCP client of the conformance test, from the npm registry.
sdk="$here/../tests/mcp/sdk"
if [ ! -d "$sdk/node_modules" ]; then
    echo "installing: npm packages of tests/mcp/sdk" >&2
    (cd "$sdk" && npm ci --no-audit --no-fund --silent >/dev/null)
fi

# whisper-cli for local speech to text, built once into the tools cache.
"$here/build-whisper.sh"
