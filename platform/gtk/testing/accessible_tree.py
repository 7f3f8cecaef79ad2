#!/usr/bin/python3
"""Prints what a screen reader learns of a program's windows: the tree of its
accessible objects through AT-SPI, one a line, indented by depth, with each
object's role, name and description and what describes it.

Usage: accessible_tree.py APPLICATION [SECONDS]. Waits up to SECONDS (5) for
the application to show a window; exits 1 when it does not."""
import sys
import time

import pyatspi


def quoted(text):
    """The text in single quotes, with its backslashes and line feeds escaped."""
    return "'" + text.replace("\\", "\\\\").replace("\n", "\\n") + "'"


def described_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_DESCRIBED_BY:
            for target in range(relation.getNTargets()):
                names.append(relation.getTarget(target).getRoleName())
    return names


def show(node, depth, lines):
    line = "  " * depth + "[%s] %s" % (node.getRoleName(), quoted(node.name))
    if node.description:
        line += " description=" + quoted(node.description)
    if described_by(node):
        line += " described-by=" + ",".join(described_by(node))
    lines.append(line)
    for child in node:
        if child is not None:
            show(child, depth + 1, lines)


def find(application):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == application and app.childCount > 0:
            return app
    return None


def main():
    application = sys.argv[1]
    limit = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
    deadline = time.monotonic() + limit
    while True:
        app = find(application)
        if app is not None:
            lines = []
            show(app, 0, lines)
            print("\n".join(lines))
            return 0
        if time.monotonic() >= deadline:
            return 1
        time.sleep(0.1)


sys.exit(main())
