#!/usr/bin/env python3
"""The folder include graph of engine/ and game/ (production code: no *_test.cpp, no test
support headers, no testing/ folders) has no cycle, and `App::Current()` is called only where
it is allowed.

The layers of game/ (the tess_game_layer lines of game/CMakeLists.txt, bottom to top) keep
their order: a layer's DEPS name only layers declared before it, and a folder includes only
folders of its own layer or of a layer its DEPS reach.

Both rules are ratchets while the graph is being untangled: an edge that lies on a cycle must
be listed in include_cycles_allowed.txt, and a file may call `App::Current()` at most as often
as app_current_allowed.txt says. Anything new fails with its file and line; entries that are
no longer needed are reported so the lists only ever shrink.

  check_includes.py ROOT            check
  check_includes.py ROOT --graph    print the folder graph and its cycles
"""
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:engine|game)/[^"]+)"')
CURRENT = re.compile(r"\bApp::Current\(\)")
HERE = os.path.dirname(os.path.abspath(__file__))


def production_files(root):
    for top in ("engine", "game"):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                if name.endswith("_test.cpp") or "TestSupport" in name or "Testing" in name:
                    continue
                if os.path.basename(folder) == "testing":
                    continue
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root)


def scan(root):
    """Folder edges (with the first file:line that makes each) and App::Current() calls."""
    edges = {}
    current = collections.defaultdict(list)
    for rel in production_files(root):
        src = os.path.dirname(rel)
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m:
                    dst = os.path.dirname(m.group(1))
                    if dst != src:
                        edges.setdefault((src, dst), f"{rel}:{number}")
                if CURRENT.search(line) and not line.lstrip().startswith("//"):
                    current[rel].append(number)
    return edges, current


def components(nodes, edges):
    """Strongly connected components with more than one folder (Tarjan, iterative)."""
    succ = collections.defaultdict(list)
    for a, b in edges:
        succ[a].append(b)
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]

    def visit(start):
        work = [(start, iter(succ[start]))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(succ[nxt])))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                scc = []
                while True:
                    n = stack.pop()
                    on_stack.discard(n)
                    scc.append(n)
                    if n == node:
                        break
                if len(scc) > 1:
                    result.append(sorted(scc))

    for n in sorted(nodes):
        if n not in index:
            visit(n)
    return result


LAYER = re.compile(r"^tess_game_layer\(\s*(\w+)([^)]*)\)", re.M)


def read_layers(root):
    """[(target, folders, deps, rest, line)] of game/CMakeLists.txt, bottom to top."""
    path = os.path.join(root, "game", "CMakeLists.txt")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    layers = []
    for m in LAYER.finditer(text):
        words = m.group(2).split()
        folders, deps, key = [], [], None
        for w in words:
            if w in ("FOLDERS", "DEPS"):
                key = w
            elif w == "REST":
                key = None
            elif key == "FOLDERS":
                folders.append("game/" + w)
            elif key == "DEPS":
                deps.append(w)
        line = text.count("\n", 0, m.start()) + 1
        layers.append((m.group(1), folders, deps, "REST" in words, line))
    return layers


def check_layers(root, edges):
    """Messages for a layer that links one above it or a folder that includes upwards."""
    layers = read_layers(root)
    order = {name: i for i, (name, *_rest) in enumerate(layers)}
    problems = []
    reach = {}
    for i, (name, _folders, deps, _is_rest, line) in enumerate(layers):
        below = {name}
        for d in deps:
            if d not in order:
                continue
            if order[d] >= i:
                problems.append(f"game/CMakeLists.txt:{line}: {name} links {d}, "
                                f"which is not a layer below it")
                continue
            below |= reach[d]
        reach[name] = below
    named = {f: name for name, folders, *_rest in layers for f in folders}
    rest = next((name for name, _f, _d, is_rest, _l in layers if is_rest), None)

    def layer_of(folder):
        best = max((f for f in named if folder == f or folder.startswith(f + "/")),
                   key=len, default=None)
        return named[best] if best else rest

    for (a, b), where in sorted(edges.items()):
        if not (a.startswith("game/") and b.startswith("game/")):
            continue
        la, lb = layer_of(a), layer_of(b)
        if la and lb and lb not in reach.get(la, {la}):
            problems.append(f"{where}: {a} ({la}) includes {b} ({lb}), a layer it does not "
                            f"link; dependencies point down the layers of game/CMakeLists.txt")
    return problems


def read_list(name):
    path = os.path.join(HERE, name)
    entries = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    entries.append(line)
    return entries


def main(argv):
    root = argv[1]
    edges, current = scan(root)
    nodes = {n for e in edges for n in e}
    sccs = components(nodes, edges)
    member = {n: i for i, scc in enumerate(sccs) for n in scc}
    cyclic = {e: where for e, where in edges.items()
              if e[0] in member and member.get(e[1]) == member[e[0]]}

    if "--graph" in argv:
        for (a, b), where in sorted(edges.items()):
            mark = "  (on a cycle)" if (a, b) in cyclic else ""
            print(f"{a} -> {b}  [{where}]{mark}")
        print(f"{len(nodes)} folders, {len(edges)} edges, {len(sccs)} cycle(s)")
        for scc in sccs:
            print("cycle: " + " ".join(scc))
        total = sum(len(v) for v in current.values())
        print(f"App::Current(): {total} calls in {len(current)} files")
        return 0

    status = 0
    for problem in check_layers(root, edges):
        print(problem)
        status = 1
    allowed_edges = set()
    for entry in read_list("include_cycles_allowed.txt"):
        a, _, b = entry.partition("->")
        allowed_edges.add((a.strip(), b.strip()))
    for (a, b), where in sorted(cyclic.items()):
        if (a, b) not in allowed_edges:
            print(f"{where}: {a} includes {b}, which closes an include cycle between folders")
            status = 1
    for a, b in sorted(allowed_edges - set(cyclic)):
        print(f"note: {a} -> {b} is no longer on a cycle; remove it from include_cycles_allowed.txt")

    allowed_calls = {}
    for entry in read_list("app_current_allowed.txt"):
        path, _, count = entry.rpartition(" ")
        allowed_calls[path.strip()] = int(count)
    for rel, lines in sorted(current.items()):
        if len(lines) > allowed_calls.get(rel, 0):
            for number in lines:
                print(f"{rel}:{number}: App::Current() outside the views Globals::Get and "
                      f"SceneMain::Instance; reach the App through the scene or take App&")
            status = 1
    for rel, count in sorted(allowed_calls.items()):
        if len(current.get(rel, [])) < count:
            print(f"note: {rel} calls App::Current() {len(current.get(rel, []))} times now "
                  f"(allowed {count}); lower app_current_allowed.txt")
    if status == 0:
        print(f"{len(read_layers(root))} layers in order; "
              f"{len(sccs)} include cycle(s) between folders, all allowed; "
              f"{sum(len(v) for v in current.values())} App::Current() calls, all allowed")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
