"""Reading and laying out package bytes in the tests, independently of stubpack's code:
the trailer, the end pointer, and records made by hand (for names stubpack refuses)."""
import array
import struct
import zlib

MAGIC = 0x4A3B2C1D
TRAILER = struct.Struct("<BBHIIII8s9IBBBBBBI")
assert TRAILER.size == 74


def fake_stub(size=2048):
    """A kernel look-alike: "MZ", e_lfanew 256, "PE" at 256, bytes 248..255 zero."""
    stub = bytearray(size)
    stub[0:2] = b"MZ"
    struct.pack_into("<I", stub, 0x3C, 256)
    stub[256:260] = b"PE\0\0"
    for i in range(512, size):
        stub[i] = (i * 31) & 0xFF
    return bytes(stub)


def fake_program(tag=b"engine"):
    """The least that reads as a Windows program: "MZ", e_lfanew 0x40 and "PE" there."""
    data = bytearray(0x44)
    data[0:2] = b"MZ"
    struct.pack_into("<I", data, 0x3C, 0x40)
    data[0x40:0x44] = b"PE\0\0"
    return bytes(data) + tag


def signable_stub():
    """A real, if tiny, x86_64 program with its PE header at 256 (as the kernel's): one
    section with a "ret", headers that a code-signing tool accepts."""
    data = bytearray(0x600)
    data[0:2] = b"MZ"
    struct.pack_into("<I", data, 0x3C, 256)
    data[256:260] = b"PE\0\0"
    struct.pack_into("<HHIIIHH", data, 260, 0x8664, 1, 0, 0, 0, 240, 0x0022)
    optional = 280  # PE32+, 16 data directories
    struct.pack_into("<HBBIIIII", data, optional, 0x20B, 14, 0, 0x200, 0, 0, 0x1000, 0x1000)
    struct.pack_into("<QIIHHHHHHIIIIHHQQQQII", data, optional + 24, 0x140000000, 0x1000, 0x200,
                     6, 0, 0, 0, 6, 0, 0, 0x2000, 0x400, 0, 2, 0x8160,
                     0x100000, 0x1000, 0x100000, 0x1000, 0, 16)
    struct.pack_into("<8sIIIIIIHHI", data, optional + 240, b".text", 0x200, 0x1000, 0x200, 0x400,
                     0, 0, 0, 0, 0x60000020)
    data[0x400] = 0xC3
    return bytes(data)


def certificate_table(data):
    """(offset, size) of a program's certificate table (the security data directory)."""
    return struct.unpack_from("<II", data, 256 + 24 + 112 + 4 * 8)


def trailer_fields(data):
    """The 74-byte trailer found as the kernel finds it (end pointer when set)."""
    end = len(data)
    if data[:2] == b"MZ" and data[256:258] == b"PE":
        high, low = struct.unpack_from("<II", data, 248)
        if (high << 32 | low) > 0:
            end = high << 32 | low
    fields = TRAILER.unpack_from(data, end - 74)
    names = ("format", "blocks", "reserved2", "start", "files", "magic", "checksum", "reserved20")
    result = dict(zip(names, fields[:8]))
    result["required"] = list(fields[8:17])
    result.update(zip(("reserved64", "flags", "web", "ask", "agent", "autoupdate", "size"), fields[17:]))
    result["end"] = end
    return result


def header_blocks(data):
    """The header blocks of a package, as many as its trailer counts."""
    t = trailer_fields(data)
    offset, found = t["start"], []
    for _ in range(t["blocks"]):
        length = struct.unpack_from("<I", data, offset)[0]
        found.append(data[offset + 4:offset + 4 + length])
        offset += 4 + length
    return found


def list_fields(block):
    """The fields of a closed list string (its first byte is its separator)."""
    return block[1:-1].split(block[:1]) if block else []


def record_spans(data, blocks=None):
    """(offset of its length field, length field) of each file record of a package, in
    order: not the empty records (length 0) that end the records of stubpack's
    packages. The header blocks passed over are as many as the trailer counts, or
    `blocks` (0 for a further volume of a set)."""
    t = trailer_fields(data)
    offset = t["start"]
    for _ in range(t["blocks"] if blocks is None else blocks):
        offset += 4 + struct.unpack_from("<I", data, offset)[0]
    found = []
    while offset < t["end"] - t["size"]:
        length = struct.unpack_from("<i", data, offset)[0]
        if length:
            found.append((offset, length))
        offset += 4 + abs(length)
    return found


def records(data, blocks=None):
    """(length field, name, body) of each file record of a package, in order: the length
    of its zlib stream, or minus that of its raw stored bytes."""
    found = []
    for offset, length in record_spans(data, blocks):
        stream = data[offset + 4:offset + 4 + abs(length)]
        content = zlib.decompress(stream) if length > 0 else stream
        header, body = content.split(b"\0", 1)
        found.append((length, header.split(b"|")[1].decode("latin-1"), body))
    return found


def stored_blocks(stream):
    """Whether a zlib stream holds its bytes in stored deflate blocks (as stubpack
    writes what does not shrink): the first block's type is 0."""
    return (stream[2] >> 1) & 3 == 0


def record(header, body, compress):
    content = header.encode("latin-1") + b"\0" + body
    if compress:
        packed = zlib.compress(content, 6)
        return struct.pack("<i", len(packed)) + packed
    return struct.pack("<i", -len(content)) + content


def renamed_record(data, old, new):
    """`data` with its record named `old` laid out again as a raw stored record named
    `new` (a name that stubpack would not make), and the end pointer moved. For packages
    without a checksum (1234)."""
    for offset, length in record_spans(data):
        stream = data[offset + 4:offset + 4 + abs(length)]
        content = zlib.decompress(stream) if length > 0 else stream
        header, body = content.split(b"\0", 1)
        fields = header.split(b"|")
        if fields[1] == old.encode("latin-1"):
            fields[1] = new.encode("latin-1")
            laid = record(b"|".join(fields).decode("latin-1"), body, False)
            changed = bytearray(data[:offset] + laid + data[offset + 4 + abs(length):])
            struct.pack_into("<II", changed, 248, len(changed) >> 32, len(changed) & 0xFFFFFFFF)
            return bytes(changed)
    raise AssertionError(f"no record {old!r}")


def package(stub, blocks, records, file_count, checksum=1234):
    """stub + u32-framed header blocks + records + trailer, with the end pointer set."""
    body = b"".join(struct.pack("<I", len(b)) + b for b in blocks) + b"".join(records)
    trailer = TRAILER.pack(1, len(blocks), 0, len(stub), file_count, MAGIC, checksum, bytes(8),
                           *([0] * 9), 0, 0, 0, 0, 0, 0, 74)
    data = bytearray(stub + body + trailer)
    struct.pack_into("<II", data, 248, len(data) >> 32, len(data) & 0xFFFFFFFF)
    return bytes(data)



def _sum_start(data, trailer_size):
    """Where the checksum starts, and the count that its words run down from there."""
    size = len(data)
    pe = data[:2] == b"MZ" and data[256:258] == b"PE"
    end = struct.unpack_from("<I", data, 252)[0] if pe else 0
    if end:
        size = end
    return (512, size - trailer_size - 512) if end else (0, size - trailer_size)


def checksum_coverage(data, trailer_size=74):
    """(begin, end) of the bytes that the checksum adds: the 32-bit words from 0 (or 512
    behind a set end pointer) that start more than 8 bytes before the trailer."""
    offset, remaining = _sum_start(data, trailer_size)
    added = min((len(data) - offset) // 4, max(0, (remaining - 8 + 3) // 4))
    return offset, offset + 4 * added


def checksum(data, trailer_size=74):
    """The package checksum of `data` at any size: the wrapping sum of the words that
    `checksum_coverage` gives, and 1234 for each 4096-byte read at whose end more than
    4 bytes remain."""
    offset, remaining = _sum_start(data, trailer_size)
    begin, end = checksum_coverage(data, trailer_size)
    total = sum(array.array("I", data[begin:end]))
    words = (len(data) - offset) // 4
    for read in range((len(data) - offset) // 4096 + 1):
        if remaining - 4 * min(1024 * (read + 1), words) > 4:
            total += 1234
    return total & 0xFFFFFFFF


def with_checksum(data):
    """`data` with its trailer's checksum field set to the package checksum."""
    t = trailer_fields(data)
    changed = bytearray(data)
    struct.pack_into("<I", changed, t["end"] - 74 + 16, checksum(bytes(changed)))
    return bytes(changed)


def installed_agent(setup):
    """The agent that the kernel writes beside a product from the bytes of its setup file:
    the bytes before the first file record, the end pointer's low word cleared, and the
    trailer again with the agent byte set and its size 74."""
    t = trailer_fields(setup)
    spans = record_spans(setup)
    head = bytearray(setup[:spans[0][0] if spans else t["end"] - t["size"]])
    head[252:256] = bytes(4)
    trailer = bytearray(setup[t["end"] - t["size"]:t["end"] - t["size"] + 74])
    trailer[69] = 1
    struct.pack_into("<I", trailer, 70, 74)
    return bytes(head + trailer)
