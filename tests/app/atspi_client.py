"""A screen reader's view of the running guide, through AT-SPI (pyatspi), for test_app_atspi.

Finds the application of the name given, reads its tree on the main menu, then uses it as a
screen-reader user would, through the objects' actions alone: the schedule, a session, its star,
the attendee dialog's badge number (focused) and Save (which fails without a network) and Cancel, Back, the next day, and
Back until the app ends. Prints one JSON line per finding:
{"bus": true} once the accessibility bus answers (or {"noBus": why} and exit status 3 when it
does not), {"tree": ...} for the main menu, {"event": TYPE, "name": ..., "detail": N} for the
events heard, {"done": true} back on the main menu, and {"problem": ...} for anything that did
not come within its time.
"""

import json
import sys
import time

import pyatspi
from gi.repository import GLib

WAIT_SECONDS = 20


def say(obj):
    print(json.dumps(obj), flush=True)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def actions(acc):
    if "Action" not in pyatspi.listInterfaces(acc):
        return []
    action = acc.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def walk(acc):
    return {
        "role": acc.getRoleName(),
        "name": acc.name,
        "states": sorted(pyatspi.stateToString(s) for s in acc.getState().getStates()),
        "actions": actions(acc),
        "children": [walk(c) for c in acc if c is not None],
    }


def find(acc, name):
    for child in acc:
        if child is None:
            continue
        if child.name == name:
            return child
        inside = find(child, name)
        if inside is not None:
            return inside
    return None


def wait_for(root_of, name):
    end = time.time() + WAIT_SECONDS
    while time.time() < end:
        root = root_of()
        found = find(root, name) if root is not None else None
        if found is not None:
            return found
        pump(0.1)
    say({"problem": "no object named %s came" % name})
    sys.exit(1)


def run_action(acc, wanted):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == wanted.lower():
            action.doAction(i)
            return
    say({"problem": "%s offers no action %s" % (acc.name, wanted)})
    sys.exit(1)


def main():
    app_name, session = sys.argv[1], sys.argv[2]

    def application():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == app_name:
                return app
        return None

    end = time.time() + WAIT_SECONDS
    while True:
        try:
            pyatspi.Registry.getDesktop(0).childCount
            break
        except Exception as problem:  # the bus or its registry is not there (yet)
            if time.time() > end:
                say({"noBus": str(problem)})
                sys.exit(3)
            pump(0.2)
    say({"bus": True})

    wait_for(application, "Schedule")
    say({"tree": [walk(c) for c in application()]})

    def heard(event):
        say({"event": event.type, "name": event.source.name if event.source else None, "detail": event.detail1})

    for kind in (
        "object:state-changed:checked",
        "object:state-changed:showing",
        "object:state-changed:focused",
        "object:property-change:accessible-name",
        "focus:",
    ):
        pyatspi.Registry.registerEventListener(heard, kind)

    run_action(wait_for(application, "Schedule"), "Press")
    run_action(wait_for(application, session), "Press")
    run_action(wait_for(application, "Favourite"), "Toggle")
    pump(1)
    # The attendee dialog: Save without a network fails, and says so.
    run_action(wait_for(application, "Rate this session"), "Press")
    pump(1.5)
    run_action(wait_for(application, "Attendee ID"), "SetFocus")
    pump(0.5)
    run_action(wait_for(application, "Save"), "Press")
    pump(1)
    run_action(wait_for(application, "Cancel"), "Press")
    pump(1.5)
    run_action(wait_for(application, "Back"), "Press")
    run_action(wait_for(application, "Next day"), "Press")
    wait_for(application, "Tuesday, April 17")
    pump(1)
    run_action(wait_for(application, "Back"), "Press")
    wait_for(application, "Venue Map")
    say({"done": True})
    # Back on the main menu ends the app.
    run_action(wait_for(application, "Back"), "Press")


main()
