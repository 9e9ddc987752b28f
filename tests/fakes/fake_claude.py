#!/usr/bin/python3
"""A stand-in for Claude Code (and, as fake_codex, for Codex).

Records its arguments, environment and standard input as JSON in the file
named by FAKE_AGENT_RECORD, then replays the scenario in the JSON file named by
FAKE_AGENT_SCENARIO:
  {"steps": [{"out": line} | {"err": text} | {"sleep": seconds}
             | {"write": path, "content": text}   # through the --settings hook
             ],
   "exit": status, "linger": seconds, "ignoreTerm": bool, "grandchild": bool}
"--help" and "--version" print FAKE_AGENT_HELP / FAKE_AGENT_VERSION.
"""
import json
import os
import signal
import subprocess
import sys
import time


def settings_document(argv):
    if "--settings" not in argv:
        return {}
    value = argv[argv.index("--settings") + 1]
    if not value.startswith("{"):
        with open(value) as f:
            value = f.read()
    return json.loads(value)


def run_write_hook(argv, path, content):
    """Runs the pre-tool hook for Write as Claude Code does; prints the events."""
    hooks = settings_document(argv).get("hooks", {}).get("PreToolUse", [])
    call = {"tool_name": "Write", "cwd": os.getcwd(),
            "tool_input": {"file_path": path, "content": content}}
    emit({"type": "assistant", "message": {"content": [
        {"type": "tool_use", "name": "Write", "input": {"file_path": path}}]}})
    for entry in hooks:
        if "Write" not in entry.get("matcher", "").split("|"):
            continue
        for hook in entry.get("hooks", []):
            command = hook["command"]
            argv_hook = [command] + hook.get("args", []) if "args" in hook else ["/bin/sh", "-c", command]
            done = subprocess.run(argv_hook, input=json.dumps(call).encode(), capture_output=True)
            if done.returncode == 2:
                reason = done.stderr.decode()
                emit({"type": "user", "message": {"content": [{
                    "type": "tool_result", "is_error": True,
                    "content": "PreToolUse:Write hook error: [%s]: %s" % (command[:40], reason)}]}})
                return
    with open(path, "w") as f:
        f.write(content)
    emit({"type": "user", "message": {"content": [{"type": "tool_result", "content": "written"}]}})


def emit(obj):
    sys.stdout.write((obj if isinstance(obj, str) else json.dumps(obj)) + "\n")
    sys.stdout.flush()


def main():
    argv = sys.argv[1:]
    if argv[:1] == ["--help"]:
        sys.stdout.write(os.environ.get("FAKE_AGENT_HELP", ""))
        return 0
    if argv[:1] == ["--version"]:
        sys.stdout.write(os.environ.get("FAKE_AGENT_VERSION", ""))
        return 0
    prompt = sys.stdin.buffer.read().decode("utf-8", "replace")
    record = os.environ.get("FAKE_AGENT_RECORD")
    if record:
        with open(record, "w") as f:
            json.dump({"argv": argv, "env": dict(os.environ), "stdin": prompt, "cwd": os.getcwd()}, f)
    scenario = {}
    if os.environ.get("FAKE_AGENT_SCENARIO"):
        with open(os.environ["FAKE_AGENT_SCENARIO"]) as f:
            scenario = json.load(f)
    if scenario.get("ignoreTerm"):
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
    if scenario.get("grandchild"):
        child = subprocess.Popen(["/bin/sleep", "300"], start_new_session=False)
        with open(os.environ["FAKE_AGENT_GRANDCHILD"], "w") as f:
            f.write(str(child.pid))
    for step in scenario.get("steps", []):
        if "out" in step:
            emit(step["out"])
        elif "err" in step:
            sys.stderr.write(step["err"])
            sys.stderr.flush()
        elif "sleep" in step:
            time.sleep(step["sleep"])
        elif "write" in step:
            run_write_hook(argv, step["write"], step.get("content", "x"))
    if scenario.get("linger"):
        time.sleep(scenario["linger"])
    return scenario.get("exit", 0)


if __name__ == "__main__":
    sys.exit(main())
