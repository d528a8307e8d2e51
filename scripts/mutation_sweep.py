#!/usr/bin/env python3
"""Damages the given files byte by byte and runs mivo-cli's list and convert on each
damaged copy; reports every crash, sanitizer report, hang and peak memory beyond a
small multiple of the file and its largest image. Exit status 1 on any finding.

  scripts/mutation_sweep.py CLI WORK FILE... [--count N] [--jobs N] [--as-mb N]

CLI is a mivo-cli build (a sanitizer build finds the most); WORK receives the
mutants that were findings, with the output of the run. --as-mb applies an address
space limit through prlimit (only for builds without sanitizers, which reserve
terabytes of address space).
"""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

TIMEOUT_SECONDS = 30
# What every run may use beyond its inputs: the program and its libraries.
BASE_MEMORY = 96 << 20
SANITIZER_MARKS = (b"ERROR: AddressSanitizer", b"runtime error:", b"ERROR: LeakSanitizer", b"SUMMARY: ")


def mutate(data, rng):
    data = bytearray(data)
    form = rng.randrange(5)
    if form == 0 or not data:  # flipped bits
        for _ in range(rng.randint(1, 8)):
            if data:
                data[rng.randrange(len(data))] ^= 1 << rng.randrange(8)
    elif form == 1:  # extreme values in place, as in sizes and counts
        at = rng.randrange(len(data))
        value = rng.choice((b"\xff\xff\xff\xff", b"\x7f\xff\xff\xff", b"\x80\x00\x00\x00", b"\x00\x00\x00\x00"))
        data[at:at + len(value)] = value[: len(data) - at]
    elif form == 2:  # truncated
        del data[rng.randrange(len(data)):]
    elif form == 3:  # random bytes
        for _ in range(rng.randint(1, 16)):
            data[rng.randrange(len(data))] = rng.randrange(256)
    else:  # a span repeated or removed
        at = rng.randrange(len(data))
        span = data[at:at + rng.randint(1, 64)]
        if rng.randrange(2):
            data[at:at] = span
        else:
            del data[at:at + len(span)]
    return bytes(data)


def largest_image_bytes(listing):
    largest = 0
    try:
        for document in json.loads(listing):
            for member in document.get("members", []):
                bitmap = member.get("bitmap") or {}
                width, height = bitmap.get("width", 0), bitmap.get("height", 0)
                largest = max(largest, width * height * 4)
    except (ValueError, AttributeError, TypeError):
        pass
    return largest


def run(command, as_mb, rss_file):
    """Exit status (None: hang), output, error output and peak memory of one run."""
    if as_mb:
        command = ["prlimit", f"--as={as_mb << 20}", "--"] + command
    command = ["/usr/bin/time", "-f", "%M", "-o", rss_file, "timeout", "-k", "5", str(TIMEOUT_SECONDS)] + command
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    with open(rss_file) as rss:
        peak = int(rss.read().split()[-1]) * 1024
    return None if done.returncode == 124 else done.returncode, done.stdout, done.stderr, peak


def check(cli, path, as_mb, scratch):
    """The findings of one mutant, as text lines."""
    findings = []
    size = os.path.getsize(path)
    listing = b""
    for name, command in (
        ("list", [cli, "list", "--movies", "--kind", "all", "--json", path]),
        ("convert", [cli, "convert", "--movies", "--members", "all", "--metadata", "-q", "-j", "1", "-o", scratch, path]),
    ):
        code, out, err, peak = run(command, as_mb, scratch + ".rss")
        if name == "list":
            listing = out
        allowed = BASE_MEMORY + 8 * size + 4 * largest_image_bytes(listing)
        if code is None:
            findings.append(f"{name}: hang")
        elif code > 3 or any(mark in err for mark in SANITIZER_MARKS):
            findings.append(f"{name}: exit {code}\n{err.decode(errors='replace')[-3000:]}")
        elif peak > allowed:
            findings.append(f"{name}: peak memory {peak >> 20} MiB beyond {allowed >> 20} MiB")
        shutil.rmtree(scratch, ignore_errors=True)
    return findings


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("work")
    parser.add_argument("files", nargs="+")
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--as-mb", type=int, default=0)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    rng = random.Random(options.seed)
    originals = [(os.path.basename(f), open(f, "rb").read()) for f in options.files]
    os.makedirs(options.work, exist_ok=True)
    temp = tempfile.mkdtemp(prefix="mivo-sweep-")

    def one(index):
        name, data = originals[index % len(originals)]
        folder = os.path.join(temp, str(index))
        os.makedirs(folder)
        path = os.path.join(folder, name)
        with open(path, "wb") as mutant:
            mutant.write(mutate(data, random.Random(rng_seeds[index])))
        findings = check(options.cli, path, options.as_mb, os.path.join(folder, "out"))
        if findings:
            kept = os.path.join(options.work, f"{index}-{name}")
            shutil.copyfile(path, kept)
            with open(kept + ".txt", "w") as report:
                report.write("\n".join(findings))
        shutil.rmtree(folder, ignore_errors=True)
        return index, findings

    rng_seeds = [rng.getrandbits(64) for _ in range(options.count)]
    found = 0
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for index, findings in pool.map(one, range(options.count)):
            if findings:
                found += 1
                print(f"mutant {index}: " + findings[0].splitlines()[0], flush=True)
    shutil.rmtree(temp, ignore_errors=True)
    print(f"{options.count} mutants, {found} findings (kept in {options.work})")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
