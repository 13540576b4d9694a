#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds are small, readable starting points: the documents, records and
texts of the examples and user stories, laid out as each target reads its
input. Run it again after changing how a target reads its input; the
fuzzers' own finds are not kept here.
"""
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent / "corpus"


class Provider:
    """Lays out input for LLVM's FuzzedDataProvider: byte strings are taken
    from the front, integers and booleans from the back."""

    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()  # in the order they are consumed

    def integer(self, value, low, high):
        span = high - low
        offset = value - low
        count = 0
        while count < 8 and span >> (8 * count) > 0:
            count += 1
        for i in reversed(range(count)):
            self.back.append((offset >> (8 * i)) & 0xFF)
        return self

    def u8(self, value):
        return self.integer(value, 0, 255)

    def boolean(self, value):
        return self.u8(1 if value else 0)

    def raw(self, data):
        self.front += data
        return self

    def data(self):
        return bytes(self.front) + bytes(reversed(self.back))


def write(target, name, data):
    folder = ROOT / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


# --- The booklet rules, to lay out records and texts -------------------------

def page_order(pages, blank, mode):
    sheets = pages // 4 + (1 if pages % 4 else 0)
    numbers = []
    for side in range(2 * sheets):
        if (mode == 0 and side % 2) or (mode == 1 and side % 2 == 0):
            continue
        low, high = side + 1, 4 * sheets - side
        if high > pages:
            high = blank
        if low > pages:
            low = blank
        numbers += [high, low] if side % 2 == 0 else [low, high]
    return ",".join(str(n) for n in numbers)


FORTY_PAGE_BATCHES = [
    "40,1,2,39,38,3,4,37,36,5,6,35,34,7,8,33",
    "32,9,10,31,30,11,12,29,28,13,14,27",
    "26,15,16,25,24,17,18,23,22,19,20,21",
]


def record(pass_mode=2, blank=0, batches=(), pending=0, current=0, pages=0,
           needs_blank=0, fingerprint=(0, 0, 0, 0, 0), x=0, y=0, backwards=0):
    slots = b"".join(b.encode().ljust(42, b"\0") for b in batches)
    slots = slots.ljust(15 * 42, b"\0")
    return (struct.pack("<hh", pass_mode, blank) + slots +
            struct.pack("<hhhhh", pending, len(batches), current, pages, needs_blank) +
            struct.pack("<5h", *fingerprint) + struct.pack("<hhh", x, y, backwards))


assert len(record()) == 660

# --- sequence: a selector in the last byte ------------------------------------

for name, text in [("reverse-8-pages", "8,1,2,7,6,3,4,5"),
                   ("reverse-odd", "1,2,3"),
                   ("reverse-empty-numbers", ",,1,,"),
                   ("reverse-40-pages", page_order(40, 40, 2))]:
    write("sequence", name, Provider().integer(0, 0, 3).raw(text.encode()).data())

# The seed byte's remainder by 4 picks the pass the text is cut for: 0 the
# first duplex pass, 1 the second, 2 a single pass, 3 a value the record
# should not hold.
for name, text, seed in [("split-40-pages", page_order(40, 40, 2), 0x32),
                         ("split-44-pages", page_order(44, 44, 2), 0x32),
                         ("split-30-pages-first-pass", page_order(30, 30, 0), 0x30),
                         ("split-120-pages-second-pass", page_order(120, 120, 1), 0x31),
                         ("split-three-digits", page_order(180, 180, 2), 0x33),
                         ("split-too-many", page_order(181, 181, 2), 0x32)]:
    write("sequence", name, Provider().integer(1, 0, 3).u8(seed).raw(text.encode()).data())

# The unit (numbers per side or sheet) is the first integer after the
# selector.
write("sequence", "plan-two-digit-numbers",
      Provider().integer(2, 0, 3).integer(4, 1, 4)
      .raw(bytes([1, 1, 1, 2, 2, 2, 2, 3, 3, 3] * 8)).data())
write("sequence", "plan-long-number",
      Provider().integer(2, 0, 3).integer(2, 1, 4).raw(bytes([2, 0xf7, 2, 0xf8, 1])).data())

for name, settings in [
        ("deliver-10-pages-first-pass", record(pass_mode=0, blank=10, pages=10)),
        ("deliver-40-pages-backwards", record(pages=40, blank=40, backwards=1)),
        ("deliver-180-pages", record(pages=180, blank=180)),
        ("deliver-333-pages-second-pass", record(pass_mode=1, pages=333, blank=-32768)),
        ("deliver-333-pages-first-pass-blank-1", record(pass_mode=0, pages=333, blank=1))]:
    write("sequence", name,
          Provider().integer(3, 0, 3).u8(0).raw(settings).boolean(False).data())

# --- document: a list of steps -------------------------------------------------

TAGS = ["page", "counted-a", "counted-b", "item", "entry", "marker", "text", "graphic", "other"]
SIZES = {"page": 22, "counted-a": 12, "counted-b": 20, "item": 36, "entry": 12,
         "marker": 12, "text": 24, "graphic": 36, "other": 8}
OFFSETS = {"page": {"content": 8, "flags": 10}, "text": {"start": 6, "end": 8, "flag": 10},
           "graphic": {"start": 18, "end": 20}, "item": {"flags": 22}, "entry": {"id": 0},
           "marker": {"value": 8}}


class Document:
    def __init__(self, probe, scanned=0):
        self.p = Provider()
        self.p.u8(probe + 3).integer(scanned, -3, 3)

    def put(self, kind, first, fields=None, size=None):
        size = SIZES[kind] if size is None else size
        data = bytearray((i * 13 + 1) & 0xFF for i in range(size))
        for field, value in (fields or {}).items():
            offset = OFFSETS[kind][field]
            if field == "flag":
                data[offset] = value
            else:
                data[offset:offset + 2] = struct.pack("<h", value)
        self.p.u8(0).integer(TAGS.index(kind), 0, 8).u8(first + 3).integer(size, 0, 48)
        self.p.raw(bytes(data))
        return self

    def fail_load(self, kind, first):
        self.p.u8(0xE0).integer(TAGS.index(kind), 0, 8).u8(first + 3)
        return self

    def fail_saves(self, kind):
        self.p.u8(0xF0).integer(TAGS.index(kind), 0, 8)
        return self

    def fail_save(self, kind, first):
        self.p.u8(0xF4).integer(TAGS.index(kind), 0, 8).u8(first + 3)
        return self

    def raise_counts(self):
        self.p.u8(0xF8).integer(0, 0, 8)
        return self

    def data(self):
        return self.p.data()


def five_pages(doc, blank=(5,)):
    for page in range(1, 6):
        doc.put("page", page, {"content": -1 if page in blank else 0, "flags": 3})
    return doc


write("document", "five-pages-append",
      five_pages(Document(5)).put("text", 1, {"start": 2, "end": 0, "flag": 0})
      .put("text", 2, {"start": 4, "end": 6, "flag": 0})
      .put("text", 3, {"start": 3, "end": 0, "flag": 0x80})
      .put("graphic", 1, {"start": 6, "end": 6}).put("graphic", 2, {"start": 7, "end": 9})
      .data())
write("document", "fingerprint",
      five_pages(Document(2, 1)).put("counted-a", 1).put("counted-a", 2).put("counted-b", 1)
      .put("entry", 0, {"id": 1}).put("item", 1, {"flags": 4})
      .put("marker", -2, {"value": -8}).data())
write("document", "faults",
      five_pages(Document(3, -2), blank=(2, 3, 5)).put("text", 1, {"start": 1, "end": 1})
      .put("text", 2, {"start": 5, "end": 0}).fail_load("page", 3).fail_load("text", 2)
      .fail_saves("graphic").put("graphic", 0, {"start": 6, "end": 0}).data())
write("document", "range-save-fails",
      five_pages(Document(6)).put("text", 1, {"start": 2, "end": 0, "flag": 0})
      .put("text", 2, {"start": 4, "end": 6, "flag": 0})
      .put("text", 3, {"start": 5, "end": 0, "flag": 0})
      .put("graphic", 1, {"start": 1, "end": 0}).fail_save("text", 2).data())
write("document", "raising-host",
      five_pages(Document(5)).put("text", 0, {"start": 4, "end": 0}, size=40)
      .put("graphic", 4, {"start": 1, "end": 0}, size=48).put("page", 5, {"content": -1}, size=30)
      .raise_counts().data())

# --- settings: a 32-byte script, then the stored value -------------------------


def script(pages, shape=0, machine=0, moves=()):
    header = bytes([pages, shape, machine, 7]) + bytes(moves)
    return header.ljust(32, b"\0")


GO, CANCEL, APPEND, FIRST, SECOND, SINGLE, BACKWARDS, TYPE = range(8)
COPY, PICK, NEW, QUIT = range(4)
OK, YES, NO = range(3)

write("settings", "first-use-go", script(10, shape=1, machine=1, moves=[FIRST, GO, OK]))
write("settings", "stored-go-40-pages", script(40, moves=[GO, OK]) + record(pages=40))
write("settings", "short-value", script(8, moves=[GO, OK]) + b"\x01\x02\x03")
write("settings", "typed-blank-page",
      script(7, shape=3, moves=[TYPE | 0x40, 0, 6, GO, YES, OK]) + record())
write("settings", "append-then-go",
      script(7, moves=[APPEND, YES, GO, OK, OK]) + record())
pending = record(batches=FORTY_PAGE_BATCHES, pending=1, pages=40, blank=40,
                 fingerprint=(0, 0, 0, 40, 0))
write("settings", "batch-copy", script(40, moves=[COPY, OK]) + pending)
write("settings", "batch-last-remove",
      script(40, moves=[PICK | (3 << 2), COPY, YES, OK]) + pending)
write("settings", "batch-new-sequence", script(40, moves=[NEW, SECOND, GO, OK]) + pending)
write("settings", "batch-no-selection", script(40, moves=[PICK, COPY, QUIT]) + pending)
write("settings", "too-long-then-first-pass",
      script(200, moves=[GO, OK, FIRST, GO, OK]) + record(pages=200))
write("settings", "registry-cannot-write",
      script(40, machine=16 | 32, moves=[COPY, OK]) + pending)
write("settings", "clipboard-busy", script(10, shape=1, machine=8, moves=[GO, OK, CANCEL]) +
      record())
