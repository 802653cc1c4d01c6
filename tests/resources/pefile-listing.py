#!/usr/bin/python3
"""The resource listing of PE files, as the Windows 8-bit resource API would give it, worked out
with pefile: the reference that resource-lister's output is compared with.

    pefile-listing.py FILE...        one listing after another
    pefile-listing.py --from LIST    the files named in LIST, one per line ("-": stdin)

pefile supplies the directory: the entries of each table in stored order, their identifiers, the
offsets of their names, their data entries. What the 8-bit API then makes of them is applied here,
where pefile answers differently or not at all:
  - a stored name becomes 8-bit text through Windows-1252 (a character it cannot hold becomes
    "?", a surrogate pair one "?"), cut at an embedded NUL;
  - a type's names are those of the table that a lookup of the type's text finds, so a type
    stored with a lower-case name is listed, but no names under it;
  - lookups upper-case the given name and binary-search the stored entries;
  - language 0 takes the neutral copy, else English (0x409), else the first one stored;
  - data RVAs map through the section table flat, without pefile's alignment rounding, and data
    that does not lie wholly inside the file reads as empty.
Must run under /usr/bin/python3: Debian's python3-pefile is installed for that interpreter only.
"""

import codecs
import errno
import struct
import sys
import zlib

import pefile

# No limit of pefile's own may cut a listing short.
pefile.MAX_RESOURCE_ENTRIES = 1 << 30

UNDEFINED_1252 = {0x81, 0x8D, 0x8F, 0x90, 0x9D}  # Windows maps them to the C1 controls


def to_8bit(units):
    """The 8-bit text of a stored name given as UTF-16 code units."""
    out = bytearray()
    i = 0
    while i < len(units):
        u = units[i]
        if u == 0:
            break
        if u in UNDEFINED_1252:
            out.append(u)
        elif 0xD800 <= u <= 0xDBFF and i + 1 < len(units) and 0xDC00 <= units[i + 1] <= 0xDFFF:
            out += b"?"
            i += 1
        else:
            try:
                out += chr(u).encode("cp1252")
            except UnicodeEncodeError:
                out += b"?"
        i += 1
    return bytes(out)


def to_utf16_units(text):
    """8-bit text back to UTF-16 code units, up to its first NUL."""
    text = text.split(b"\0", 1)[0]
    units = []
    for b in text:
        units.append(b if b in UNDEFINED_1252 else ord(bytes([b]).decode("cp1252")))
    return units


def upper(u):
    # Simple case mapping only; U+00B5 is left alone as the lookup leaves it.
    c = chr(u)
    up = c.upper()
    return ord(up) if len(up) == 1 and u != 0xB5 else u


def number_after_hash(text):
    """The number of a name written "#123", or None when it does not fit in 16 bits."""
    i = 0
    while i < len(text) and text[i] <= 0x20:
        i += 1
    negative = False
    if i < len(text) and text[i] in b"+-":
        negative = text[i] == ord("-")
        i += 1
    value = 0
    while i < len(text) and 0x30 <= text[i] <= 0x39:
        value = (value * 10 + text[i] - 0x30) & 0xFFFFFFFF
        i += 1
    if negative:
        value = (-value) & 0xFFFFFFFF
    return value if value <= 0xFFFF else None


def escape(text):
    return "".join(chr(b) if 0x20 <= b < 0x7F and b != 0x5C else "\\x%02x" % b for b in text)


class Listing:
    def __init__(self, path):
        self.pe = pefile.PE(path, fast_load=True)
        self.raw = self.pe.__data__
        oh = self.pe.OPTIONAL_HEADER
        self.size_of_headers = oh.SizeOfHeaders
        self.sections = [(s.VirtualAddress, s.SizeOfRawData, s.PointerToRawData)
                         for s in self.pe.sections]
        self.root = None
        self.types = None
        if oh.NumberOfRvaAndSizes > 2:
            directory = oh.DATA_DIRECTORY[2]
            if directory.VirtualAddress:
                self.root = self.map_rva(directory.VirtualAddress)
                self.pe.parse_data_directories(
                    directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
                if hasattr(self.pe, "DIRECTORY_ENTRY_RESOURCE"):
                    self.types = self.pe.DIRECTORY_ENTRY_RESOURCE

    def map_rva(self, rva):
        if rva < self.size_of_headers:
            return rva
        for start, raw_size, raw_pointer in self.sections:
            if start <= rva < start + raw_size:
                return raw_pointer + rva - start
        return None

    def name_units(self, entry):
        at = self.root + entry.struct.NameOffset
        (length,) = struct.unpack_from("<H", self.raw, at)
        return list(struct.unpack_from("<%dH" % length, self.raw, at + 2))

    def ident(self, entry):
        """("#n" or '"text"', 8-bit text) of an entry."""
        if entry.id is not None:
            return "#%d" % entry.id, b"%d" % entry.id
        units = self.name_units(entry)
        text = to_8bit(units)
        if all(0x20 < u < 0x7F for u in units):
            # Where names are plain ASCII, pefile's own decoding must agree.
            assert entry.name.decode("ascii") == text.decode("ascii"), (entry.name, text)
        return '"%s"' % escape(text), text

    @staticmethod
    def key_from_text(text):
        text = text.split(b"\0", 1)[0]
        if text.startswith(b"#"):
            number = number_after_hash(text[1:])
            return None if number is None else ("id", number)
        return ("name", [upper(u) for u in to_utf16_units(text)])

    def find(self, table, key):
        """The entry a lookup of key finds in a table, by binary search as the platform does:
        names among the entries the table counts as named, numbers among the rest."""
        count = table.struct.NumberOfNamedEntries
        named, ids = table.entries[:count], table.entries[count:]
        kind, value = key
        if kind == "id":
            low, high = 0, len(ids) - 1
            while low <= high:
                middle = (low + high) // 2
                found = ids[middle].id
                if found == value:
                    return ids[middle]
                if found > value:
                    high = middle - 1
                else:
                    low = middle + 1
            return None
        low, high = 0, len(named) - 1
        while low <= high:
            middle = (low + high) // 2
            stored = self.name_units(named[middle])
            order = 0
            for i, s in enumerate(stored):
                c = value[i] if i < len(value) else 0
                if c != s:
                    order = -1 if c < s else 1
                    break
                if c == 0:
                    break
            if order == 0 and len(value) == len(stored):
                return named[middle]
            if order < 0:
                high = middle - 1
            else:
                low = middle + 1
        return None

    def subtable(self, table, key):
        entry = self.find(table, key) if key else None
        return entry.directory if entry is not None and hasattr(entry, "directory") else None

    def language_zero(self, languages):
        for choice in (0, 0x409):
            entry = self.find(languages, ("id", choice))
            if entry is not None:
                return entry if hasattr(entry, "data") else None
        return next((e for e in languages.entries if hasattr(e, "data")), None)

    def lookup(self, names, text):
        languages = self.subtable(names, self.key_from_text(text)) if names is not None else None
        entry = self.language_zero(languages) if languages is not None else None
        if entry is None:
            return "none"
        rva, size = entry.data.struct.OffsetToData, entry.data.struct.Size
        offset = self.map_rva(rva)
        if offset is None:
            return "unmapped+%d" % size
        data = self.raw[offset:offset + size] if size and offset + size <= len(self.raw) else b""
        return "%x+%d:%d:%08x" % (offset, size, len(data), zlib.crc32(data))

    def write(self, out):
        for t in self.types.entries if self.types else []:
            shown, text = self.ident(t)
            out.write("TYPE %s\n" % shown)
            key = ("id", t.id) if t.id is not None else self.key_from_text(text)
            names = self.subtable(self.types, key)
            for n in names.entries if names else []:
                shown, text = self.ident(n)
                line = "  NAME %s text=%s" % (shown, self.lookup(names, text))
                if n.id is not None:
                    line += " hash=%s" % self.lookup(names, b"#" + text)
                out.write(line + "\n")


def main(argv):
    if len(argv) == 3 and argv[1] == "--from":
        source = sys.stdin if argv[2] == "-" else open(argv[2], encoding="utf-8")
        paths = [line.rstrip("\n") for line in source if line.strip()]
    else:
        paths = argv[1:]
    out = codecs.getwriter("ascii")(sys.stdout.buffer)
    for path in paths:
        out.write("FILE %s\n" % path)
        try:
            listing = Listing(path)
        except pefile.PEFormatError:
            out.write("ERROR 11\n")
            continue
        except OSError as error:
            codes = {errno.ENOENT: 2, errno.EACCES: 5, errno.EISDIR: 5}
            out.write("ERROR %d\n" % codes.get(error.errno, -error.errno))
            continue
        listing.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
