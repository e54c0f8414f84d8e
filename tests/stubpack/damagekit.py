"""Damaged setup files judged as the kernel judges them: by stubpack's `verify` and
`extract`, which make the kernel's checks with the kernel's own code (the checksum up to
50 MiB, every record's stream and its Adler-32, the names it refuses), and by the
setup engine that the kernel needs to start anything. Used by the damage tests and by
bench/package/damage_above_limit.py."""
import concurrent.futures
import hashlib
import os
import re
import shutil
import subprocess
import threading

import packagefile

# Above this size the kernel sums no checksum.
CHECKSUM_LIMIT = 52428800
# Each outcome, from the kernel's view.
OUTCOMES = ("refused", "refused late", "nothing to run", "accepted", "corrupted")


def run_stubpack(program, *args):
    result = subprocess.run([program, *args], capture_output=True, timeout=600)
    return (result.returncode, result.stdout.decode("utf-8", "replace"),
            result.stderr.decode("utf-8", "replace"))


def digests(folder):
    """{path relative to `folder`: SHA-256} of every file below it."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return found


def regions(data):
    """[(begin, end, name)] of a setup file: the kernel, the header blocks, each record
    by its kind, the end of the records, the trailer."""
    t = packagefile.trailer_fields(data)
    trailer = t["end"] - t["size"]
    spans = packagefile.record_spans(data)
    found = [(0, t["start"], "kernel"),
             (t["start"], spans[0][0] if spans else trailer, "header blocks")]
    for offset, length in spans:
        kind = ("raw stored record" if length < 0 else
                "record in stored blocks" if packagefile.stored_blocks(data[offset + 4:])
                else "compressed record")
        found.append((offset, offset + 4 + abs(length), kind))
    last = found[-1][1]
    if last < trailer:
        found.append((last, trailer, "end of the records"))
    found.append((trailer, t["end"], "trailer"))
    return found


def region_of(found, offset):
    return next(name for begin, end, name in found if begin <= offset < end)


class Judge:
    """Runs `stubpack` on damaged copies in folders below `work` and names the outcome
    against the product's files (`expected`, as `digests` gives them) and its engine's
    record name."""

    def __init__(self, stubpack, work, expected, engine):
        self.stubpack, self.work, self.expected, self.engine = stubpack, work, expected, engine
        self.lock = threading.Lock()
        self.count = 0

    def outcome(self, data):
        """"refused", "refused late" (after some files came out: the kernel then removes
        its folder), "nothing to run" (accepted without the setup engine: the kernel
        starts nothing), "accepted" (the product's files and engine) or "corrupted"
        (accepted with the engine, but a file differs, is missing or is added). An
        AssertionError when a command crashed or the two commands disagree."""
        with self.lock:
            self.count += 1
            work = os.path.join(self.work, f"try{self.count}")
        os.makedirs(work)
        try:
            setup = os.path.join(work, "damaged.exe")
            out = os.path.join(work, "out")
            with open(setup, "wb") as f:
                f.write(data)
            verified, _, verify_err = run_stubpack(self.stubpack, "verify", setup)
            extracted, extract_out, extract_err = run_stubpack(self.stubpack, "extract", setup,
                                                               "-o", out)
            got = digests(out) if os.path.isdir(out) else {}
        finally:
            shutil.rmtree(work, ignore_errors=True)
        for code, err in ((verified, verify_err), (extracted, extract_err)):
            # A signal or a sanitizer's exit is a crash.
            assert code in (0, 1), f"exit status {code}: {err}"
        # verify also checks a sum stored for a file above 50 MiB, which the kernel does
        # not: there, a changed checksum field is the kernel's, and extract's, to judge.
        stricter = len(data) > CHECKSUM_LIMIT and "checksum mismatch" in verify_err
        assert verified == extracted or stricter, f"verify {verified}, extract {extracted}: " + \
            verify_err + extract_err
        if extracted != 0:
            assert "stubpack:" in extract_err, extract_err  # refused with a reason
            return "refused late" if got else "refused"
        engine = re.search(r"; setup engine: (.*)$", extract_out.strip())
        if not engine:
            return "nothing to run"
        same = got == self.expected and engine.group(1) == self.engine
        return "accepted" if same else "corrupted"

    def campaign(self, data, offsets, workers=4):
        """{outcome: [offsets]} for a change of each byte at `offsets`, all its bits
        flipped, on `workers` threads."""
        def one(offset):
            changed = bytearray(data)
            changed[offset] ^= 0xFF
            return offset, self.outcome(bytes(changed))

        outcomes = {}
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            for offset, result in pool.map(one, offsets):
                outcomes.setdefault(result, []).append(offset)
        return outcomes


def table(data, outcomes):
    """The outcomes per region as lines of a table, the regions in file order."""
    found = regions(data)
    rows = {}
    for result, offsets in outcomes.items():
        for offset in offsets:
            row = rows.setdefault(region_of(found, offset), dict.fromkeys(OUTCOMES, 0))
            row[result] += 1
    lines = ["| region | " + " | ".join(OUTCOMES) + " |",
             "|---|" + "---|" * len(OUTCOMES)]
    seen = set()
    for _, _, name in found:
        if name in rows and name not in seen:
            seen.add(name)
            lines.append(f"| {name} | " + " | ".join(str(rows[name][k]) for k in OUTCOMES) + " |")
    return lines
