#!/usr/bin/env python3
"""Who reads the school's files, judged read by read.

    check_readers.py SRC_DIR [EXCEPTIONS_FILE] [--list]

Every read of SRC_DIR outside platform/ goes through the platform's gate (plat::examine,
fileState, readableFile, and the readers that call it: readAll, readLines, TextReader,
RecordReader, RecordFile, the databases), which tells a missing file from one cut, past its
bound, not a file or closed to this account. Two kinds of reads fail here:
- a read around the gate: a QFile, stream or system call opened for reading, QSettings;
- a decision by existence: a function that asks whether a file exists (plat::fileExists,
  QFile::exists, QFileInfo's exists) and reads a file too, for then something odd at the
  name (a FIFO, a folder, a link to nothing) is taken as missing, made anew or replaced.
Each passes only when an exception names its file and function, and why; an exception whose
function reads no more that way fails too. --list prints every such read with its function.

The exceptions file: one line "FILE  FUNCTION  why", FILE relative to SRC_DIR, FUNCTION as its
definition names it (Class::member, or a free function's name; every overload of that name).

To teach it a new way around the gate, add it to AROUND; a new gate reader, to GATE_READS.
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache left beside the writers' check
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "writers"))
from check_writers import Source  # noqa: E402  (the same reading of functions as the writers')

# Reads that do not ask the gate what stands at the name.
AROUND = [
    r"\.\s*open\s*\([^;]*\b(?:ReadOnly|ReadWrite)\b",
    # a mode the reader chose in a variable, or a number
    r"\.\s*open\s*\(\s*(?:QIODevice(?:Base)?::OpenMode\s*\(|\w*[mM]ode\w*\s*\)|\d)",
    r"\bstd::(?:basic_)?(?:ifstream|fstream)\b",
    r"(?<![\w:.>])(?:std::)?f?re?open\s*\(",
    r"(?<![\w.>])::open(?:at)?\s*\(",
    r"(?<![\w.>])::(?:read|pread|mmap)\s*\(",
    r"\bQSettings\s*(?:\w+\s*)?[({]",
    # a copy reads its source
    r"\bQFile::copy\s*\(",
    r"\bstd::filesystem::copy(?:_file)?\s*\(",
    # pictures read by name
    r"\bQ(?:Image|Pixmap|ImageReader|Icon|Movie)\s*(?:\w+\s*)?[({]\s*(?!\)|const\b)[^;{}]*?(?:[Ff]ichier|[Cc]hemin|[Pp]ath|Dossier|\+)",
    r"\.\s*load\s*\(\s*(?:plat::DriveMap|[\w:]*[Ff]ichier|[\w:]*[Cc]hemin|[\w:]*[Pp]ath|Dossier)",
]
# Asking whether a file exists.
EXISTS = [
    r"(?<![\w.>:])(?:plat::)?fileExists\s*\(",
    r"\bQFile::exists\s*\(",
    r"\bQFileInfo::exists\s*\(",
    r"\bQFileInfo\s*\([^;]*?\)\s*\.\s*(?:exists|isFile|isReadable|size)\s*\(",
    r"\bQFile\s*\([^;]*?\)\s*\.\s*(?:exists|size)\s*\(",
    r"\bQDir\s*\([^;]*?\)\s*\.\s*exists\s*\(\s*[^)\s]",
    r"\bstd::filesystem::(?:exists|is_regular_file)\s*\(",
    r"(?<![\w.>])::access\s*\(",
]
# The gate's readers: a read through one of them is judged by the gate.
GATE_READS = [
    r"\bplat::(?:readAll|readLines|readPrintProgramLines)\s*\(",
    r"\bplat::(?:RecordReader|RecordFile|TextReader)\b",
    r"\bplat::(?:readableFile|fileState|examine)\s*\(",
]
# The gate's readers proper, which read what the gate found (not its look alone).
READS = [
    r"\bplat::(?:readAll|readLines|readPrintProgramLines)\s*\(",
    r"\bplat::(?:RecordReader|RecordFile|TextReader)\b",
]
READ_P = [re.compile(p) for p in READS]
AROUND_P = [re.compile(p) for p in AROUND]
EXISTS_P = [re.compile(p) for p in EXISTS]
GATE_P = [re.compile(p) for p in GATE_READS]


def askers_short(askers):
    return {a.split("::")[-1] for a in askers}


def read_exceptions(path):
    found = {}
    if not path or not os.path.exists(path):
        return found
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 2)
            if len(parts) < 3:
                print(f"{path}:{n}: an exception says FILE FUNCTION why: {line}")
                found[("?", "?")] = n
                continue
            found[(parts[0], parts[1])] = n
    return found


def main(argv):
    listing = "--list" in argv
    args = [a for a in argv if a != "--list"]
    if not args:
        print("usage: check_readers.py SRC_DIR [EXCEPTIONS_FILE] [--list]")
        return 2
    root = args[0]
    exceptions_file = args[1] if len(args) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "exceptions.txt")
    exceptions = read_exceptions(exceptions_file)

    rels = []
    for d, subdirs, files in os.walk(root):
        subdirs.sort()
        for f in sorted(files):
            rel = os.path.relpath(os.path.join(d, f), root)
            # the platform holds the gate and the readers the others are judged by
            if f.endswith((".cpp", ".h")) and rel.split(os.sep)[0] != "platform":
                rels.append(rel)

    sources = [(rel, Source(root, rel)) for rel in rels]
    # A function that only answers whether a file exists (bool, asks and reads nothing) is an
    # existence question itself wherever it is called: FichierTVA::existe, verif::present.
    exists_p = list(EXISTS_P)
    askers = set()
    grew = True
    while grew:
        grew = False
        for rel, s in sources:
            for head, open_, close, name in s.functions:
                short = name.split("::")[-1]
                body = s.text[open_:close]
                if name in askers or not re.search(r"\bbool\s+(?:[\w:]*::)?" + re.escape(short) + r"\s*\(", s.text[head:open_]):
                    continue
                if len(body) < 400 and any(p.search(body) for p in exists_p) and not any(p.search(body) for p in GATE_P):
                    askers.add(name)
                    exists_p.append(re.compile(r"(?<![\w.>])" + re.escape(short) + r"\s*\("))
                    grew = True

    # A function that reads a file (a reader of the gate's, or around it) is a read wherever it
    # is called: an existence asked before it, in its caller, decides that read too.
    # (the helpers of its own file, whose names cannot be taken for another's)
    def helpers_of(s):
        readers = set()
        for head, open_, close, name in s.functions:
            body = s.text[open_:close]
            if any(p.search(body) for p in READ_P) or any(p.search(body) for p in AROUND_P):
                readers.add(name.split("::")[-1])
        readers -= askers_short(askers)
        return re.compile(r"(?<![\w.>])(" + "|".join(sorted(map(re.escape, readers))) + r")\s*\(") if readers else None

    faults, used = [], set()
    for rel, s in sources:
        t = s.text
        reads = []   # (pos, kind, text)
        for p in AROUND_P:
            for m in p.finditer(t):
                reads.append((m.start(), "reads around the gate", m.group(0)))
        # not a function's own head, nor a name this file defines as another function
        heads = [(h, o) for h, o, _, _ in s.functions]
        own = {n.split("::")[-1] for _, _, _, n in s.functions if n not in askers}
        exists = [m.start() for p in exists_p for m in p.finditer(t)
                  if not any(h <= m.start() < o for h, o in heads)
                  and not (m.group(0).split("(")[0].strip() in own)]
        gates = [m.start() for p in GATE_P for m in p.finditer(t)]
        helper_p = helpers_of(s)
        helpers = [m.start() for m in helper_p.finditer(t)] if helper_p else []
        for pos in exists:
            fn = s.enclosing(pos)
            if fn and any(fn[0] <= g < fn[2] for g in gates):
                reads.append((pos, "decides by existence before a read", t[pos:t.find("(", pos) + 1]))
            elif fn and any(fn[1] <= g < fn[2] and g != pos for g in helpers):
                reads.append((pos, "decides by existence before a read through a helper", t[pos:t.find("(", pos) + 1]))
        seen = set()
        for pos, kind, what in sorted(reads):
            fn = s.enclosing(pos)
            name = fn[3] if fn else s.scope_name(pos)
            line = s.line_of(pos)
            if (line, kind) in seen:
                continue
            seen.add((line, kind))
            key = (rel.replace(os.sep, "/"), name)
            text = s.raw_lines[line - 1].strip()
            if key in exceptions or (key[0], name.split("::")[-1]) in exceptions:
                used.add(key if key in exceptions else (key[0], name.split("::")[-1]))
                if listing:
                    print(f"src/{key[0]}:{line}: {name} {kind} (exception): {text}")
                continue
            faults.append(f"src/{key[0]}:{line}: {name} {kind} and is no exception: {text}")
            if listing:
                print(faults[-1])
    for key, n in sorted(exceptions.items(), key=lambda kv: kv[1]):
        if key not in used and key != ("?", "?"):
            faults.append(f"{exceptions_file}:{n}: {key[0]} {key[1]} reads no more around the gate: remove the exception")
    if ("?", "?") in exceptions:
        faults.append(f"{exceptions_file}: a line is not FILE FUNCTION why")
    if not listing:
        for f in faults:
            print(f)
    if faults:
        print(f"{len(faults)} read(s) around the gate")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
