#!/usr/bin/env python3
"""Fails a program's build when a function it binds late could not be called.

    check_late_imports.py PROGRAM MAP

Reads the program's own delay-import tables: each library's descriptor, the
names of its functions and their slots. Until the first call binds it, a
function's slot must point at its thunk, code inside the program; a slot that
is 0 or points elsewhere crashes the program at that first call. The linker
leaves the image's delay-import directory empty, so the descriptors are found
by their names in the link map (MAP, written by -Wl,-Map); everything else is
read from PROGRAM. Prints each bad slot, naming the program, the library and
the function, and exits with 1; says nothing when all is well.
"""

import re
import struct
import sys
from pathlib import Path

# IMAGE_SCN_MEM_EXECUTE: a section the thunks can be in.
EXECUTABLE = 0x20000000
# ImgDelayDescr.grAttrs: its addresses are relative to the image's base.
RVA_BASED = 1
DESCRIPTOR = re.compile(r"^\s+0x([0-9a-fA-F]+)\s+_{1,2}DELAY_IMPORT_DESCRIPTOR_(\S+)\s*$")


class Image:
    """A PE file's sections, read as the loader maps them."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        sections, optional_size = struct.unpack_from("<2xH12xH", data, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        self.wide = magic == 0x20B  # PE32+: 64-bit addresses
        self.base = struct.unpack_from("<Q" if self.wide else "<I", data, optional + (24 if self.wide else 28))[0]
        self.size = struct.unpack_from("<I", data, optional + 56)[0]
        self.sections = []
        for i in range(sections):
            name, virtual_size, rva, raw_size, raw_at, flags = struct.unpack_from(
                "<8sIIII12xI", data, optional + optional_size + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode(), rva, max(virtual_size, raw_size), raw_size, raw_at,
                                  flags))

    def place(self, rva):
        """Where an address's byte lies in the file and how many of its section's
        file bytes follow it; (None, 0) past them, where the section holds zeros (.bss)."""
        for _, start, length, raw_size, raw_at, _ in self.sections:
            if start <= rva < start + length:
                return (raw_at + rva - start, raw_size - (rva - start)) if rva - start < raw_size else (None, 0)
        raise ValueError(f"address 0x{rva:x} lies in no section")

    def read(self, rva, size):
        found = b""
        while len(found) < size:
            at, left = self.place(rva + len(found))
            found += self.data[at:at + min(left, size - len(found))] if at is not None else b"\0"
        return found

    def pointer(self, rva):
        return struct.unpack("<Q" if self.wide else "<I", self.read(rva, 8 if self.wide else 4))[0]

    def text(self, rva):
        # Read no further than the name's section: a name may end its last page.
        found = b""
        while b"\0" not in found:
            at, left = self.place(rva + len(found))
            found += self.data[at:at + min(left, 64)] if at is not None else b"\0"
        return found.split(b"\0")[0].decode("ascii", "replace")

    def in_code(self, address):
        rva = address - self.base
        return any(start <= rva < start + length and flags & EXECUTABLE
                   for _, start, length, _, _, flags in self.sections)


def descriptors(map_text):
    """The delay-import descriptors' addresses by their library archive's name, from a link map."""
    found = {}
    for line in map_text.splitlines():
        match = DESCRIPTOR.match(line)
        if match:
            found[match.group(2)] = int(match.group(1), 16)
    return found


def late_slots(image, descriptor_addresses):
    """(library, function, its slot's address, what the slot holds) for every late-bound function."""
    ordinal_flag = 1 << (63 if image.wide else 31)
    step = 8 if image.wide else 4
    for address in descriptor_addresses:
        attributes, name, _, slots, names = struct.unpack("<5I", image.read(address - image.base, 20))
        relative = (lambda value: value) if attributes & RVA_BASED else (lambda value: value - image.base)
        library = image.text(relative(name))
        for i in range(1 << 16):
            entry = image.pointer(relative(names) + i * step)
            if not entry:
                break
            function = (f"#{entry & 0xFFFF}" if entry & ordinal_flag
                        else image.text(relative(entry & (ordinal_flag - 1)) + 2))  # past the hint
            slot = relative(slots) + i * step
            yield library, function, slot, image.pointer(slot)


def bad_slots(image, descriptor_addresses):
    """(library, function, what is wrong) for every slot that does not point at its thunk."""
    bad = []
    for library, function, _, value in late_slots(image, descriptor_addresses):
        if value == 0:
            bad.append((library, function, "its delay-load slot is 0"))
        elif not image.base <= value < image.base + image.size:
            bad.append((library, function, f"its delay-load slot points at 0x{value:x}, outside the image"))
        elif not image.in_code(value):
            bad.append((library, function, f"its delay-load slot points at 0x{value:x}, outside the program's code"))
    return bad


def main(program, map_file):
    image = Image(Path(program).read_bytes())
    bad = bad_slots(image, descriptors(Path(map_file).read_text(errors="replace")).values())
    for library, function, why in bad:
        print(f"{Path(program).name}: {function} of {library} has no thunk to bind it at its first call: {why}",
              file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
