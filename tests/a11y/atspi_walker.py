#!/usr/bin/python3
"""Walks every object of every application on the accessibility bus, as a screen reader does:
name, role, state and text of each, then again 0.3 s later. After each whole walk it writes the
number of walks done to the file given as its argument, so that a test can wait for walks."""
import sys
import time

import pyatspi

MAX_OBJECTS = 20000


def read(obj):
    obj.name
    obj.getRole()
    obj.getState().getStates()
    try:
        text = obj.queryText()
    except NotImplementedError:
        return
    text.getText(0, -1)


def walk(obj, seen):
    if obj is None or seen[0] >= MAX_OBJECTS:
        return
    seen[0] += 1
    try:
        read(obj)
        count = obj.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = obj.getChildAtIndex(i)
        except Exception:
            continue
        walk(child, seen)


def main():
    out = sys.argv[1]
    walks = 0
    while True:
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                walk(desktop.getChildAtIndex(i), [0])
        except Exception:
            pass
        walks += 1
        with open(out + ".tmp", "w") as f:
            f.write(str(walks))
        import os
        os.replace(out + ".tmp", out)
        time.sleep(0.3)


if __name__ == "__main__":
    main()
