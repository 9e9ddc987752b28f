#!/usr/bin/env bash
# Installs the pinned coding-agent programs (Claude Code and Codex) from the npm
# registry into a cache folder shared by every checkout, for the opt-in agent
# contract test (`./dev agents`). `--path` prints the folder without installing.
# The product itself never runs these copies.
set -euo pipefail
dir=${REDIV_AGENT_CLI_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/rediv/agent-clis}
claude_version=2.1.349
codex_version=0.167.2
if [ "${1:-}" = "--path" ]; then
    echo "$dir"
    exit 0
fi
stamp="$dir/.installed-$claude_version-$codex_version"
[ -f "$stamp" ] && exit 0
mkdir -p "$dir"
echo "installing: @anthropic-ai/claude-code@$claude_version @openai/codex@$codex_version into $dir" >&2
npm install --prefix "$dir" --no-audit --no-fund --silent --save-exact \
    "@anthropic-ai/claude-code@$claude_version" "@openai/codex@$codex_version" >/dev/null
"$dir/node_modules/.bin/claude" --version >/dev/null
"$dir/node_modules/.bin/codex" --version >/dev/null
touch "$stamp"
