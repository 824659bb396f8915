#!/usr/bin/env python3
"""Who writes the data folder, judged write by write.

    check_writers.py SRC_DIR [EXCEPTIONS_FILE [ARCHITECTURE_FILE]] [--list]

Every writing call of SRC_DIR outside platform/ (the platform's writing primitives, the writes of
a plat::RecordFile however it is reached, QFile writes, removals, renames and copies) is found
with the function around it. A write passes when that function holds a lock proof where the
write stands: a parameter or local of a proof type (PROOF_TYPES, and every alias of them the
sources declare; a plat::WritePath is one, for only a lock or a reason makes it), or the write
inside the call of plat::writeUnder. The making of a path outside every lock (a plat::UngroupedPath,
a plat::NewOnlyPath, plat::runDocumentFile) counts as a write, which a
path of another write does not prove. Under a lock, the paths a
write or a record file takes come from the lock: one made in the call from DossierDonnees or a
free function (directly, or through a name declared so) fails. Any other write fails unless an
exception names its file and function, and why; an exception whose function writes no more fails
too, and so does a second overload of an excepted function that writes outside a lock (each has a
line of its own). The calls that write a file named by a string (the system's, the C and standard
libraries', Qt's writing classes, statics and devices opened for writing, the platform's own by
native path: RAW_WRITES) are refused wherever they stand, a lock in scope proving nothing of their
path, unless an exception says why. The making of a plat::UngroupedPath is found under its
aliases too. --list prints every write with its function and what lets it write.

The exceptions file: one line "FILE  FUNCTION  why", FILE relative to SRC_DIR, FUNCTION as its
definition names it (Class::member, or a free function's name; every overload of that name).

Then the table of ARCHITECTURE.md ("| group, lock | files | ..."): each group tag of src/ has its
row, named by the tag or its Verrou alias, whose files are the files the tag declares and whose
lock file is .perlinor-STEP; a row names no tag that is not in src/. Every spelling of
Ungrouped::WholeFolder outside platform/ stands in a function that takes the folder's lock exclusive,
or in one ARCHITECTURE.md's table of the whole-folder writers names.

To teach it a new writing primitive, add it to DIRECT_WRITES (a call by string: RAW_WRITES) (or to RECORD_METHOD_NAMES for a
method of the record files); a new proof type, to PROOF_TYPES.
"""
import os
import re
import sys

# Calls that write, remove or rename a file whatever their object (text blanked of comments and
# strings). Each begins with its literal text, for speed: a match right after a letter or digit
# is not one of them.
DIRECT_WRITES = [
    r"plat::(?:writeFileAtomically|writeLines|appendLines|AtomicFile|writeTemporaryFile|fileCopy|kill"
    r"|rename|replaceFile|keepUnder|replaceKeeping|WorkingCopy|writePrintProgramLines|createLines"
    r"|createFile|createPrintProgramLines)\b",
    r"native::NewFile\b",
    r"NewFile::(?:beside|named)\b",
    r"\.\s*mk(?:Dir|Path)\s*\(",                      # a drive map's folders
    r"Q(?:File|Dir|SaveFile)\s*::\s*(?:remove|rename|copy|link)\s*\(",
    r"QDir\s*\([^;]*?\)\s*\.\s*(?:remove|rename|mkdir|mkpath|rmdir|removeRecursively)\s*\(",
    r"\.\s*removeRecursively\s*\(",
    r"\.\s*open\s*\([^;]*\b(?:WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b",
    r"(?:plat::)?(?:fileCopyIfMissing|discardTemporaryFile|removeOwnTemporaries)\b",
    r"\.\s*rmDir\s*\(",
    r"\bDatabase::create\s*\(",
    r"\bdb::copyDataFile\s*\(",
]
# Calls that write a file named by a string, refused wherever they stand (a lock in scope proves
# nothing of a path it did not make): the system's and the C library's, Qt's writing classes and
# statics, the standard library's, a shell. Outside platform/ a write goes through the platform's
# typed writers, or an exception says why it may not.
RAW_WRITES = [
    # the system's and the C library's, called bare or from the global scope (not a member's)
    r"(?<![\w.>:])(?:::\s*)?(?:fopen|freopen|fdopen|creat|creat64|open64|pwrite|pwrite64|writev|pwritev|unlink"
    r"|unlinkat|rmdir|mkdir|mkdirat|mkfifo|mknod|linkat|symlink|symlinkat|renameat|renameat2"
    r"|ftruncate|fallocate|posix_fallocate|chmod|fchmod|chown|fchown|utime|utimes|futimens|system|popen"
    r"|execl|execlp|execv|execvp|fwrite|fputs|fputc|fprintf|sendfile|copy_file_range)\s*\(",
    # names a class's members share (write, rename...): the system's from the global scope, or
    # called bare in a file that includes the system's or the C library's headers
    r"(?<![\w.>:])::\s*(?:write|link|rename|remove|truncate)\s*\(",
    r"(?<![\w.>:])(?P<bare>write|link|rename|remove|truncate)\s*\(",
    # open and openat from the global scope unless only to read; bare, with a writing flag
    r"(?<![\w.>:])::\s*(?:open|openat)\s*\((?![^;]*\bO_RDONLY\b)",
    r"(?<![\w.>:])(?:::\s*)?(?:open|openat)\s*\([^;]*\bO_(?:WRONLY|RDWR|CREAT|TRUNC|APPEND)\b",
    # Qt's writers: any use of a class that writes on its own, a static, a device opened with any
    # mode but ReadOnly (a mode in a variable included), through an object or a pointer
    r"\bQ(?:TemporaryFile|SaveFile|Settings|LockFile)\b",
    r"\bQ(?:File|Dir|FileDevice|SaveFile|TemporaryFile)\s*::\s*(?:remove|rename|copy|link|resize|setPermissions|moveToTrash)\s*\(",
    r"(?:\.|->)\s*open\s*\((?![^;)]*\bReadOnly\b)(?=[^;)]*\b(?:QIODevice|QFile|QIODeviceBase|OpenMode|\w*[mM]ode\w*)\b|\s*\w+\s*\))",
    r"(?:\.|->)\s*(?:setPermissions|moveToTrash|removeRecursively|mkpath|rmpath)\s*\(",
    # the standard library's
    r"\bstd::(?:ofstream|fstream|filebuf|rename|remove|fopen|system|tmpfile)\b",
    r"\bstd::filesystem::(?:remove|remove_all|rename|copy|copy_file|copy_symlink|create_directory|create_directories"
    r"|create_hard_link|create_symlink|create_directory_symlink|resize_file|permissions|last_write_time)\s*\(",
    # the platform's own writers by string (native paths), and the database's maker
    r"\b(?:plat::)?native::(?:rename|keepUnder)\b",
]

# The writing methods of a record file, and of a QFile or QDir named in the source.
RECORD_METHOD_NAMES = {"write", "writeRecords", "append", "resize", "put"}
QFILE_METHOD_NAMES = {"write", "resize", "remove", "rename", "copy", "link"}
QDIR_METHOD_NAMES = {"remove", "rename", "mkdir", "mkpath", "rmdir", "removeRecursively"}
# What proves a lock held where the write stands: its types, as a parameter or a local (the
# aliases the sources declare of them are added).
PROOF_TYPES = ["GroupLock", "GroupFile", "OperationDossier", "WritePath"]
# A path made to be written outside every group (its reason in its constructor): where it is made
# is a write outside every lock, proven only by a lock itself, never by another path.
PATH_TYPES = {"WritePath"}

# Under a lock, a write's path comes from the lock (lock.file(…)) or a name holding it, never
# from the data folder's name or a free function called in the write itself: the calls and
# constructions that take a path, and which of their arguments are paths.
PATH_SITES = [
    (r"plat::(?:writeFileAtomically|writeLines|appendLines|writeTemporaryFile|kill|writePrintProgramLines|createLines"
     r"|createFile|createPrintProgramLines)\s*\(", [0]),
    (r"plat::(?:replaceFile|rename|keepUnder)\s*\(", [0, 1]),
    (r"plat::replaceKeeping\s*\(", [0, 1, 2]),
    (r"(?:plat::fileCopy|db::copyDataFile)\s*\(", [1]),
    (r"\bDatabase::create\s*\(", [0]),
    (r"plat::removeOwnTemporaries\s*\(", [0]),
    (r"\.\s*mk(?:Dir|Path)\s*\(", [0]),
    (r"plat::(?:AtomicFile|RecordFile)\s*(?:\w+\s*)?[({]", [0]),
    (r"plat::(?:AtomicFile|RecordFile)>\s*\(", [0]),
    (r"plat::WorkingCopy\s*(?:\w+\s*)?[({]", [1]),
    (r"plat::WorkingCopy>\s*\(", [1]),
]
NOT_A_PATH_MAKER = {"QStringLiteral", "QString", "QLatin1String", "QStringView", "QDir", "QFileInfo"}
IDENT = r"[A-Za-z_]\w*"
DIRECT_PATTERNS = [re.compile(p) for p in DIRECT_WRITES]
RAW_PATTERNS = [re.compile(p) for p in RAW_WRITES]
# A name declared right before a call's bracket is a declaration of that name, not a call.
DECLARED_BEFORE = re.compile(r"(?:\b(?!return\b|else\b|co_return\b)[A-Za-z_]\w*[\s*&]*|[*&]\s*|(?<!-)>\s*)$")
SYSTEM_HEADERS = re.compile(r"(?m)^\s*#\s*include\s*<(?:unistd\.h|stdio\.h|cstdio|fcntl\.h|sys/\w+\.h)>")
PATH_SITE_PATTERNS = [(re.compile(p), indices) for p, indices in PATH_SITES]
METHOD_CALL = re.compile(r"(?:\.|->)\s*(" + "|".join(sorted(RECORD_METHOD_NAMES | QFILE_METHOD_NAMES | QDIR_METHOD_NAMES)) + r")\s*\(")


def object_before(text, pos):
    """The object a method called at pos is called on: where it starts and its last name, a call's
    or an index's brackets passed over (f, fichiers.comptes, Ouvre(x), p[i], RecordFile(c, 4))."""
    i = pos
    while i > 0 and text[i - 1].isspace():
        i -= 1
    while i > 0 and text[i - 1] in ")]}":
        closer = text[i - 1]
        opener = {")": "(", "]": "[", "}": "{"}[closer]
        depth, j = 0, i - 1
        while j >= 0:
            if text[j] == closer:
                depth += 1
            elif text[j] == opener:
                depth -= 1
                if depth == 0:
                    break
            elif text[j] == ";":
                return pos, None
            j -= 1
        i = j
        while i > 0 and text[i - 1].isspace():
            i -= 1
    m = re.search(r"\w+$", text[max(0, i - 80):i])
    if not m:
        return pos, None
    start = i - len(m.group(0))
    # the whole expression, for its line: back over members and scopes
    e = re.search(r"(?:\w+(?:\.|->|::))*$", text[max(0, start - 120):start])
    return start - len(e.group(0)), m.group(0)
RECORD_TYPE = r"(?:plat::)?RecordFile"


TOKENS = re.compile(
    r"(?=[/\"'uULR0-9])(?:"   # the characters a literal or comment begins with, for speed
    r"(?P<comment>//[^\n]*|/\*.*?\*/)"
    r'|(?:u8|[uUL])?R"(?P<delim>[^()\\ ]{0,16})\((?P<raw>.*?)\)(?P=delim)"'
    r"|\b\d\w*(?:'\w+)+"   # a number with digit separators (1'000), as it stands
    r'|(?:u8|[uUL])?"(?P<string>(?:\\.|[^"\\\n])*)"'
    r"|(?:u8|[uUL])?'(?P<char>(?:\\.|[^'\\\n])*)')",
    re.S)


def call_args(text, open_pos):
    """The arguments of the call or construction whose bracket opens at open_pos."""
    args, depth, start = [], 0, open_pos + 1
    for i in range(open_pos, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(text[start:i])
                return args
        elif c == "," and depth == 1:
            args.append(text[start:i])
            start = i + 1
        elif c == ";":
            break
    return args


def path_from_outside(arg):
    """Whether a path given to a write is made there from the data folder's name or a free
    function, not taken from the lock."""
    if re.search(r"\bDossierDonnees\b", arg):
        return True
    m = re.match(r"\s*(?:[\w:]*::)?([A-Za-z_]\w*)\s*\(", arg)
    return bool(m) and m.group(1) not in NOT_A_PATH_MAKER and not re.match(r"\s*\w+\s*(?:\.|->)", arg)


def initialiser(arg, live):
    """A path given by a plain name: what that name was made from where it was declared before
    (in the live text of the function), else the argument itself."""
    m = re.fullmatch(r"\s*(\w+)\s*", arg)
    if not m:
        return arg
    decl = None
    for decl in re.finditer(r"\b(?:QString|auto)\s*&?\s*" + m.group(1) + r"\s*(?:=|\(|\{)([^;]*)", live):
        pass
    return decl.group(1) if decl else arg


def blank(text, keep_strings):
    """Comments (and, unless keep_strings, the insides of string and character literals) blanked
    to spaces, newlines kept, so that offsets and lines stay those of the file."""
    def spaces(s):
        return re.sub(r"[^\n]", " ", s)

    def one(m):
        if m.group("comment") is not None:
            return spaces(m.group(0))
        if keep_strings:
            return m.group(0)
        for part in ("raw", "string", "char"):
            if m.group(part) is not None:
                inner = m.group(part)
                start = m.start(part) - m.start()
                return m.group(0)[:start] + spaces(inner) + m.group(0)[start + len(inner):]
        return m.group(0)

    return TOKENS.sub(one, text)


def no_preprocessor(text):
    return re.sub(r"(?m)^[ \t]*#.*$", lambda m: " " * len(m.group(0)), text)


def matching(text, open_char, close_char):
    """The position of each opening character's closing one (unbalanced ones: the text's end)."""
    match, stack = {}, []
    for i, c in enumerate(text):
        if c == open_char:
            stack.append(i)
        elif c == close_char and stack:
            match[stack.pop()] = i
    for i in stack:
        match[i] = len(text)
    return match


def top_level(head, chars):
    """Whether one of chars stands in head outside parentheses and angle brackets."""
    depth = 0
    for i, c in enumerate(head):
        if c in "(<[":
            depth += 1
        elif c in ")>]":
            depth = max(0, depth - 1)
        elif depth == 0 and c in chars:
            if c == "=" and re.search(r"operator\s*\S?$", head[:i]):
                continue
            return True
    return False


class Source:
    def __init__(self, root, rel):
        self.rel = rel
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            raw = f.read()
        self.includes = re.findall(r'(?m)^\s*#\s*include\s*"([^"]+)"', raw)
        self.with_strings = no_preprocessor(blank(raw, keep_strings=True))
        self.text = no_preprocessor(blank(raw, keep_strings=False))
        self.braces = matching(self.text, "{", "}")
        self.line_starts = [0] + [m.end() for m in re.finditer("\n", self.text)]
        self.raw_lines = raw.split("\n")
        self.raw = raw
        self.functions = self._functions()
        self._names = {}

    def names(self, kind):
        """What this file declares: the names of its record files, QFiles and QDirs, its auto
        variables with their initialisers, its loops' variables with their ranges."""
        if kind not in self._names:
            t = self.text
            self._names = {
                "records": declared_names(t, RECORD_TYPE),
                "qfiles": declared_names(t, r"(?:QFile|QSaveFile)"),
                "qdirs": declared_names(t, r"QDir"),
                "autos": re.findall(r"\bauto\b[\s&*]*(" + IDENT + r")\s*=\s*([^;]*);", t),
                "loops": re.findall(r"\bfor\s*\(\s*(?:const\s+)?auto\b[\s&*]*(" + IDENT + r")\s*:\s*(?:[\w.>\-]*[.>])?(\w+)\s*\)", t),
            }
        return self._names[kind]

    def line_of(self, pos):
        lo, hi = 0, len(self.line_starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if self.line_starts[mid] <= pos:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1

    def _functions(self):
        """Each function body: (head start, body open, body close, name), class members named
        Class::member."""
        t, found = self.text, []
        self.classes = []

        def scan(start, end, classes):
            head = start
            i = start
            while i < end:
                c = t[i]
                if c in ";}":
                    head = i + 1
                elif c == "{":
                    close = self.braces[i]
                    h = t[head:i]
                    hs = " ".join(h.split())
                    hs_no_tpl = re.sub(r"^template\s*<.*?>\s*(?=(?:class|struct|union|enum)\b)", "", hs)
                    m = re.match(r"(?:\[\[.*?\]\]\s*)?(?:class|struct|union)\s+(?:alignas\s*\(.*?\)\s*)?(\w+)?", hs_no_tpl)
                    if re.search(r"\bnamespace\b", hs) or re.fullmatch(r"extern\s*\"[^\"]*\"", hs):
                        scan(i + 1, close, classes)
                    elif m and not re.match(r"enum\b", hs_no_tpl):
                        self.classes.append((i, close, m.group(1) or ""))
                        scan(i + 1, close, classes + [m.group(1) or ""])
                    elif re.match(r"(?:typedef\s+)?enum\b", hs):
                        pass
                    elif "(" in h and re.search(r"\)\s*(?:const|noexcept|override|final|\s)*:(?!:)", h) \
                            and re.search(r"[\w>]\s*$", h) and not re.search(r"\)\s*(?:const|noexcept|override|final|\s)*$", h):
                        # a member's braced initialiser in a constructor's list
                        i = close + 1
                        continue
                    elif "(" in h and not top_level(h, "="):
                        before = h[: h.index("(")]
                        nm = re.search(r"((?:~?\w+\s*::\s*)*(?:operator\s*[^\s(]*|~?\w+))\s*$", before)
                        name = re.sub(r"\s+", "", nm.group(1)) if nm else "?"
                        if name.endswith("operator"):
                            name += "()"
                        if classes and classes[-1] and "::" not in name:
                            name = classes[-1] + "::" + name
                        found.append((head, i, close, name))
                    elif top_level(h, "="):
                        nm = re.search(r"(\w+)\s*(?:\[[^\]]*\]\s*)?=", h)
                        found.append((head, i, close, nm.group(1) if nm else "?"))
                    head = close + 1
                    i = close
                i += 1

        scan(0, len(t), [])
        return found

    def enclosing(self, pos):
        """The function around pos (its head with it: a constructor's list), or None."""
        for head, open_, close, name in self.functions:
            if head <= pos < close:
                return head, open_, close, name
        return None

    def scope_name(self, pos):
        """Where a write outside any function stands: its class (a member made by its
        constructors), or the file."""
        inner = [c for c in self.classes if c[0] < pos < c[1]]
        return max(inner)[2] if inner else "(file scope)"

    def live(self, head, pos):
        """The text from a function's head to pos without the blocks closed before pos (a sibling
        scope's locals and a finished lambda's parameters hold nothing at pos)."""
        t, out, i = self.text, [], head
        while i < pos:
            c = t[i]
            if c == "{" and self.braces[i] < pos:
                out.append("{}")
                i = self.braces[i] + 1
                continue
            out.append(c)
            i += 1
        s = "".join(out)
        # a lambda finished before pos: its introducer and parameters go with its body
        return re.sub(r"\[[^\[\]]*\]\s*(?:\([^()]*\))?[\w\s&:<>,\->]*\{\}", "{}", s)


def declared_names(text, type_pattern):
    """The names declared of a type: variables, members, parameters, and functions returning it."""
    names = set()
    for m in re.finditer(r"\b" + type_pattern + r"\b(?:\s*>)*[\s&*]*(?:const\s+)?[\s&*]*(" + IDENT + r")\s*(?:\[[^\]]*\]\s*)?[({;=,)\[]", text):
        if m.group(1) not in ("operator", "const"):
            names.add(m.group(1))
    return names


def main(argv):
    listing = "--list" in argv
    args = [a for a in argv if a != "--list"]
    if not args:
        print("usage: check_writers.py SRC_DIR [EXCEPTIONS_FILE [ARCHITECTURE_FILE]] [--list]")
        return 2
    root = args[0]
    exceptions = args[1] if len(args) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "exceptions.txt")
    architecture = args[2] if len(args) > 2 else ""

    rels = []
    for d, subdirs, files in os.walk(root):
        subdirs.sort()
        for f in sorted(files):
            rel = os.path.relpath(os.path.join(d, f), root)
            # the platform's own writing primitives are what the others are judged by
            if f.endswith((".cpp", ".h")) and rel.split(os.sep)[0] != "platform":
                rels.append(rel)
    sources = {r: Source(root, r) for r in rels}

    tags, proofs = {}, set(PROOF_TYPES)
    for r, s in sources.items():
        for m in re.finditer(r"struct\s+(\w+)\s*\{\s*static constexpr char step\[\]\s*=\s*\"([^\"]*)\";(.*?)\n\};", s.with_strings, re.S):
            fm = re.search(r"files\[\]\s*=\s*\{([^}]*)\}", m.group(3))
            if fm:
                tags[m.group(1)] = {"step": m.group(2), "files": re.findall(r'"([^"]*)"', fm.group(1)), "where": r}
    grew = True
    while grew:
        grew = False
        for s in sources.values():
            for m in re.finditer(r"\busing\s+(\w+)\s*=\s*(?:plat::)?(\w+)\s*<", s.text):
                if m.group(2) in proofs and m.group(1) not in proofs:
                    proofs.add(m.group(1))
                    grew = True
    # A path made outside every lock, under its own name or any alias of it: a reason's path, a
    # file made while missing, a run's document.
    ungrouped_names = {"UngroupedPath", "NewOnlyPath", "runDocumentFile"}
    grew = True
    while grew:
        grew = False
        for s in sources.values():
            for m in re.finditer(r"\busing\s+(\w+)\s*=\s*(?:const\s+)?(?:plat::)?(\w+)\s*;|\btypedef\s+(?:const\s+)?(?:plat::)?(\w+)\s+(\w+)\s*;", s.text):
                alias, target = (m.group(1), m.group(2)) if m.group(1) else (m.group(4), m.group(3))
                if target in ungrouped_names and alias not in ungrouped_names:
                    ungrouped_names.add(alias)
                    grew = True
    ungrouped = re.compile(r"\b(?:" + "|".join(sorted(ungrouped_names)) + r")\s*(?:\w+\s*)?[({](?!\s*const\b)")
    proof = re.compile(r"\b(?:" + "|".join(sorted(proofs)) + r")\b")
    lock_proof = re.compile(r"\b(?:" + "|".join(sorted(proofs - PATH_TYPES)) + r")\b")

    def headers(rel, seen):
        own = re.sub(r"\.cpp$", ".h", rel)
        for inc in sources[rel].includes + ([os.path.basename(own)] if own != rel else []):
            for cand in (os.path.normpath(os.path.join(os.path.dirname(rel), inc)), os.path.normpath(inc)):
                if cand in sources and cand not in seen:
                    seen.add(cand)
                    headers(cand, seen)
                    break
        return seen

    writes = []   # (file, line, function, text, proven)
    definitions = {}   # (file, function): where each of its definitions writing outside a lock starts
    for rel in rels:
        s = sources[rel]
        scope = [sources[h] for h in sorted(headers(rel, {rel}))]
        records = set().union(*(h.names("records") for h in scope))
        qfiles = set().union(*(h.names("qfiles") for h in scope))
        qdirs = set().union(*(h.names("qdirs") for h in scope))
        autos = [a for h in scope for a in h.names("autos")]
        loops = [a for h in scope for a in h.names("loops")]
        # Names that reach a record file through auto, a reference or a loop, until no more come.
        grew = True
        while grew:
            grew = False
            alt = "|".join(map(re.escape, sorted(records))) or "(?!)"
            reaches = re.compile(r"[\s*&(]*(?:[\w.>\-]*[.>])?(?:" + alt + r")\s*(?:\[[^\]]*\]|\([^;]*\))?[\s)]*")
            for name, init in autos:
                if name not in records and (re.search(r"\bRecordFile\b", init) or reaches.fullmatch(init)):
                    records.add(name)
                    grew = True
            for name, container in loops:
                if container in records and name not in records:
                    records.add(name)
                    grew = True

        hits = set()
        for p in DIRECT_PATTERNS:
            for m in p.finditer(s.text):
                before = s.text[max(0, m.start() - 1):m.start()]
                if p.pattern[0].isalpha() and before and (before.isalnum() or before == "_"):
                    continue
                if p.pattern.startswith("::(") and before and (before.isalnum() or before in "_:.>"):
                    continue
                hits.add(m.start())
        made_here = {m.start() for m in ungrouped.finditer(s.text)}
        hits |= made_here
        # A method that writes, called on an object named in the source or on a temporary record
        # file, in parentheses or braces.
        for m in METHOD_CALL.finditer(s.text):
            start, name = object_before(s.text, m.start())
            if name is None:
                continue
            method = m.group(1)
            if (name in records and method in RECORD_METHOD_NAMES) or (name in qfiles and method in QFILE_METHOD_NAMES) \
                    or (name in qdirs and method in QDIR_METHOD_NAMES) or (name == "RecordFile" and method in RECORD_METHOD_NAMES):
                hits.add(start)
        raw = set()
        system_headers = bool(SYSTEM_HEADERS.search(s.raw))
        for p in RAW_PATTERNS:
            for m in p.finditer(s.text):
                if m.groupdict().get("bare") and not system_headers:
                    continue
                head = s.text[max(0, m.start() - 80):m.start()]
                if m.group(0)[0].isalpha() and DECLARED_BEFORE.search(head) and not re.search(r"[.>:]\s*$", head) \
                        and not m.group(0).startswith(("Q", "std", "plat", "native")):
                    continue
                raw.add(m.start())
        for pos in sorted(raw):
            line = s.line_of(pos)
            f = s.enclosing(pos)
            writes.append((rel, line, f[3] if f else s.scope_name(pos), s.raw_lines[line - 1].strip(), "raw"))
            definitions.setdefault((rel, f[3] if f else s.scope_name(pos)), set()).add(f[0] if f else -1)
        hits -= raw
        seen_lines = {(w[1], w[2]) for w in writes if w[0] == rel and w[4] == "raw"}
        for pos in sorted(hits):
            line = s.line_of(pos)
            f = s.enclosing(pos)
            name = f[3] if f else s.scope_name(pos)
            if (line, name) in seen_lines:
                continue
            seen_lines.add((line, name))
            proven = False
            if f:
                live = s.live(f[0], pos)
                if (lock_proof if pos in made_here else proof).search(live):
                    proven = True
                else:
                    for w in re.finditer(r"\bwriteUnder\s*<[^;]*?>\s*\(", live):
                        rest = live[w.end():]
                        if rest.count("(") >= rest.count(")"):
                            proven = True
            writes.append((rel, line, name, s.raw_lines[line - 1].strip(), "lock" if proven else "none"))
            if not proven:
                definitions.setdefault((rel, name), set()).add(f[0] if f else -1)
        # Under a lock, the paths written are the lock's.
        for p, indices in PATH_SITE_PATTERNS:
            for m in p.finditer(s.text):
                before = s.text[max(0, m.start() - 1):m.start()]
                if before.isalnum() or before == "_":
                    continue
                f = s.enclosing(m.start())
                if not f or not proof.search(s.live(f[0], m.start())):
                    continue
                args = call_args(s.text, m.end() - 1)
                live = s.live(f[0], m.start())
                if any(i < len(args) and path_from_outside(initialiser(args[i], live)) for i in indices):
                    line = s.line_of(m.start())
                    writes.append((rel, line, f[3], s.raw_lines[line - 1].strip(), "path"))

    failed = False
    listed = {}
    lines_of = {}   # an overload that writes outside a lock has a line of its own
    with open(exceptions, encoding="utf-8") as ex:
        for n, line in enumerate(ex, 1):
            if re.match(r"\s*(#|$)", line):
                continue
            parts = line.split(None, 2)
            if len(parts) < 3 or not parts[2].strip():
                print(f"{exceptions}:{n}: {' '.join(parts)} says not which function may write and why")
                failed = True
                continue
            listed[(parts[0], parts[1])] = parts[2].strip()
            lines_of[(parts[0], parts[1])] = lines_of.get((parts[0], parts[1]), 0) + 1

    used = set()
    for rel, line, name, text, status in writes:
        why = listed.get((rel, name))
        if why is not None:
            used.add((rel, name))
        if listing:
            said = {"lock": "under its lock", "none": "under no lock", "path": "under a lock, a path not from it",
                    "raw": "by a call no typed path bounds"}[status]
            print(f"src/{rel}:{line}: {name}: {said}{', an exception' if why and status != 'lock' else ''}: {text}")
        if status == "none" and why is None:
            print(f"src/{rel}:{line}: {name} writes under no lock and is no exception: {text}")
            failed = True
        elif status == "raw" and why is None:
            print(f"src/{rel}:{line}: {name} writes by a call that takes no path of a lock or a reason and is no exception: {text}")
            failed = True
        elif status == "path" and why is None:
            print(f"src/{rel}:{line}: {name} writes under a lock a path not taken from it and is no exception: {text}")
            failed = True
    for (rel, name), starts in sorted(definitions.items()):
        if (rel, name) in listed and len(starts) > lines_of[(rel, name)]:
            print(f"{rel} {name} has {len(starts)} definitions writing outside a lock and {lines_of[(rel, name)]} "
                  f"exception line(s): each overload is excepted on a line of its own, saying why")
            failed = True
    for rel, name in sorted(listed):
        if (rel, name) not in used:
            print(f"{rel} {name} is listed as an exception but writes nothing there")
            failed = True

    if architecture:
        failed |= check_table(architecture, tags)
        if os.path.exists(os.path.join(root, "platform", "writepath.h")):
            failed |= check_rule_tables(root, architecture, sources)
    return 1 if failed else 0


def check_table(architecture, tags):
    failed, rows, table = False, set(), False
    with open(architecture, encoding="utf-8") as a:
        for line in a:
            if re.match(r"\|\s*group, lock\s*\|\s*files\s*\|", line):
                table = True
                continue
            if table and not line.startswith("|"):
                break
            if not table or line.startswith("|---"):
                continue
            cells = line.split("|")
            group, files = cells[1], cells[2]
            m = re.search(r"`((?:Groupe|Verrou)\w+)`", group)
            if not m:
                print(f"ARCHITECTURE.md: a row names no group tag: {group}")
                failed = True
                continue
            tag = re.sub(r"^Verrou", "Groupe", m.group(1))
            lock = re.search(r"`\.perlinor-([\w-]+)`", group)
            rows.add(tag)
            # A hidden name is a lock's or a working copy's, unless the group declares it (a
            # hidden mark of its own).
            named = [f for f in re.findall(r"`([^`]+)`", files)
                     if not f.startswith(".") or (tag in tags and f in tags[tag]["files"])]
            if tag not in tags:
                print(f"ARCHITECTURE.md names {tag}, which no header of src/ declares")
                failed = True
                continue
            declared, shown = ", ".join(tags[tag]["files"]), ", ".join(named)
            if declared != shown:
                print(f"ARCHITECTURE.md gives {tag} the files {shown}; src/{tags[tag]['where']} declares {declared}")
                failed = True
            if not lock or lock.group(1) != tags[tag]["step"]:
                print(f"ARCHITECTURE.md gives {tag} the lock .perlinor-{lock.group(1) if lock else '?'}; "
                      f"src/{tags[tag]['where']} says .perlinor-{tags[tag]['step']}")
                failed = True
    for tag in sorted(tags):
        if tag not in rows:
            print(f"src/{tags[tag]['where']} declares {tag}, which the table of ARCHITECTURE.md leaves out")
            failed = True
    return failed


def table_rows(architecture, header):
    """The rows of the table of ARCHITECTURE.md whose header row begins with header, as cells."""
    rows, inside = [], False
    with open(architecture, encoding="utf-8") as a:
        for line in a:
            if not inside and re.match(r"\|\s*" + re.escape(header) + r"\s*\|", line):
                inside = True
                continue
            if inside and not line.startswith("|"):
                break
            if inside and not line.startswith("|---"):
                rows.append([c.strip() for c in line.split("|")[1:-1]])
    return rows


def compare(what, in_table, in_code):
    failed = False
    for x in sorted(in_code - in_table):
        print(f"ARCHITECTURE.md's table of {what} leaves out {x}, which the code has")
        failed = True
    for x in sorted(in_table - in_code):
        print(f"ARCHITECTURE.md's table of {what} names {x}, which the code has not")
        failed = True
    return failed


def check_rule_tables(root, architecture, sources):
    """The rule of the data folder's tables against the code: the makers of a path, the reasons,
    the functions taking a group's lock by hand."""
    failed = False
    first = lambda header: {re.sub(r"`", "", r[0]) for r in table_rows(architecture, header)}
    if not table_rows(architecture, "maker"):
        print("ARCHITECTURE.md has no table of what makes a path (| maker |)")
        failed = True
    platform = {}
    for d, _, files in os.walk(os.path.join(root, "platform")):
        for f in files:
            if f.endswith((".cpp", ".h")):
                rel = os.path.relpath(os.path.join(d, f), root)
                platform[rel] = Source(root, rel)
    # The makers: every function returning a path by value, and the path's own constructor.
    makers = {"UngroupedPath", "NewOnlyPath"}
    for s in list(sources.values()) + list(platform.values()):
        for m in re.finditer(r"(?<![\w:<&])(?<!friend )(?:plat::)?(?:WritePath|UngroupedPath)\s+(\w+(?:::\w+)?)\s*\(", s.text):
            name = m.group(1)
            f = s.enclosing(m.start())
            if f is not None:
                # its own definition, or a local path inside another function
                if f[3].split("::")[-1] != name.split("::")[-1]:
                    continue
                name = f[3]
            elif "::" not in name:
                cls = s.scope_name(m.start())
                name = f"{cls}::{name}" if cls and not cls.startswith("(") else name
            # the lock's own private helper, which file and copyOf call
            if name.split("::")[-1] != "pathOf":
                makers.add(name)
    failed |= compare("what makes a path", first("maker"), makers)
    # The copies the groups declare, as the row of copyOf names them.
    declared = set()
    for s in sources.values():
        for c in re.finditer(r"copies\[\]\s*=\s*\{([^}]*)\}", s.with_strings):
            declared |= set(re.findall(r'"([^"]*)"', c.group(1)))
    row = [r for r in table_rows(architecture, "maker") if r and "copyOf" in r[0]]
    named = set(re.findall(r"`([^`]+)`", row[0][1])) - {"copies"} if row else set()
    failed |= compare("what makes a path (the groups' copies)", named, declared)
    # The reasons: plat::Ungrouped's values.
    wp = platform.get(os.path.join("platform", "writepath.h"))
    m = re.search(r"enum\s+class\s+Ungrouped\s*\{([^}]*)\}", wp.text) if wp else None
    reasons = set(re.findall(r"\b([A-Z]\w*)\s*,", m.group(1) + ",")) if m else set()
    failed |= compare("the reasons", first("reason"), reasons)
    # The functions that declare (or emplace) a group's lock of their own.
    locks = {"GroupLock"}
    for s in sources.values():
        for u in re.finditer(r"\busing\s+(\w+)\s*=\s*(?:plat::)?GroupLock\s*<", s.text):
            locks.add(u.group(1))
    alt = "|".join(sorted(locks))
    by_hand = set()
    for rel, s in sources.items():
        for d in re.finditer(r"(?<![\w:])(?:const\s+)?(?:plat::)?(?:" + alt + r")(?:\s*<[^;>]*>)?\s+(\w+)\s*[({]", s.text):
            f = s.enclosing(d.start())
            if f:
                by_hand.add(f"{f[3]} {rel}")
        for o in re.finditer(r"std::optional\s*<\s*(?:plat::)?(?:" + alt + r")(?:\s*<[^;>]*>)?\s*>\s*&?\s*(\w+)", s.text):
            for e in re.finditer(r"\b" + o.group(1) + r"\s*\.\s*emplace\s*\(", s.text):
                f = s.enclosing(e.start())
                if f:
                    by_hand.add(f"{f[3]} {rel}")
    table = {f"{r[0]} {r[1]}".replace("`", "") for r in table_rows(architecture, "function") if len(r) > 1}
    failed |= compare("the functions taking a lock by hand", table, by_hand)
    # Every spelling of the whole-folder reason stands in a function that takes the folder's lock
    # exclusive itself (an OperationDossier, a FolderLock locked Mode::Exclusive), or in one the
    # table of the whole-folder writers names with the operation that holds the folder around it.
    whole = set()
    for rel, s in sources.items():
        for w in re.finditer(r"\bWholeFolder\b", s.text):
            f = s.enclosing(w.start())
            if f:
                live = s.live(f[0], w.start())
                if re.search(r"\bOperationDossier\b", live) or (re.search(r"\bFolderLock\b", live)
                                                                 and re.search(r"\bMode::Exclusive\b", live)):
                    continue
            whole.add(f"{f[3] if f else s.scope_name(w.start())} {rel}")
    table = {f"{r[0]} {r[1]}".replace("`", "") for r in table_rows(architecture, "whole-folder writer") if len(r) > 1}
    failed |= compare("the whole-folder writers", table, whole)
    return failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
