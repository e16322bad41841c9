#!/usr/bin/env python3
"""Reads the project's #include lines and checks that the folders keep to their layers.

Every folder of non-test sources is one library (or, for the game, part of one) and may
include only its own headers and those of the folders below it, listed in LAYERS. Fails when:
  - a file includes a header of a folder that is not below its own (an upward or sideways
    include), or a folder of sources is missing from LAYERS;
  - the includes between libraries form a cycle;
  - one folder directly holds more than a quarter of the non-test source lines.

Usage: check_layers.py ROOT    (exit 0 when all holds, 1 with the findings otherwise)
       check_layers.py --self-test
"""

import os
import re
import sys
import tempfile

# Folder -> (library, folders it may include besides itself). A folder may include the
# folders its allowed ones may, too. The game's four folders are one library: the sound
# operations read the Application's settings and the Application makes the loading scene
# current, so they refer to each other, but none of them reaches a platform below the
# interface.
LAYERS = {
    "platform": ("lumivesk_platform", []),
    "platform/os": ("lumivesk_os", ["platform"]),
    "platform/stand_in": ("lumivesk_stand_in", ["platform"]),
    "platform/render": ("lumivesk_render", ["platform/os"]),
    "platform/audio": ("lumivesk_audio", ["platform/os"]),
    "platform/sdl": ("lumivesk_sdl", ["platform/render", "platform/audio"]),
    "platform/harness": ("lumivesk_harness", ["platform/sdl", "platform/stand_in"]),
    "platform/web": ("lumivesk_web", ["platform/sdl", "platform/stand_in"]),
    "framework": ("lumivesk_game", ["framework/rc", "scene", "ui", "platform"]),
    "framework/rc": ("lumivesk_game", ["framework", "platform"]),
    "ui": ("lumivesk_game", ["framework/rc", "platform"]),
    "scene": ("lumivesk_game", ["framework", "ui"]),
    "app": ("programs", ["framework", "platform/harness", "platform/web"]),
    "bench": ("programs", ["framework", "scene", "platform/harness"]),
    "tools": ("programs", []),
    "tools/assets": ("programs", []),
}

# Test code may include anything; it is neither checked nor counted.
TEST_FOLDERS = ("tests", "fuzz")
SOURCE_SUFFIXES = (".cpp", ".h")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
MAX_SHARE = 0.25


def below(folder):
    """Every folder that `folder` may include, itself included."""
    seen = {folder}
    todo = [folder]
    while todo:
        for lower in LAYERS.get(todo.pop(), (None, []))[1]:
            if lower not in seen:
                seen.add(lower)
                todo.append(lower)
    return seen


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root).replace(os.sep, "/")
        dirnames[:] = [d for d in dirnames if not d.startswith(".") and d != "build"]
        if rel == "." or rel.split("/")[0] in TEST_FOLDERS:
            continue
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield rel, name


def find_cycle(edges):
    """A list of nodes forming a cycle in {node: set(nodes)}, or None."""
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt] if nxt in path else [node, nxt]
            if nxt not in state:
                found = visit(nxt, path + [nxt])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def check(root):
    problems = []
    lines_per_folder = {}
    library_edges = {}
    for folder, name in source_files(root):
        path = os.path.join(root, folder, name)
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        lines_per_folder[folder] = lines_per_folder.get(folder, 0) + text.count("\n")
        if folder not in LAYERS:
            problems.append(f"{folder}/{name}: folder {folder}/ has no layer in check_layers.py")
            continue
        allowed = below(folder)
        library = LAYERS[folder][0]
        for header in INCLUDE.findall(text):
            if os.path.exists(os.path.join(root, folder, header)):
                target = os.path.dirname(os.path.normpath(os.path.join(folder, header)))
            elif os.path.exists(os.path.join(root, header)):
                target = os.path.dirname(header)
            else:
                continue  # generated or missing: the compiler says so
            target = target.replace(os.sep, "/")
            if target.split("/")[0] in TEST_FOLDERS:
                problems.append(f"{folder}/{name}: includes test code \"{header}\"")
                continue
            if target not in allowed:
                problems.append(
                    f"{folder}/{name}: includes \"{header}\" from {target}/, "
                    f"which is not below {folder}/")
            if target in LAYERS and LAYERS[target][0] != library:
                library_edges.setdefault(library, set()).add(LAYERS[target][0])
    cycle = find_cycle(library_edges)
    if cycle:
        problems.append("the libraries include each other in a cycle: " + " -> ".join(cycle))
    total = sum(lines_per_folder.values())
    for folder, count in sorted(lines_per_folder.items()):
        if total and count > MAX_SHARE * total:
            problems.append(
                f"{folder}/ holds {count} of {total} source lines, more than a quarter")
    return problems, lines_per_folder


def self_test():
    """The check finds each kind of fault in a small tree, and passes the tree without it."""

    def tree(files):
        root = tempfile.mkdtemp(prefix="check_layers.")
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        return root

    filler = "int x;\n" * 10
    good = {
        "platform/platform.h": filler,
        "platform/os/os.h": '#include "platform/platform.h"\n' + filler,
        "platform/render/a.h": '#include "platform/os/os.h"\n' + filler,
        "platform/audio/b.h": '#include "platform/os/os.h"\n' + filler,
        "platform/sdl/c.h": '#include "platform/render/a.h"\n#include "platform/platform.h"\n'
                            + filler,
        "framework/d.h": '#include "platform/platform.h"\n' + filler,
        "scene/e.h": '#include "framework/d.h"\n' + filler,
        "tests/t.cpp": '#include "platform/sdl/c.h"\n' + filler * 50,
    }
    cases = [
        ("a clean tree", {}, None),
        ("an upward include", {"platform/os/os.h": '#include "platform/sdl/c.h"\n' + filler},
         "which is not below platform/os/"),
        ("a sideways include",
         {"platform/audio/b.h": '#include "platform/render/a.h"\n' + filler},
         "which is not below platform/audio/"),
        ("the game reaching the SDL platform",
         {"framework/d.h": '#include "platform/sdl/c.h"\n' + filler}, "not below framework/"),
        ("a folder without a layer", {"newroom/f.h": filler}, "has no layer"),
        ("test code in the game",
         {"scene/e.h": '#include "tests/t.cpp"\n' + filler}, "includes test code"),
        ("a folder too large", {"platform/sdl/big.cpp": filler * 20}, "more than a quarter"),
    ]
    failed = 0
    for what, change, expected in cases:
        problems, _ = check(tree({**good, **change}))
        text = "\n".join(problems)
        ok = (not problems) if expected is None else (expected in text)
        if not ok:
            failed += 1
            print(f"self-test: {what}: expected {expected or 'no findings'!r}, got:\n{text}")
    saved = dict(LAYERS)
    LAYERS["platform/os"] = ("lumivesk_os", ["platform", "platform/sdl"])
    problems, _ = check(tree({**good, "platform/os/os.h": '#include "platform/sdl/c.h"\n' + filler}))
    LAYERS.clear()
    LAYERS.update(saved)
    if not any("cycle" in p for p in problems):
        failed += 1
        print("self-test: a cycle between libraries was not found:\n" + "\n".join(problems))
    print("self-test: " + ("failed" if failed else "all cases found"))
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems, lines = check(argv[1])
    for problem in problems:
        print(problem)
    total = sum(lines.values())
    largest = max(lines, key=lines.get) if lines else "-"
    print(f"{len(lines)} folders, {total} source lines, largest {largest}/ "
          f"({lines.get(largest, 0)} lines)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
