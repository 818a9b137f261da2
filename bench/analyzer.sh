#!/bin/sh
# Benchmark: quarl beside ftnchek, the yardstick, in the same run. Prints the
# median, minimum and maximum time of several runs and the peak memory of
# each, and their ratios to ftnchek:
#   - on a generated Fortran 77 program of about 200,000 lines, and on half
#     of it (full / half near 2 means time and memory grow linearly);
#   - when QUARL_BENCH_CODEBASE names a directory, on the Fortran 77 files
#     (*.f, *.for, *.f77) found below it, a real code base, and on half of them;
#     the goals there: time at most 0.7 and memory at most 1.5 of ftnchek's;
#   - on a module graph where module mK uses all modules before it (K = 22,
#     and K = 44 for the growth), which ftnchek cannot read: quarl alone, the
#     goal well under 0.1 s;
#   - on inputs that once blew up (nested includes, macro chains, a huge
#     include), at growing sizes, beside the generated program's time.
# quarl writes all four reports (-g -u -t -s -x -Mdepend); ftnchek runs with
# -calltree=tree -crossref -usage=all. Then the outputs for editors and CI:
# quarl with --json and with --sarif beside the same run without them, the
# yardstick, on a generated library of about 900,000 lines with a finding
# every 14 lines (a little more often than in openfast, a large real code
# base), in processor time, the three in turns, eleven times at least; the
# goal (at most 10% more) is judged on the least time of each, as the
# machine's other work only ever adds to a run. Not run by any test.
# Usage: bench/analyzer.sh [QUARL] [LINES]
#   QUARL_BENCH_RUNS   runs per measurement (default 5)
#   QUARL_BENCH_LIMIT  seconds after which a blow-up run is stopped (default 120)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
QUARL=${1:-$ROOT/build/stage/main/quarl}
LINES=${2:-200000}
RUNS=${QUARL_BENCH_RUNS:-5}
[ -x "$QUARL" ] || { echo "bench: no quarl at $QUARL (build first, or name it)" >&2; exit 1; }
command -v ftnchek >/dev/null || { echo "bench: ftnchek is not installed" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Peak memory and processor time (user and system, which the other work on a
# shared machine does not inflate as it does the elapsed time): GNU time when
# it is there, else the kernel's high-water mark read by a small wrapper and
# the elapsed time for both.
if [ -x /usr/bin/time ] && /usr/bin/time -f %M true >/dev/null 2>&1; then
    measure() {
        /usr/bin/time -f "%e %M %U %S" -o "$WORK/one" "$@" >/dev/null 2>&1 || true
        tail -1 "$WORK/one" | awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }'
    }
else
    measure() {
        s=$(date +%s.%N)
        "$@" >/dev/null 2>&1 &
        pid=$!
        peak=0
        while kill -0 "$pid" 2>/dev/null; do
            m=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
            [ -n "$m" ] && [ "$m" -gt "$peak" ] && peak=$m
            sleep 0.01
        done
        wait "$pid" || true
        e=$(date +%s.%N)
        awk -v s="$s" -v e="$e" -v p="$peak" 'BEGIN { printf "%.2f %d %.2f\n", e - s, p, e - s }'
    }
fi

# The runs measured into FILE: "median min max peakKB"
summarise() {
    sort -n "$1" | awk '{ t[NR] = $1; if ($2 > m) m = $2 }
        END { n = NR; med = (n % 2) ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2;
              printf "%.3f %.3f %.3f %d\n", med, t[1], t[n], m }'
}

# RUNS runs of a command: "median min max peakKB cpu-median" (seconds)
stats() {
    : > "$WORK/runs"
    i=0
    while [ "$i" -lt "$RUNS" ]; do
        measure "$@" >> "$WORK/runs"
        i=$((i + 1))
    done
    cpu=$(sort -n -k3 "$WORK/runs" | awk '{ c[NR] = $3 }
        END { n = NR; printf "%.3f", (n % 2) ? c[(n + 1) / 2] : (c[n / 2] + c[n / 2 + 1]) / 2 }')
    sort -n "$WORK/runs" | awk -v cpu="$cpu" '{ t[NR] = $1; if ($2 > m) m = $2 }
        END { n = NR; med = (n % 2) ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2;
              printf "%.3f %.3f %.3f %d %s\n", med, t[1], t[n], m, cpu }'
}

# compare NAME DIR FILES...: quarl and ftnchek on the same files
compare() {
    name=$1
    dir=$2
    shift 2
    q=$(stats "$QUARL" -g -u -t -s -x -Mdepend -S"$WORK/q" "$@")
    f=$(cd "$dir" && stats ftnchek -calltree=tree -crossref -usage=all -quiet "$@")
    echo "$q $f" | awk -v name="$name" '{
        printf "%s\n", name
        printf "  quarl:   median %.2f s (min %.2f, max %.2f), processor %.2f s, peak %.1f MB\n", $1, $2, $3, $5, $4 / 1024
        printf "  ftnchek: median %.2f s (min %.2f, max %.2f), processor %.2f s, peak %.1f MB\n", $6, $7, $8, $10, $9 / 1024
        printf "  ratio:   time %.2f, processor time %.2f, memory %.2f (quarl / ftnchek)\n",
               $1 / $6, ($10 > 0 ? $5 / $10 : 0), $4 / $9 }'
    echo "$q" > "$WORK/last"
}

# growth NAME: quarl's figures against those of the previous compare
growth() {
    full=$(cat "$WORK/full")
    half=$(cat "$WORK/last")
    echo "$full $half" | awk '{ printf "  growth:  full / half: time %.2f, processor time %.2f, memory %.2f (2 is linear)\n",
        $1 / $6, ($10 > 0 ? $5 / $10 : 0), $4 / $9 }'
}

# Each generated subroutine is 40 lines: declarations, a COMMON block,
# loops, conditions, calls to two later routines and a function.
generate() {
awk -v units="$1" 'BEGIN {
    print "      PROGRAM BENCH"
    print "      INTEGER N"
    print "      REAL X(100)"
    print "      COMMON /SHARED/ X, N"
    print "      N = 100"
    print "      CALL S1(N, X)"
    print "      END"
    for (u = 1; u <= units; u++) {
        a = u * 2; b = u * 2 + 1
        printf "C     routine %d\n", u
        printf "      SUBROUTINE S%d(M, Y)\n", u
        print  "      INTEGER M, I, J, K"
        print  "      REAL Y(M), T, ACC, SCALE"
        print  "      REAL X(100)"
        print  "      INTEGER N"
        print  "      COMMON /SHARED/ X, N"
        printf "      REAL F%d\n", u
        print  "      ACC = 0.0"
        print  "      SCALE = 1.5"
        print  "      DO 10 I = 1, M"
        print  "         T = Y(I) * SCALE"
        print  "         IF (T .GT. 10.0) THEN"
        print  "            ACC = ACC + T"
        print  "         ELSE IF (T .LT. -10.0) THEN"
        print  "            ACC = ACC - T"
        print  "         ELSE"
        print  "            ACC = ACC + 0.5 * T"
        print  "         END IF"
        print  "   10 CONTINUE"
        print  "      DO 30 J = 1, M"
        print  "         DO 20 K = 1, 3"
        print  "            Y(J) = Y(J) + REAL(K) * ACC / REAL(M)"
        print  "   20    CONTINUE"
        print  "   30 CONTINUE"
        printf "      ACC = ACC + F%d(ACC)\n", u
        if (a <= units) printf "      CALL S%d(M, Y)\n", a; else print "      CONTINUE"
        if (b <= units) printf "      CALL S%d(M, Y)\n", b; else print "      CONTINUE"
        print  "      X(1) = ACC"
        print  "      N = M"
        print  "      RETURN"
        print  "      END"
        printf "      REAL FUNCTION F%d(V)\n", u
        print  "      REAL V"
        print  "      IF (V .LT. 0.0) THEN"
        printf "         F%d = -V\n", u
        print  "      ELSE"
        printf "         F%d = SQRT(V)\n", u
        print  "      END IF"
        print  "      END"
    }
}'
}

UNITS=$((LINES / 40))
generate "$UNITS" > "$WORK/bench.f"
generate $((UNITS / 2)) > "$WORK/half.f"
echo "runs per figure: $RUNS"
compare "generated program: $(wc -l < "$WORK/bench.f") lines of Fortran 77" "$WORK" "$WORK/bench.f"
cp "$WORK/last" "$WORK/full"
cp "$WORK/last" "$WORK/program"
compare "half of it: $(wc -l < "$WORK/half.f") lines" "$WORK" "$WORK/half.f"
growth

# layered K: module mK uses m1 .. m(K-1); the main program uses mK
layered() {
awk -v k="$1" 'BEGIN {
    for (m = 1; m <= k; m++) {
        printf "module m%d\n", m
        for (j = 1; j < m; j++) printf "  use m%d\n", j
        print "  implicit none"
        printf "  integer, parameter :: c%d = %d\n", m, m
        print "contains"
        printf "  integer function f%d(x)\n", m
        print "    integer, intent(in) :: x"
        printf "    f%d = x + c%d + c1\n", m, m
        printf "  end function f%d\n", m
        printf "end module m%d\n", m
    }
    printf "program main\n  use m%d\n  implicit none\n  print *, f%d(c1), f1(c2)\nend program main\n", k, k
}'
}
layered 22 > "$WORK/layers22.f90"
layered 44 > "$WORK/layers44.f90"
l22=$(stats "$QUARL" -g -u -t -s -x -S"$WORK/l" "$WORK/layers22.f90")
l44=$(stats "$QUARL" -g -u -t -s -x -S"$WORK/l" "$WORK/layers44.f90")
echo "$l22 $l44" | awk -v n22="$(wc -l < "$WORK/layers22.f90")" -v n44="$(wc -l < "$WORK/layers44.f90")" '{
    printf "modules each using all before it (quarl alone; goal: K = 22 well under 0.1 s)\n"
    printf "  K = 22, %d lines: median %.3f s (min %.3f, max %.3f), processor %.2f s, peak %.1f MB\n", n22, $1, $2, $3, $5, $4 / 1024
    printf "  K = 44, %d lines: median %.3f s (min %.3f, max %.3f), processor %.2f s, peak %.1f MB\n", n44, $6, $7, $8, $10, $9 / 1024 }'

if [ -n "${QUARL_BENCH_CODEBASE:-}" ]; then
    if [ ! -d "$QUARL_BENCH_CODEBASE" ]; then
        echo "bench: QUARL_BENCH_CODEBASE is no directory: $QUARL_BENCH_CODEBASE" >&2
        exit 1
    fi
    find "$QUARL_BENCH_CODEBASE" -type f \( -name '*.f' -o -name '*.for' -o -name '*.f77' -o -name '*.F' \) | sort \
        > "$WORK/files"
    n=$(wc -l < "$WORK/files")
    if [ "$n" -eq 0 ]; then
        echo "bench: no Fortran 77 files below $QUARL_BENCH_CODEBASE" >&2
        exit 1
    fi
    lines=$(tr '\n' '\0' < "$WORK/files" | xargs -0 cat | wc -l)
    # the first files that hold about half the lines
    tr '\n' '\0' < "$WORK/files" | xargs -0 wc -l | awk -v half=$((lines / 2)) \
        '$2 != "total" && sum < half { sum += $1; print $2 }' > "$WORK/halffiles"
    hn=$(wc -l < "$WORK/halffiles")
    hlines=$(tr '\n' '\0' < "$WORK/halffiles" | xargs -0 cat | wc -l)
    # shellcheck disable=SC2046
    compare "code base $QUARL_BENCH_CODEBASE: $n files, $lines lines" "$QUARL_BENCH_CODEBASE" $(cat "$WORK/files")
    echo "  goals:   time (processor time on a shared machine) at most 0.70, memory at most 1.50"
    cp "$WORK/last" "$WORK/full"
    # shellcheck disable=SC2046
    compare "half of it: $hn files, $hlines lines" "$QUARL_BENCH_CODEBASE" $(cat "$WORK/halffiles")
    growth
fi

# Blow-ups: shapes of input whose work once grew exponentially with their
# size, or without bound. Each at growing sizes; the figure beside each time
# is its ratio to the generated program's median above, measured in this
# run. Bounded, the time grows at most in step with the input's size (or
# stays flat once the analyzer cuts and says so); exponential, it multiplies
# at each step. A run is stopped after QUARL_BENCH_LIMIT seconds (default 120).
LIMIT=${QUARL_BENCH_LIMIT:-120}
yard=$(awk '{ print $1 }' "$WORK/program")
blowup() {
    label=$1
    shift
    s=$(date +%s.%N)
    st=0
    timeout "$LIMIT" "$QUARL" -S"$WORK/b" "$@" >/dev/null 2>&1 || st=$?
    e=$(date +%s.%N)
    awk -v l="$label" -v s="$s" -v e="$e" -v y="$yard" -v st="$st" -v lim="$LIMIT" 'BEGIN {
        if (st == 124) printf "  %-44s stopped after %d s\n", l, lim
        else printf "  %-44s %7.2f s  (%.2f of the program)\n", l, e - s, (e - s) / y }'
}
mkdir -p "$WORK/blow"
# include files that each include the next one twice
for depth in 12 14 16 18 20 22; do
    i=1
    while [ "$i" -le "$depth" ]; do
        if [ "$i" -lt "$depth" ]; then
            printf "      INCLUDE 'i%d_%d.inc'\n      INCLUDE 'i%d_%d.inc'\n" "$depth" $((i + 1)) "$depth" $((i + 1))
        else
            printf '      N = N + 1\n'
        fi > "$WORK/blow/i${depth}_$i.inc"
        i=$((i + 1))
    done
    printf "      PROGRAM CHAIN\n      INCLUDE 'i%d_1.inc'\n      END\n" "$depth" > "$WORK/blow/chain$depth.f"
done
# macros defined from each other, each three times over, in an #if (no
# lines given); or lines that each would expand beyond the limit of a line
macros() {
    awk -v levels="$1" -v lines="$2" 'BEGIN {
        print "      PROGRAM MACROS"; print "#define M0 1"
        for (i = 1; i <= levels; i++) printf "#define M%d (M%d+M%d+M%d)\n", i, i - 1, i - 1, i - 1
        if (lines == 0) printf "#if M%d > 0\n      X = 1\n#endif\n", levels
        for (i = 0; i < lines; i++) printf "      X = M%d\n", levels
        print "      END" }'
}
echo "blow-ups (the program above took $yard s):"
for depth in 12 14 16 18 20 22; do
    blowup "INCLUDE chain, each file twice, depth $depth" "$WORK/blow/chain$depth.f"
done
for levels in 10 12 14 16 20 40; do
    macros "$levels" 0 > "$WORK/blow/m$levels.F"
    blowup "macro chain in #if, $levels levels" -p "$WORK/blow/m$levels.F"
done
for lines in 1000 4000 16000 64000; do
    macros 20 "$lines" > "$WORK/blow/l$lines.F"
    blowup "$lines lines of a 20-level macro" -p "$WORK/blow/l$lines.F"
done
# a sparse include file: it costs no disk, but reading it does
for mb in 64 256 1024; do
    : > "$WORK/blow/h$mb.inc"
    truncate -s "${mb}M" "$WORK/blow/h$mb.inc"
    printf "      PROGRAM HUGE\n      INCLUDE 'h%d.inc'\n      END\n" "$mb" > "$WORK/blow/h$mb.f"
    blowup "include file of $mb MB" "$WORK/blow/h$mb.f"
    rm -f "$WORK/blow/h$mb.inc"
done

# The processor time (user and system) and peak memory of a command: what
# the outputs cost does not drown in the waits of a busy machine.
if [ -x /usr/bin/time ] && /usr/bin/time -f "%U %S %M" true >/dev/null 2>&1; then
    cpu() { /usr/bin/time -f "%U %S %M" -o "$WORK/one" "$@" >/dev/null 2>&1 || true; tail -1 "$WORK/one" | awk '{ printf "%.2f %d\n", $1 + $2, $3 }'; }
else
    cpu() { measure "$@"; }
fi

# ci_outputs NAME FILES...: the run with --json, with --sarif, and without
ci_outputs() {
    name=$1
    shift
    # in turns, so that a change in the machine's load falls on all three
    : > "$WORK/plain"
    : > "$WORK/json"
    : > "$WORK/sarif"
    i=0
    n=$((RUNS > 11 ? RUNS : 11))
    while [ "$i" -lt "$n" ]; do
        cpu "$QUARL" -g -u -S"$WORK/c" "$@" >> "$WORK/plain"
        cpu "$QUARL" -g -u -S"$WORK/c" --json="$WORK/c.json" "$@" >> "$WORK/json"
        cpu "$QUARL" -g -u -S"$WORK/c" --sarif="$WORK/c.sarif" "$@" >> "$WORK/sarif"
        i=$((i + 1))
    done
    plain=$(summarise "$WORK/plain")
    json=$(summarise "$WORK/json")
    sarif=$(summarise "$WORK/sarif")
    findings=$(grep -c '"ruleId"' "$WORK/c.sarif" 2>/dev/null || true)
    echo "$plain $json $sarif" | awk -v name="$name" -v n="$findings" '{
        printf "%s, %d findings\n", name, n
        printf "  without:    median %.2f s of processor time (min %.2f, max %.2f), peak %.1f MB\n", $1, $2, $3, $4 / 1024
        printf "  --json:     median %.2f s of processor time (min %.2f, max %.2f), peak %.1f MB\n", $5, $6, $7, $8 / 1024
        printf "  --sarif:    median %.2f s of processor time (min %.2f, max %.2f), peak %.1f MB\n", $9, $10, $11, $12 / 1024
        printf "  ratio:      --json %.3f, --sarif %.3f of the run without, least to least (goal: at most 1.10)\n", $6 / $2, $10 / $2
        printf "              (median to median: --json %.3f, --sarif %.3f)\n", $5 / $1, $9 / $1 }'
}

# The generated routines with two unused variables and a variable set but
# never used: three findings in 42 lines.
generate $((${QUARL_BENCH_CI_LINES:-900000} / 42)) | awk '
    /^      INTEGER M, I, J, K$/ { print; print "      INTEGER SPARE1, SPARE2"; next }
    /^      SCALE = 1.5$/ { print; print "      TEMPORARY = 2.0"; next }
    { print }' > "$WORK/lib.f"
ci_outputs "outputs for editors and CI, generated library: $(wc -l < "$WORK/lib.f") lines" "$WORK/lib.f"
if [ -n "${QUARL_BENCH_CODEBASE:-}" ]; then
    # shellcheck disable=SC2046
    ci_outputs "outputs for editors and CI, code base $QUARL_BENCH_CODEBASE" $(cat "$WORK/files")
fi
