#!/usr/bin/env python3
"""Characterisation traces: the state `dump` shows after every line of a scenario script,
recorded once and compared on every test run, so that a change of structure that changes what
the game does shows up as a failed line.

  trace.py check  CLI SCRIPTS_DIR SCRIPT   compare SCRIPT's run with its recorded trace
  trace.py record CLI SCRIPTS_DIR [SCRIPT...]   (re)record the traces (all scripts by default)

SCRIPT is a path under SCRIPTS_DIR (tests/scripts); its trace is tests/traces/<path>.jsonl.
Setting TESS_RECORD_TRACES=1 turns `check` into `record`, so a deliberate change of behaviour
is recorded with `TESS_RECORD_TRACES=1 ctest --preset dev -R '^trace_'` and committed on its
own, with the reason in the commit message.

A run is seeded (`seed 1`) and its clock set before the script's own first line, so that a
script without a `seed` or `clock` line traces the same on every run; the script's own lines
override both. Scripts under with-data-dir/ run on a fresh data folder.

Only what the recorded trace holds is compared: a dump field (or a key inside one) that a later
change adds is new state, not changed state, and passes until the next recording.
"""
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PRELUDE = ["seed 1", "clock 2026-01-05T10:00:00"]
# A value that differed between the two runs of a recording; never compared.
VARIES = "<varies between runs>"


def trace_path(script):
    return os.path.join(HERE, os.path.splitext(script)[0] + ".jsonl")


def run(cli, scripts_dir, script):
    """The trace of one run, as a list of {"line", "text", "dump"} (lines of the script)."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(scripts_dir, script), encoding="utf-8") as f:
            lines = f.read().splitlines()
        prelude_script = os.path.join(work, "script.txt")
        with open(prelude_script, "w", encoding="utf-8") as f:
            f.write("\n".join(PRELUDE + lines) + "\n")
        out = os.path.join(work, "trace.jsonl")
        args = [cli, "run", prelude_script, "--trace", out]
        if script.startswith("with-data-dir" + os.sep):
            args += ["--data-dir", os.path.join(work, "data")]
        result = subprocess.run(args, cwd=work, capture_output=True, text=True)
        steps = []
        with open(out, encoding="utf-8") as f:
            for raw in f:
                step = json.loads(raw)
                step["line"] -= len(PRELUDE)
                if step["line"] > 0:
                    steps.append(step)
        return steps, result.returncode, result.stderr


def merge(a, b):
    """`a` where two runs agree, VARIES where they do not (a seed chosen from the time)."""
    if isinstance(a, dict) and isinstance(b, dict) and a.keys() == b.keys():
        return {k: merge(a[k], b[k]) for k in a}
    if isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        return [merge(x, y) for x, y in zip(a, b)]
    return a if a == b and type(a) is type(b) else VARIES


def differences(recorded, actual, path=""):
    """Where `actual` differs from `recorded` in what `recorded` holds."""
    if recorded == VARIES:
        return []
    if isinstance(recorded, dict):
        if not isinstance(actual, dict):
            return [f"{path or '.'}: was an object, now {json.dumps(actual)[:120]}"]
        found = []
        for key, value in recorded.items():
            where = f"{path}.{key}" if path else key
            if key not in actual:
                found.append(f"{where}: gone")
            else:
                found += differences(value, actual[key], where)
        return found
    if isinstance(recorded, list):
        if not isinstance(actual, list) or len(actual) != len(recorded):
            return [f"{path}: was {json.dumps(recorded)[:200]}, now {json.dumps(actual)[:200]}"]
        found = []
        for i, (r, a) in enumerate(zip(recorded, actual)):
            found += differences(r, a, f"{path}.{i}")
        return found
    if recorded != actual or type(recorded) is not type(actual):
        return [f"{path}: was {json.dumps(recorded)}, now {json.dumps(actual)}"]
    return []


def record_one(cli, scripts_dir, script):
    """Each line of a trace file keeps only the dump fields that changed since the line
    before ("dump"), and the names of those that went away ("gone"). The script runs twice;
    what differs between the runs (a relaunch seeds from the time) is kept as VARIES."""
    steps, code, _ = run(cli, scripts_dir, script)
    again, code_again, _ = run(cli, scripts_dir, script)
    if code != code_again or [s["line"] for s in steps] != [s["line"] for s in again]:
        print(f"{script}: two runs took different paths; not recorded")
        return 1
    # The seed of a run after the first is drawn from the run before, whose number of
    # draws can depend on machine load (the silent audio backend times playback by the
    # real clock, and the music picks its next track at random).
    with open(os.path.join(scripts_dir, script), encoding="utf-8") as f:
        restarts = [n for n, line in enumerate(f, 1) if line.split()[:1] in (["relaunch"], ["kill"])]
    for step, other in zip(steps, again):
        step["dump"] = merge(step["dump"], other["dump"])
        if restarts and step["line"] > restarts[0] and "seed" in step["dump"]:
            step["dump"]["seed"] = VARIES
    target = trace_path(script)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "w", encoding="utf-8") as f:
        f.write(json.dumps({"script": script, "exit": code}) + "\n")
        before = {}
        for step in steps:
            dump = step["dump"]
            changed = {k: v for k, v in dump.items() if k not in before or before[k] != v}
            entry = {"line": step["line"], "text": step["text"], "dump": changed}
            gone = sorted(set(before) - set(dump))
            if gone:
                entry["gone"] = gone
            f.write(json.dumps(entry, sort_keys=True, separators=(",", ":")) + "\n")
            before = dump
    print(f"recorded {target}: {len(steps)} lines, exit {code}", flush=True)
    return 0


def record(cli, scripts_dir, scripts):
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        codes = list(pool.map(lambda s: record_one(cli, scripts_dir, s), scripts))
    return max(codes, default=0)


def check(cli, scripts_dir, script):
    target = trace_path(script)
    if not os.path.exists(target):
        print(f"{script}: no trace recorded yet; record it with tests/traces/record.sh")
        return 0
    recorded = []
    with open(target, encoding="utf-8") as f:
        header = json.loads(f.readline())
        state = {}
        for line in f:
            entry = json.loads(line)
            state = {k: v for k, v in state.items() if k not in entry.get("gone", [])}
            state.update(entry["dump"])
            recorded.append({"line": entry["line"], "text": entry["text"], "dump": dict(state)})
    steps, code, stderr = run(cli, scripts_dir, script)
    by_line = {s["line"]: s for s in steps}
    failures = []
    for want in recorded:
        got = by_line.get(want["line"])
        where = f"{script}:{want['line']} ({want['text'].strip()})"
        if got is None:
            failures.append(f"{where}: the run never got here")
            continue
        if got["text"] != want["text"]:
            failures.append(f"{where}: the script changed since the trace was recorded; "
                            "re-record it (tests/traces/record.sh)")
            continue
        for d in differences(want["dump"], got["dump"]):
            failures.append(f"{where}: {d}")
    if code != header["exit"]:
        failures.append(f"{script}: exit {code}, recorded {header['exit']}\n{stderr}")
    for f in failures[:40]:
        print(f)
    if len(failures) > 40:
        print(f"... and {len(failures) - 40} more")
    if not failures:
        print(f"{script}: {len(recorded)} lines as recorded")
    return 1 if failures else 0


def main(argv):
    if len(argv) < 4 or argv[1] not in ("check", "record"):
        print(__doc__)
        return 2
    mode, cli, scripts_dir, rest = argv[1], os.path.abspath(argv[2]), argv[3], argv[4:]
    if mode == "check" and os.environ.get("TESS_RECORD_TRACES") == "1":
        mode = "record"
    if mode == "record":
        if not rest:
            for folder, _, names in os.walk(scripts_dir):
                rest += [os.path.relpath(os.path.join(folder, n), scripts_dir)
                         for n in sorted(names) if n.endswith(".txt")]
            # Seeded scripts need their seed folder and are not traced (see tests/CMakeLists.txt).
            rest = [s for s in rest if not s.startswith("seeded" + os.sep)]
        return record(cli, scripts_dir, sorted(rest))
    if len(rest) != 1:
        print(__doc__)
        return 2
    return check(cli, scripts_dir, rest[0])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
