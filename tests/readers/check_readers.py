#!/usr/bin/env python3
"""Who reads the school's files, judged read by read.

    check_readers.py SRC_DIR [EXCEPTIONS_FILE] [--list]

Every read of SRC_DIR outside platform/ goes through the platform's gate (plat::examine,
fileState, readableFile, and the readers that call it: readAll, readLines, TextReader,
RecordReader, RecordFile, the databases), which tells a missing file from one cut, past its
bound, not a file or closed to this account. Two kinds of reads fail here:
- a read around the gate: a QFile, stream or system call opened for reading, QSettings;
- a decision by existence: a function that asks whether a file exists (plat::fileExists,
  QFile::exists, QFileInfo's exists or size, kept in a variable or not) and reads a file too,
  itself or through a function of its file or one of src/ whose name no other has, for then
  something odd at the name (a FIFO, a folder, a link to nothing) is taken as missing, made
  anew or replaced;
- a decision by a listing (QDir's entryList, QDirIterator) in a function that reads: what the
  listing leaves out is never named.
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
    # a QFile opened for reading, by value or through a pointer
    r"(?:\.|->)\s*open\s*\([^;]*\b(?:ReadOnly|ReadWrite)\b",
    # a mode the reader chose in a variable, or a number
    r"(?:\.|->)\s*open\s*\(\s*(?:QIODevice(?:Base)?::OpenMode\s*\(|\w*[mM]ode\w*\s*\)|\d)",
    r"\bstd::(?:basic_)?(?:ifstream|fstream)\b",
    # the C library's openings, qualified or not
    r"(?<![\w.>])(?:::|std::)?f(?:re|d)?open\s*\(",
    r"(?<![\w.>])::open(?:at)?\s*\(",
    r"(?<![\w:.>])open(?:at)?\s*\([^;]*\bO_(?:RDONLY|RDWR)\b",
    r"(?<![\w.>])::(?:read|pread|mmap)\s*\(",
    r"(?<![\w:.>])mmap\s*\(",
    # the platform's native calls that would read or open by a native path, past the gate
    r"\bnative::\w*(?:[Rr]ead|[Oo]pen(?!Error))\w*\s*\(",
    r"\bQSettings\s*(?:\w+\s*)?[({]",
    r"<\s*QSettings\s*>",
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
# A listing that picks the files to read: what it leaves out (a FIFO, a file closed to this
# account, a link to nothing) is never looked at by the gate, so never named.
LISTS = [
    r"(?:\.|->)\s*entry(?:Info)?List\s*\(",
    r"\bQDirIterator\b",
]
# A QFileInfo kept in a variable, asked later whether its file exists or how long it is.
QFILEINFO_VAR = r"\bQFileInfo\s*&?\s+(\w+)\s*[({=]"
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
LISTS_P = [re.compile(p) for p in LISTS]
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
    # A name several files define is that file's own question, not the others'.
    defined = {}
    for rel, s in sources:
        for short in {n.split("::")[-1] for _, _, _, n in s.functions}:
            defined[short] = defined.get(short, 0) + 1
    asker_p = []  # (the file it is asked in, or None for everywhere; pattern)

    def exists_in(rel):
        return EXISTS_P + [p for where, p in asker_p if where in (None, rel)]

    askers = set()
    grew = True
    while grew:
        grew = False
        for rel, s in sources:
            exists_p = exists_in(rel)
            for head, open_, close, name in s.functions:
                short = name.split("::")[-1]
                body = s.text[open_:close]
                if name in askers or not re.search(r"\bbool\s+(?:[\w:]*::)?" + re.escape(short) + r"\s*\(", s.text[head:open_]):
                    continue
                if len(body) < 400 and any(p.search(body) for p in exists_p) and not any(p.search(body) for p in GATE_P):
                    askers.add(name)
                    asker_p.append((None if defined.get(short) == 1 else rel,
                                    re.compile(r"(?<![\w.>])" + re.escape(short) + r"\s*\(")))
                    grew = True

    # A function that reads a file (a reader of the gate's, or around it) is a read wherever it
    # is called: an existence asked before it, in its caller, decides that read too.
    # (the helpers of its own file, whose names cannot be taken for another's)
    # (and those of other files whose name no other function of src/ has)
    def readers_of(s):
        return {name.split("::")[-1] for head, open_, close, name in s.functions
                if any(p.search(s.text[open_:close]) for p in READ_P + AROUND_P)}

    unique_readers = {r for rel, s in sources for r in readers_of(s) if defined.get(r) == 1 and len(r) > 4}

    def helpers_of(s):
        readers = readers_of(s) | unique_readers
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
        file_exists_p = exists_in(rel) + [re.compile(r"(?<![\w.>])" + re.escape(v) + r"\s*\.\s*(?:exists|isFile|isReadable|size)\s*\(")
                                    for v in set(re.findall(QFILEINFO_VAR, t))]
        exists = [(m.start(), "existence") for p in file_exists_p for m in p.finditer(t)
                  if not any(h <= m.start() < o for h, o in heads)
                  and not (m.group(0).split("(")[0].strip() in own)]
        exists += [(m.start(), "a listing") for p in LISTS_P for m in p.finditer(t)]
        gates = [m.start() for p in GATE_P for m in p.finditer(t)]
        helper_p = helpers_of(s)
        helpers = [m.start() for m in helper_p.finditer(t)] if helper_p else []
        for pos, by in exists:
            fn = s.enclosing(pos)
            if fn and any(fn[0] <= g < fn[2] for g in gates):
                reads.append((pos, f"decides by {by} before a read", t[pos:t.find("(", pos) + 1]))
            elif fn and any(fn[1] <= g < fn[2] and g != pos for g in helpers):
                reads.append((pos, f"decides by {by} before a read through a helper", t[pos:t.find("(", pos) + 1]))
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
