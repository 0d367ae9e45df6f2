#!/bin/sh
# The search lab's measurements (docs/search-lab.md): each technique added in turn, an SPRT against the
# step before; then each technique taken out of all of them; then all of them against other engines.
# Run from the top of the tree after a build; ENGINE is the program measured (default build/oxel_tt,
# copied first so that a rebuild during the matches changes nothing). What runs: steps, ablation or
# strength, the first word; the results go to match/results/lab/.
set -e
what=${1:-steps}
engine=${ENGINE:-build/oxel_tt}
tc=${TC:-2+0.02}
concurrency=${CONCURRENCY:-8}
max_games=${MAX_GAMES:-200}
ablation_games=${ABLATION_GAMES:-100}
margin=${TIME_MARGIN:-300}  # ms a move may come late: a loaded machine delays replies at a short clock
out=match/results/lab
mkdir -p "$out" build-match/lab
bin=build-match/lab/$(basename "$engine")
cp "$engine" "$bin"
names="PVS Aspiration Killers SEE Null_Move LMR Futility LMP"

# The options that switch on the first K techniques and off the rest.
options_for() {
    k=$1 i=0 skip=${2:-}
    for t in $names; do
        i=$((i + 1))
        value=false
        if [ "$i" -le "$k" ] && [ "$t" != "$skip" ]; then value=true; fi
        printf '%s\n' "option.$(echo "$t" | tr _ ' ')=$value"
    done
}

run() {  # NAME, then the match's words
    name=$1
    shift
    echo "== $name: node match/match.mjs $*" | tee "$out/$name.log"
    node match/match.mjs "$@" -timemargin "$margin" -results "$out/$name.json" -pgn "build-match/lab/$name.pgn" -quiet >>"$out/$name.log" 2>&1 || true
    tail -4 "$out/$name.log"
}

if [ "$what" = steps ]; then
    k=0
    for t in $names; do
        k=$((k + 1))
        IFS='
'
        set -- $(options_for $k)
        a="$*"
        set -- $(options_for $((k - 1)))
        b="$*"
        unset IFS
        # shellcheck disable=SC2086
        eval "run step$k-$t -engine cmd=$bin name=with-$t $(options_for $k | sed "s/.*/'&'/" | tr '\n' ' ') \
            -engine cmd=$bin name=without-$t $(options_for $((k - 1)) | sed "s/.*/'&'/" | tr '\n' ' ') \
            -tc $tc -games $max_games -concurrency $concurrency -sprt elo0=0 elo1=10"
    done
elif [ "$what" = ablation ]; then
    for t in $names; do
        eval "run ablation-$t -engine cmd=$bin name=all -engine cmd=$bin name=all-but-$t \
            $(options_for 8 "$t" | sed "s/.*/'&'/" | tr '\n' ' ') \
            -tc $tc -games $ablation_games -concurrency $concurrency"
    done
elif [ "$what" = strength ]; then
    games=${GAMES:-200}
    cp "${OXEL:-build/oxel}" "${OXEL_TT:-build/oxel_tt}" build-match/lab/
    for build in oxel oxel_tt; do
        run "strength-$build-fairymax" -engine cmd=build-match/lab/$build name=$build \
            -engine cmd=fairymax proto=xboard -tc 10+0.1 -games "$games" -concurrency "$concurrency"
        run "strength-$build-hoichess" -engine cmd=build-match/lab/$build name=$build \
            -engine cmd=hoichess proto=xboard arg=--norc arg=--initcmd 'arg=hash size 32M' \
            arg=--initcmd 'arg=pawnhash size 4M' arg=--initcmd 'arg=evalcache size 4M' \
            -tc 10+0.1 -games "$games" -concurrency "$concurrency"
        run "strength-$build-phalanx" -engine cmd=build-match/lab/$build name=$build \
            -engine cmd=phalanx proto=xboard arg=-b- arg=-l- arg=-t32768 -tc 10+0.1 -games "$games" \
            -concurrency "$concurrency"
    done
fi
