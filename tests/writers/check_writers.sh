#!/usr/bin/env bash
# Who writes the data folder, read from the calls of the platform's writing primitives in src/.
#   check_writers.sh SRC_DIR [EXCEPTIONS_FILE [ARCHITECTURE_FILE]]
# A write is a call of plat::writeFileAtomically, writeLines, appendLines, AtomicFile,
# writeTemporaryFile, fileCopy, kill, rename, replaceFile, keepUnder, replaceKeeping,
# WorkingCopy, native::NewFile, native::rename, native::keepUnder, a drive map's mkDir or mkPath,
# or a write, append, resize or put of a plat::RecordFile. Fails when a file outside src/platform
# writes and holds no group's writer (it declares no group's files, defines no function taking
# a group's lock, and takes none itself in the group's folder) and is not listed in the
# exceptions, or when a listed exception writes no more. An exception is one line "FILE  why", FILE relative to SRC_DIR.
# Then the table of ARCHITECTURE.md ("| group, lock | files | ..."): each group tag of src/ has
# its row, named by the tag or its Verrou alias, whose files are the files the tag declares and
# whose lock file is .perlinor-STEP; a row names no tag that is not in src/.
set -euo pipefail

src=${1:?usage: check_writers.sh SRC_DIR [EXCEPTIONS_FILE [ARCHITECTURE_FILE]]}
exceptions=${2:-$(dirname "$0")/exceptions.txt}
architecture=${3:-}
exceptions=$(realpath "$exceptions")
[ -n "$architecture" ] && architecture=$(realpath "$architecture")
cd "$src"

find . -path ./platform -prune -o \( -name '*.cpp' -o -name '*.h' \) -type f -printf '%P\n' | sort |
  perl -e '
use strict;
use warnings;
my ($exceptions, $architecture) = @ARGV;
my $direct = qr/\bplat::(?:writeFileAtomically|writeLines|appendLines|AtomicFile|writeTemporaryFile|fileCopy|kill|rename|replaceFile|keepUnder|replaceKeeping|WorkingCopy|native::NewFile|native::rename|native::keepUnder)\b|\bNewFile::(?:beside|named)\b|\.mkDir\(|\.mkPath\(/;
my $recordWrite = qr/(?:write|append|resize|put)\(/;
my (%text, %writes, %writer, %tags);
my @files = map { chomp; $_ } <STDIN>;
for my $f (@files) {
    open(my $in, "<", $f) or die "$f: $!";
    local $/;
    my $t = <$in>;
    $t =~ s{//[^\n]*}{}g;    # comments say nothing of what is written
    $text{$f} = $t;
}
# The record files of a source and its header: their names, then their writes.
my %recordNames;
my %alias;
for my $f (@files) {
    (my $stem = $f) =~ s/\.(?:cpp|h)$//;
    # A group tag declares its files, and its module holds its writers.
    while ($text{$f} =~ /struct\s+(\w+)\s*\{\s*static constexpr char step\[\]\s*=\s*"([^"]*)";(.*?)\n\};/sg) {
        my ($tag, $step, $body) = ($1, $2, $3);
        next unless $body =~ /files\[\]\s*=\s*\{([^}]*)\}/;
        my @declared = $1 =~ /"([^"]*)"/g;
        (my $folder = $f) =~ s{/[^/]*$}{};
        $tags{$tag} = { step => $step, files => [@declared], where => $f, folder => $folder };
        $writer{$stem} = 1;
    }
    while ($text{$f} =~ /using\s+(\w+)\s*=\s*plat::GroupLock<(\w+)>/g) { $alias{$1} = $2; }
    while ($text{$f} =~ /plat::RecordFile\s*>?\s*\*?\s*(\w+)\s*[({;=]/g) { $recordNames{$stem}{$1} = 1; }
    while ($text{$f} =~ /<plat::RecordFile>\s*>?\s*(\w+)\s*[({;=]/g) { $recordNames{$stem}{$1} = 1; }
}
for my $f (@files) {
    (my $stem = $f) =~ s/\.(?:cpp|h)$//;
    my @lines = split /\n/, $text{$f};
    my @names = keys %{ $recordNames{$stem} // {} };
    my $records = @names ? join("|", map { quotemeta } @names) : undef;
    for my $i (0 .. $#lines) {
        my $l = $lines[$i];
        my $hit = $l =~ $direct
            || $l =~ /plat::RecordFile\s*\([^;]*\)\s*\.\s*$recordWrite/
            || (defined $records && $l =~ /\b(?:$records)\s*(?:\.|->)\s*$recordWrite/);
        push @{ $writes{$f} }, ($i + 1) . ": " . ($l =~ s/^\s+//r) if $hit;
    }
    # A group writer takes the lock of a group as a parameter, or takes it itself in the module
    # of the group (the folder of its tag).
    $writer{$stem} = 1 if $text{$f} =~ /^[A-Za-z][^;{]*\(\s*const\s+(?:Verrou\w+|plat::GroupLock<\w+>)\s*&/m;
    (my $folder = $f) =~ s{/[^/]*$}{};
    while ($text{$f} =~ /\bconst\s+(?:plat::GroupLock<(\w+)>|(Verrou\w+))\s+\w+\s*\(/g) {
        my $tag = $1 // $alias{$2} // "";
        $writer{$stem} = 1 if $tags{$tag} && $tags{$tag}{folder} eq $folder;
    }
}
my $failed = 0;
my %listed;
open(my $ex, "<", $exceptions) or die "$exceptions: $!";
while (<$ex>) {
    next if /^\s*(#|$)/;
    my ($file, $why) = /^(\S+)\s*(.*)$/;
    if ($why eq "") { print "$exceptions: $file says not why it may write\n"; $failed = 1; }
    $listed{$file} = 1;
}
for my $f (sort keys %writes) {
    (my $stem = $f) =~ s/\.(?:cpp|h)$//;
    next if $writer{$stem} || $listed{$f};
    print "src/$f writes the data folder and holds no group writer:\n";
    print "    src/$f:$_\n" for @{ $writes{$f} };
    $failed = 1;
}
for my $f (sort keys %listed) {
    next if $writes{$f};
    print "src/$f is listed as an exception but writes nothing\n";
    $failed = 1;
}
if ($architecture ne "") {
    open(my $a, "<", $architecture) or die "$architecture: $!";
    my $table = 0;
    my %rows;
    while (<$a>) {
        if (/^\|\s*group, lock\s*\|\s*files\s*\|/) { $table = 1; next; }
        last if $table && !/^\|/;
        next unless $table && !/^\|---/;
        my (undef, $group, $files) = split /\|/;
        my ($tag) = $group =~ /`((?:Groupe|Verrou)\w+)`/;
        if (!defined $tag) { print "ARCHITECTURE.md: a row names no group tag: $group\n"; $failed = 1; next; }
        $tag =~ s/^Verrou/Groupe/;
        my ($lock) = $group =~ /`\.perlinor-([\w-]+)`/;
        my @named = grep { !/^\./ } $files =~ /`([^`]+)`/g;
        $rows{$tag} = 1;
        if (!$tags{$tag}) { print "ARCHITECTURE.md names $tag, which no header of src/ declares\n"; $failed = 1; next; }
        my $declared = join(", ", @{ $tags{$tag}{files} });
        my $shown = join(", ", @named);
        if ($declared ne $shown) {
            print "ARCHITECTURE.md gives $tag the files $shown; src/$tags{$tag}{where} declares $declared\n";
            $failed = 1;
        }
        if (!defined $lock || $lock ne $tags{$tag}{step}) {
            print "ARCHITECTURE.md gives $tag the lock .perlinor-" . ($lock // "?") . "; src/$tags{$tag}{where} says .perlinor-$tags{$tag}{step}\n";
            $failed = 1;
        }
    }
    for my $tag (sort keys %tags) {
        next if $rows{$tag};
        print "src/$tags{$tag}{where} declares $tag, which the table of ARCHITECTURE.md leaves out\n";
        $failed = 1;
    }
}
exit $failed;
' "$exceptions" "$architecture"
