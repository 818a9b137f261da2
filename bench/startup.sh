#!/bin/sh
# Start-up: exec to the main window being mapped, for quarlgui on the
# example project and, as the yardstick in the same run, a bare Perl/Tk
# window. The map is seen by the X server's own event (build/tools/xwin),
# each program is closed before the next start. Prints median, min, max
# in milliseconds and the ratio of the medians.
# Usage: bench/startup.sh [RUNS]     (needs a display; make bench gives one)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QUARL_BUILD:-$ROOT/build}
RUNS=${1:-10}
XWIN=$BUILD/tools/xwin
PROGRAM=$BUILD/stage/main/quarlgui
PROJECT=$BUILD/examples/example.vqx
for f in "$XWIN" "$PROGRAM"; do
    [ -x "$f" ] || { echo "bench: no $f (build first)" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "bench: no display" >&2; exit 1; }
BARE=$(mktemp /tmp/quarlbench-XXXXXX.pl)
ERR=$(mktemp /tmp/quarlbench-XXXXXX.err)
trap 'rm -f "$BARE" "$ERR"' EXIT
cat >"$BARE" <<'PERL'
use Tk;
my $mw = MainWindow->new;
$mw->geometry('980x710');
MainLoop;
PERL

# One start: the milliseconds to the map; the program is then closed.
once() {
    out=$("$XWIN" mapwait 30000 "$@" 2>"$ERR") || { echo "bench: no window for $*:" >&2; cat "$ERR" >&2; exit 1; }
    set -- $out
    "$XWIN" close "$3" 2>/dev/null || true
    i=0
    while kill -0 "$2" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
    kill "$2" 2>/dev/null || true
    echo "$1"
}

stats() {
    sort -n | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f %.1f %.1f\n", m, v[1], v[NR] }'
}

once perl "$BARE" >/dev/null
once env VQXAPPBASE="$BUILD/stage" "$PROGRAM" "$PROJECT" >/dev/null
bare=""; quarl=""
n=0
while [ $n -lt "$RUNS" ]; do
    bare="$bare $(once perl "$BARE")"
    quarl="$quarl $(once env VQXAPPBASE="$BUILD/stage" "$PROGRAM" "$PROJECT")"
    n=$((n + 1))
done
set -- $(echo $bare | tr ' ' '\n' | stats)
bm=$1; bmin=$2; bmax=$3
set -- $(echo $quarl | tr ' ' '\n' | stats)
qm=$1; qmin=$2; qmax=$3
printf "startup (exec to window mapped, %d runs, ms)\n" "$RUNS"
printf "  %-28s median %7.1f  min %7.1f  max %7.1f\n" "bare Perl/Tk window" "$bm" "$bmin" "$bmax"
printf "  %-28s median %7.1f  min %7.1f  max %7.1f\n" "quarlgui, example project" "$qm" "$qmin" "$qmax"
awk -v q="$qm" -v b="$bm" 'BEGIN { printf "  ratio quarlgui / bare: %.2f\n", q / b }'
