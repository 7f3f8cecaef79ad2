#!/usr/bin/python3
"""The file managers' menu entries of the installed package, read and run as
each file manager reads and runs them.

Usage: file_manager_entries.py check
       file_manager_entries.py run dolphin|nemo|caja|nautilus PATH...

check reads every entry with GLib's key-file parser, which Nemo and Caja use
too (Dolphin's reader takes the same syntax), and checks the keys that its
file manager needs; it exits with 1 and says what is wrong otherwise. run
starts Tressik on the paths through the entry: the command's %F made into
the paths as that file manager makes it, then started as it starts it.
Debian's python3 runs it, for its GObject bindings (python3-gi).
"""
import importlib.util
import sys

import gi

gi.require_version("Nautilus", "4.0")
from gi.repository import Gio, GLib, GObject  # noqa: E402

DOLPHIN = ["/usr/share/kio/servicemenus/tressik.desktop",
           "/usr/share/kservices5/ServiceMenus/tressik.desktop"]
NEMO = "/usr/share/nemo/actions/tressik.nemo_action"
CAJA = "/usr/share/file-manager/actions/tressik.desktop"
NAUTILUS = "/usr/share/nautilus-python/extensions/tressik.py"
LABEL = "List extensions with Tressik"
COMMAND = "tressik %F"


def read(path):
    keys = GLib.KeyFile()
    keys.load_from_file(path, GLib.KeyFileFlags.NONE)
    return keys


def expect(what, actual, wanted):
    if actual != wanted:
        raise ValueError(f"{what}: {actual!r}, wanted {wanted!r}")


def dolphin_command():
    """The service menu: a KonqPopupMenu service for every type, whose one
    action runs the command."""
    commands = []
    for path in DOLPHIN:
        keys = read(path)
        entry = "Desktop Entry"
        expect(f"{path}: Type", keys.get_string(entry, "Type"), "Service")
        expect(f"{path}: service types", keys.get_string_list(entry, "X-KDE-ServiceTypes"),
               ["KonqPopupMenu/Plugin"])
        expect(f"{path}: types", keys.get_string_list(entry, "MimeType"), ["all/all"])
        expect(f"{path}: actions", keys.get_string_list(entry, "Actions"), ["ListExtensions"])
        action = "Desktop Action ListExtensions"
        expect(f"{path}: Name", keys.get_string(action, "Name"), LABEL)
        commands.append(keys.get_string(action, "Exec"))
    expect("the two service menus", commands[0], commands[1])
    return commands[0]


def nemo_command():
    """The action: on any selection of one or more files or folders."""
    keys = read(NEMO)
    group = "Nemo Action"
    expect("Nemo: Name", keys.get_string(group, "Name"), LABEL)
    expect("Nemo: Selection", keys.get_string(group, "Selection"), "notnone")
    expect("Nemo: Extensions", keys.get_string_list(group, "Extensions"), ["any"])
    expect("Nemo: Dependencies", keys.get_string_list(group, "Dependencies"), ["tressik"])
    return keys.get_string(group, "Exec")


def caja_command():
    """The file-manager action: one profile, for every type, one or more items."""
    keys = read(CAJA)
    entry = "Desktop Entry"
    expect("Caja: Type", keys.get_string(entry, "Type"), "Action")
    expect("Caja: Name", keys.get_string(entry, "Name"), LABEL)
    profiles = keys.get_string_list(entry, "Profiles")
    expect("Caja: profiles", profiles, ["selection"])
    profile = "X-Action-Profile selection"
    expect("Caja: types", keys.get_string_list(profile, "MimeTypes"), ["all/all"])
    expect("Caja: selection count", keys.get_string(profile, "SelectionCount"), ">0")
    return keys.get_string(profile, "Exec")


def load_nautilus_extension():
    spec = importlib.util.spec_from_file_location("tressik_nautilus", NAUTILUS)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    providers = [value for value in vars(module).values()
                 if isinstance(value, type) and issubclass(value, GObject.GObject)
                 and value is not GObject.GObject]
    expect("Nautilus: providers", len(providers), 1)
    return providers[0]()


class Selected:
    """A selected item as nautilus-python hands it over: a FileInfo."""

    def __init__(self, path):
        self.location = Gio.File.new_for_path(path)

    def get_location(self):
        return self.location


def check():
    for name, command in (("Dolphin", dolphin_command), ("Nemo", nemo_command),
                          ("Caja", caja_command)):
        expect(f"{name}: Exec", command(), COMMAND)
    provider = load_nautilus_extension()
    expect("Nautilus: no item without a selection", provider.get_file_items([]), [])
    items = provider.get_file_items([Selected("/tmp")])
    expect("Nautilus: items", [item.props.label for item in items], [LABEL])


def run(manager, paths):
    if manager == "nautilus":
        # As nautilus-python 4 asks for the items and activates the chosen one.
        items = load_nautilus_extension().get_file_items([Selected(path) for path in paths])
        items[0].activate()
        return
    if manager == "dolphin":
        # KIO splits the command into words and makes %F one word a path.
        words = GLib.shell_parse_argv(dolphin_command())[1]
        argv = []
        for word in words:
            argv.extend(paths if word == "%F" else [word])
    else:
        # Nemo and Caja put the paths in, each quoted for a shell, then split
        # the line as a shell would.
        command = nemo_command() if manager == "nemo" else caja_command()
        quoted = " ".join(GLib.shell_quote(path) for path in paths)
        argv = GLib.shell_parse_argv(command.replace("%F", quoted))[1]
    GLib.spawn_async(argv, flags=GLib.SpawnFlags.SEARCH_PATH)


def main():
    try:
        if sys.argv[1:] == ["check"]:
            check()
        elif len(sys.argv) > 3 and sys.argv[1] == "run":
            run(sys.argv[2], sys.argv[3:])
        else:
            sys.exit(__doc__)
    except (GLib.Error, ValueError, OSError) as error:
        sys.exit(f"file_manager_entries.py: {error}")


if __name__ == "__main__":
    main()
