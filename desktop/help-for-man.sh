#!/bin/sh
# Runs vexlan-cli with the arguments help2man gives and lays its help out the way help2man
# reads it: "Usage:" capitalised, each command's synopsis and description on one line.
program=$1
shift
"$program" "$@" | awk '
    NR == 1 { sub(/^usage:/, "Usage:") }
    pending != "" && /^      / { sub(/^ +/, ""); print pending "  " $0; pending = ""; next }
    pending != "" { print pending; pending = "" }
    /^  [a-z]/ { pending = $0; next }
    { print }
    END { if (pending != "") print pending }'
