#!/usr/bin/env bash
# The layers of src/, read from its #include lines and from the libraries its CMakeLists.txt
# files declare and link.
#   check_layers.sh SRC_DIR [EXCEPTIONS_FILE]
# Fails when a folder includes or links a folder of a higher layer, or a module the order of
# the modules puts above it; when folders include or link each other in a cycle of any length
# (top folders, and the folders that build a library of their own); when an include of a
# project folder is written as a relative path; when a top folder has no layer; or when a
# listed exception is no longer met. An exception is one line "FILE HEADER" (or "CMAKELISTS
# LIBRARY" for a link), relative to SRC_DIR: a crossing allowed for now although it breaks
# the layers.
set -euo pipefail

# Bottom to top; the folders on one line are one layer and may include each other one way.
readonly LAYERS='
platform
db
ui
kernel
pupils enrolment attendance accounts supplies tools maintenance exchange settings
start
'

# The order among the modules that ARCHITECTURE.md states, lowest first: the folders left of
# "<" may not include nor link those on its right, nor, through the lines below, anything
# above those.
readonly ORDER='
settings < pupils enrolment attendance accounts supplies tools maintenance exchange
attendance/entry exchange < pupils/record
pupils maintenance < enrolment
attendance/entry accounts < maintenance
'

src=${1:?usage: check_layers.sh SRC_DIR [EXCEPTIONS_FILE]}
exceptions=${2:-$(dirname "$0")/exceptions.txt}
exceptions=$(realpath "$exceptions")
cd "$src"

# The folders that build a library of their own (a CMakeLists.txt), deepest first.
units=$(find . -mindepth 2 -name CMakeLists.txt -printf '%h\n' | sed 's#^\./##' | awk -F/ '{print NF, $0}' | sort -rn | cut -d' ' -f2-)
folders=$(find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)

# The libraries of src/: "LIBRARY NAME FOLDER" for each one declared, "LINK FOLDER NAME" for
# each library a folder's library links. CMake's commands are read without regard to case,
# spread over several lines or not; comments, keywords and targets outside src/ are left out.
libraries() {
  find . -mindepth 2 -name CMakeLists.txt -printf '%P\n' | sort | tr '\n' '\0' | xargs -0 -r awk '
    function calls(folder, text,   lower, call, cmd, n, arg, i, first) {
      lower = tolower(text)
      while (match(lower, /(perlinor_library|add_library|target_link_libraries)[ \t]*\([^)]*\)/)) {
        call = substr(text, RSTART, RLENGTH); cmd = substr(lower, RSTART, RLENGTH)
        text = substr(text, RSTART + RLENGTH); lower = substr(lower, RSTART + RLENGTH)
        sub(/^[^(]*\(/, "", call); sub(/\)$/, "", call); gsub(/"/, "", call)
        n = split(call, arg, /[ \t]+/)
        first = 0
        for (i = 1; i <= n; i++) {
          if (arg[i] == "") continue
          if (!first) {
            first = 1
            if (cmd !~ /^target_link_libraries/) printf "LIBRARY\t%s\t%s\n", arg[i], folder
            if (cmd ~ /^add_library/) break
            continue
          }
          if (arg[i] ~ /^(PUBLIC|PRIVATE|INTERFACE)$/ || arg[i] ~ /::|\$/) continue
          printf "LINK\t%s\t%s\n", folder, arg[i]
        }
      }
    }
    FNR == 1 { if (NR > 1) calls(folder, text); folder = FILENAME; sub(/\/[^\/]*$/, "", folder); text = "" }
    { sub(/#.*/, ""); text = text " " $0 }
    END { if (NR > 0) calls(folder, text) }'
}
cmake=$(libraries)

{
  n=0
  while read -r line; do
    [ -z "$line" ] && continue
    n=$((n + 1))
    for f in $line; do printf 'LAYER\t%s\t%d\n' "$f" "$n"; done
  done <<<"$LAYERS"
  while read -r line; do
    [ -z "$line" ] && continue
    for lo in ${line%%<*}; do
      for hi in ${line#*<}; do printf 'ORDER\t%s\t%s\n' "$lo" "$hi"; done
    done
  done <<<"$ORDER"
  for f in $folders; do printf 'FOLDER\t%s\n' "$f"; done
  for u in $units; do printf 'UNIT\t%s\n' "$u"; done
  printf '%s\n' $folders $units | sort -u | sed 's/^/NODE\t/'
  if [ -f "$exceptions" ]; then
    { grep -vE '^[[:space:]]*(#|$)' "$exceptions" || true; } | awk '{printf "EXCEPT\t%s\t%s\n", $1, $2}'
  fi
  { grep '^LIBRARY' <<<"$cmake" || true; } | sort
  { grep '^LINK' <<<"$cmake" || true; } | sort
  # Every include naming a path, between quotes or angle brackets.
  { grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*("[^"]*/[^"]*"|<[^>]*/[^>]*>)' \
      --include='*.h' --include='*.hh' --include='*.hpp' --include='*.hxx' --include='*.inl' --include='*.ipp' \
      --include='*.tpp' --include='*.c' --include='*.cc' --include='*.cpp' --include='*.cxx' . || true; } |
    sed -E 's#^\./([^:]+):[0-9]+:[^"<]*("([^"]+)"|<([^>]+)>).*#INCLUDE\t\1\t\3\4\t\2#' | sort
} | awk -F'\t' -v exceptions="$exceptions" -v script="$0" '
function top(p) { sub(/\/.*/, "", p); return p }
function unit(p,   i) {
  for (i = 1; i <= nunits; i++)
    if (index(p, units[i] "/") == 1) return units[i]
  return top(p)
}
# Whether path p is folder f or lies inside it.
function within(p, f) { return p == f || index(p, f "/") == 1 }
function related(a, b) { return within(a, b) || within(b, a) }
function addorder(lo, hi) {
  if (lo == hi || ((lo SUBSEP hi) in below)) return 0
  below[lo, hi] = 1; olo[++norder] = lo; ohi[norder] = hi
  return 1
}
# The order among the modules, made whole: a folder below one that is itself below another.
function closeorder(   i, j, more) {
  do {
    more = 0
    for (i = 1; i <= norder; i++)
      for (j = 1; j <= norder; j++)
        if (related(ohi[i], olo[j]) && addorder(olo[i], ohi[j])) more = 1
  } while (more)
}
# One crossing from file to target (a header, or the CMakeLists.txt of a linked library).
function crossing(file, target, what, verb, key,   from, to, i, uf, ut) {
  from = top(file); to = top(target)
  if (!(to in isfolder) || from == to && unit(file) == unit(target)) return
  if (key in allowed) { used[key] = 1; return }
  if (from != to && rank[to] > rank[from]) {
    print "layers: src/" file " " what ": " from " may not " verb " " to ", a layer above it"
    bad = 1
  }
  for (i = 1; i <= norder; i++)
    if (within(file, olo[i]) && within(target, ohi[i])) {
      print "layers: src/" file " " what ": " olo[i] " may not " verb " " ohi[i] ", a module above it (ARCHITECTURE.md)"
      bad = 1
      break
    }
  edge(from, to, "src/" file " " what, verb)
  uf = unit(file); ut = unit(target)
  edge(uf, ut, "src/" file " " what, verb)
}
function edge(a, b, text, verb) {
  if (a == b || ((a SUBSEP b) in edges)) return
  edges[a, b] = text; edgeverb[a, b] = verb
  adj[a, ++nadj[a]] = b
}
# Depth first; an edge back to a folder still on the path closes a cycle.
function visit(n,   i, m) {
  state[n] = 1; path[++depth] = n
  for (i = 1; i <= nadj[n]; i++) {
    m = adj[n, i]
    if (state[m] == 1) cycle(m)
    else if (state[m] == 0) visit(m)
  }
  depth--; state[n] = 2
}
# Told from its smallest folder on, once.
function cycle(m,   k, j, len, c, low, start, names, texts, verbs, a, b, verb, key) {
  for (k = depth; path[k] != m; k--) ;
  len = 0
  for (j = k; j <= depth; j++) c[++len] = path[j]
  start = 1
  for (j = 2; j <= len; j++) if (c[j] < c[start]) start = j
  key = ""; names = ""; texts = ""; verbs = ""
  for (j = 0; j < len; j++) {
    a = c[(start + j - 1) % len + 1]; b = c[(start + j) % len + 1]
    key = key " " a
    names = names (j == 0 ? "" : j == len - 1 ? " and " : ", ") "src/" a
    texts = texts (j == 0 ? "" : "; ") edges[a, b]
    verbs = verbs " " edgeverb[a, b]
  }
  if (key in told) return
  told[key] = 1
  verb = verbs !~ /link/ ? "include" : verbs !~ /include/ ? "link" : "depend on"
  print "layers: " names " " verb " each other" (len > 2 ? " in a cycle" : "") ": " texts
  bad = 1
}
$1 == "LAYER" { rank[$2] = $3; next }
$1 == "ORDER" { addorder($2, $3); next }
$1 == "FOLDER" {
  if (!ordered) { closeorder(); ordered = 1 }
  isfolder[$2] = 1
  if (!($2 in rank)) { print "layers: folder src/" $2 " has no layer: add it to the table of " script; bad = 1 }
  next
}
$1 == "UNIT" { units[++nunits] = $2; isunit[$2] = 1; next }
$1 == "NODE" { nodes[++nnodes] = $2; next }
$1 == "EXCEPT" { allowed[$2 " " $3] = 1; next }
$1 == "LIBRARY" { if (!($2 in libfolder)) libfolder[$2] = $3; next }
$1 == "LINK" {
  # A library not declared in src/ is still ours when a folder of src/ bears its name.
  to = $3
  if (to in libfolder) to = libfolder[to]
  else { gsub(/_/, "/", to); if (!(to in isunit) && !(to in isfolder)) next }
  crossing($2 "/CMakeLists.txt", to "/CMakeLists.txt", "links " $3, "link", $2 "/CMakeLists.txt " $3)
  next
}
$1 == "INCLUDE" {
  file = $2; header = $3
  if (header ~ /(^|\/)\.\.?\//) {
    if ((file " " header) in allowed) { used[file " " header] = 1; next }
    print "layers: src/" file " includes " $4 ": name its folder from src/, not a path relative to the file"
    bad = 1
    next
  }
  crossing(file, header, "includes " $4, "include", file " " header)
}
END {
  for (i = 1; i <= nnodes; i++)
    if (state[nodes[i]] == 0) visit(nodes[i])
  for (k in allowed)
    if (!(k in used)) {
      print "layers: the exception \"" k "\" is no longer met: remove it from " exceptions
      bad = 1
    }
  exit bad
}'
