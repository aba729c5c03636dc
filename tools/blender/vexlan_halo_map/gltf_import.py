"""Blender's glTF importer as the add-on calls it."""
import contextlib

import numpy


@contextlib.contextmanager
def numpy_bool_for_gltf():
    """Lends numpy the name `bool` while the glTF importer runs, and takes it back after.

    Blender 3.4's importer still asks numpy for `numpy.bool`, which numpy 1.24 (Debian 12's)
    no longer has; it meant Python's own bool, so that is what it gets. Nothing is changed where
    numpy has the name, and nothing outside the import ever sees it."""
    lent = not hasattr(numpy, "bool")
    if lent:
        numpy.bool = bool
    try:
        yield
    finally:
        if lent and getattr(numpy, "bool", None) is bool:
            del numpy.bool
