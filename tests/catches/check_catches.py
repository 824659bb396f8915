#!/usr/bin/env python3
"""Every catch of src/ that goes on says why.

A catch goes on when its block raises nothing (no throw, nor the error kept with
std::current_exception for later) and never names the error it took: what
failed is then dropped there, and the block must say in a comment what is lost and why that is
sound. An empty block is such a catch. A catch of plat::LockRefusal (a fault of the program,
which only the last resort says) must raise again, but in kernel/application.cpp.

    check_catches.py SRC_DIR [--list]

--list prints every catch that goes on, with its comment.
"""
import os
import re
import sys

CATCH = re.compile(r"\bcatch\s*\(([^()]*)\)\s*\{")
LAST_RESORT = "kernel/application.cpp"


def strip(text, comments=True):
    """The text with its string literals blanked, and its comments (when comments), lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i) if comments else text[i:j])
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]) if comments else text[i:j])
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def catches(path, rel):
    text = open(path, encoding="utf-8", errors="replace").read()
    bare = strip(text)
    # Comments kept, strings blanked: a "//" inside a string is no reason.
    text = strip(text, comments=False)
    for m in CATCH.finditer(bare):
        start = m.end()
        depth, j = 1, start
        while depth and j < len(bare):
            if bare[j] == "{":
                depth += 1
            elif bare[j] == "}":
                depth -= 1
            j += 1
        body_bare = bare[start:j - 1]
        body = text[start:j - 1]
        decl = text[m.start(1):m.end(1)].strip()
        line = text.count("\n", 0, m.start()) + 1
        yield rel, line, decl, body, body_bare


def error_name(decl):
    """The name a catch gives the error it takes, or None ("...", "const plat::Error&")."""
    tokens = [t for t in re.split(r"[\s&*]+", decl) if t and t != "const"]
    return tokens[1] if len(tokens) == 2 and re.fullmatch(r"\w+", tokens[1]) else None


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    src = argv[1]
    listing = "--list" in argv[2:]
    faults = []
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for f in sorted(files):
            if not f.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, os.path.dirname(os.path.abspath(src)))
            inside = os.path.relpath(path, src)
            for rel_, line, decl, body, body_bare in catches(path, rel):
                raises = re.search(r"\bthrow\b|\brethrow_exception\b|\bcurrent_exception\b", body_bare)
                name = error_name(decl)
                uses = name and re.search(r"\b%s\b" % re.escape(name), body_bare)
                said = "//" in body or "/*" in body
                shown = " ".join(body_bare.split())
                where = "%s:%d" % (rel_, line)
                if "LockRefusal" in decl and not raises and inside != LAST_RESORT:
                    faults.append("%s: a catch of the lock checks' refusal goes on: catch (%s) { %s }"
                                  % (where, decl, shown))
                    continue
                if raises or uses:
                    continue
                if listing:
                    why = " ".join(re.findall(r"//\s*(.*)", body)) or "(no reason)"
                    print("%s: catch (%s): %s" % (where, decl, why))
                if not said:
                    faults.append("%s: a catch that goes on says no reason: catch (%s) { %s }"
                                  % (where, decl, shown))
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
