#!/usr/bin/env python3
"""Prints every loop in the include graph and fails when there is one.

A file's header and its source are one piece (storage/game_journal.h and
.cpp): a piece uses another when either of its files includes the other's
header. A loop (a piece using, through others, itself) means neither can be
read, tested or moved without the other. The folders the pieces live in
must not form a loop either.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SKIP = {"build", "assets", "docs", ".git", ".ci"}


def pieces(root):
    uses = {}
    for top in sorted(os.listdir(root)):
        if top in SKIP or top.startswith(".") or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in SKIP)
            for name in sorted(files):
                stem, ext = os.path.splitext(name)
                if ext not in (".h", ".cpp"):
                    continue
                path = os.path.join(folder, name)
                piece = os.path.relpath(os.path.join(folder, stem), root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                targets = uses.setdefault(piece, set())
                for included in INCLUDE.findall(text):
                    other = os.path.splitext(included)[0]
                    if other != piece:
                        targets.add(other)
    return uses


def loops(graph):
    """The strongly connected parts of more than one node (Tarjan's)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        # An explicit stack: the graph is deep enough to exhaust Python's.
        work = [(node, iter(sorted(graph.get(node, ()))))]
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        while work:
            current, children = work[-1]
            advanced = False
            for child in children:
                if child not in graph:
                    continue
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                    advanced = True
                    break
                if child in on_stack:
                    low[current] = min(low[current], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[current])
            if low[current] == index[current]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == current:
                        break
                if len(part) > 1:
                    found.append(sorted(part))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    uses = pieces(root)
    folders = {}
    for piece, targets in uses.items():
        mine = os.path.dirname(piece)
        theirs = folders.setdefault(mine, set())
        theirs.update(os.path.dirname(t) for t in targets if t in uses and os.path.dirname(t) != mine)
    bad = False
    for kind, graph in (("files", uses), ("folders", folders)):
        for part in loops(graph):
            bad = True
            print(f"A loop of {kind}: " + " -> ".join(part))
            for node in part:
                inside = sorted(t for t in graph[node] if t in part)
                print(f"  {node} uses {', '.join(inside)}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
