# Nautilus' context menu, through nautilus-python: Tressik on the selected
# files and folders.
from gi.repository import GLib, GObject, Nautilus

LABEL = "List extensions with Tressik"


def local_paths(files):
    """The paths of the selected items that have one on this machine."""
    paths = (item.get_location().get_path() for item in files)
    return [path for path in paths if path]


def list_extensions(_item, files):
    paths = local_paths(files)
    if paths:
        # Spawned without a child watch: GLib reaps it itself.
        GLib.spawn_async(["tressik", *paths], flags=GLib.SpawnFlags.SEARCH_PATH)


class TressikMenuProvider(GObject.GObject, Nautilus.MenuProvider):
    def get_file_items(self, *args):
        # nautilus-python 4 passes the selection alone, 3 the window first.
        files = args[-1]
        if not local_paths(files):
            return []
        item = Nautilus.MenuItem(
            name="Tressik::ListExtensions",
            label=LABEL,
            tip="Copy the file extensions among the selected items and show them",
            icon="tressik",
        )
        item.connect("activate", list_extensions, files)
        return [item]
