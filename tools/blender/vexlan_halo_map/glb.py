"""Reads what the add-on needs of a glTF file that Vexlan wrote: its JSON and an image's bytes."""
import json
import os
import struct
import urllib.parse

GLB_MAGIC = b"glTF"
JSON_CHUNK = 0x4E4F534A
BIN_CHUNK = 0x004E4942


class GltfFile:
    def __init__(self, path):
        self.path = path
        self.binary = b""
        with open(path, "rb") as stream:
            data = stream.read()
        if data[:4] == GLB_MAGIC:
            self.document = self._read_glb(data)
        else:
            self.document = json.loads(data.decode("utf-8"))

    def _read_glb(self, data):
        document = None
        at = 12
        while at + 8 <= len(data):
            length, kind = struct.unpack_from("<II", data, at)
            chunk = data[at + 8:at + 8 + length]
            if kind == JSON_CHUNK:
                document = json.loads(chunk.decode("utf-8"))
            elif kind == BIN_CHUNK:
                self.binary = chunk
            at += 8 + length
        if document is None:
            raise ValueError(f"{self.path} holds no glTF document")
        return document

    def image_bytes(self, image_index):
        """The bytes of an image held in the file's buffer or in a file beside it."""
        image = self.document["images"][image_index]
        if "bufferView" in image:
            view = self.document["bufferViews"][image["bufferView"]]
            start = view.get("byteOffset", 0)
            return self.binary[start:start + view["byteLength"]]
        folder = os.path.dirname(os.path.abspath(self.path))
        name = urllib.parse.unquote(image["uri"])
        path = os.path.realpath(os.path.join(folder, name))
        if os.path.dirname(path) != os.path.realpath(folder):
            raise ValueError(f"{name} is not beside {self.path}")
        with open(path, "rb") as stream:
            return stream.read()

    def lightmap_image(self):
        """The image that the materials' `lightmapTexture` names; None when none does."""
        for material in self.document.get("materials", []):
            info = material.get("extras", {}).get("lightmapTexture")
            if info is not None:
                texture = self.document["textures"][info["index"]]
                return texture["source"]
        return None
