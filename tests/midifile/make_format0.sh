#!/bin/sh
# Makes a format 0 file from a format 1 file with Debian's midicsv and csvmidi, independently of
# the program: every event of every track goes into one track, in time order (events at one time
# keep the order of their tracks), and that track ends where the last track ended.
# Usage: make_format0.sh IN.mid OUT.mid
set -e
in=$1
out=$2
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
midicsv "$in" | awk -F', ' -v OFS=', ' -v csv="$csv" '
    $3 == "Header" { division = $6; next }
    $3 == "Start_track" || $3 == "End_of_file" { next }
    $3 == "End_track" { if ($2 + 0 > end) end = $2 + 0; next }
    { $1 = "1"; print > csv }
    END {
        print "0, 0, Header, 0, 1, " division > (csv ".head")
        print "1, 0, Start_track" > (csv ".head")
        print "1, " end ", End_track\n0, 0, End_of_file" > (csv ".tail")
    }'
{ cat "$csv.head"; sort -s -t, -k2,2n "$csv"; cat "$csv.tail"; } | csvmidi > "$out"
rm -f "$csv.head" "$csv.tail"
