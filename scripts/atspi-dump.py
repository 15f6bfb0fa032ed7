#!/usr/bin/python3
"""Dumps the accessibility (AT-SPI) tree of a running program and names its unnamed controls.

Usage: atspi-dump.py APP-NAME [--wait SECONDS] [--window TITLE-PART]
Prints one line per object (indented role and name) and, at the end, every control a screen
reader would land on that has neither a name nor text. Exit status 0 when every control is
named, 1 when one is not, 2 when the program is not on the bus within the wait.
"""
import argparse
import sys
import time

import pyatspi

# Roles a user reaches with the keyboard or the screen reader's review: each needs a name.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU,
    pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE, pyatspi.ROLE_IMAGE, pyatspi.ROLE_LINK,
    pyatspi.ROLE_SCROLL_BAR,
}


def text_of(node):
    try:
        t = node.queryText()
        return t.getText(0, min(t.characterCount, 80))
    except NotImplementedError:
        return ""
    except Exception:
        return ""


def find_app(name, wait):
    deadline = time.monotonic() + wait
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        if time.monotonic() > deadline:
            return None
        time.sleep(0.5)


def walk(node, depth, out, unnamed, limit=5000):
    if node is None or len(out) >= limit:
        return
    try:
        role = node.getRole()
        role_name = node.getRoleName()
        name = node.name or ""
        states = node.getState()
    except Exception as e:  # an object gone while walking
        out.append("  " * depth + f"(gone: {e})")
        return
    if not states.contains(pyatspi.STATE_SHOWING) and depth > 1:
        return  # hidden parts (closed menus' entries are still listed under their menu)
    shown = name or text_of(node)
    out.append("  " * depth + f"[{role_name}] {name!r}" + ("" if name else f" text={shown!r}"))
    if role in CONTROL_ROLES and not shown.strip():
        unnamed.append(f"[{role_name}] under {node.parent.name if node.parent else '?'!r}")
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1, out, unnamed, limit)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("app")
    parser.add_argument("--wait", type=float, default=20)
    parser.add_argument("--window", default="")
    args = parser.parse_args()
    app = find_app(args.app, args.wait)
    if app is None:
        print(f"{args.app}: not on the accessibility bus", file=sys.stderr)
        return 2
    out, unnamed = [], []
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is None or args.window not in (window.name or ""):
            continue
        walk(window, 0, out, unnamed)
    print("\n".join(out))
    print(f"-- {len(out)} objects, {len(unnamed)} unnamed controls")
    for u in unnamed:
        print("UNNAMED " + u)
    return 1 if unnamed else 0


if __name__ == "__main__":
    sys.exit(main())
