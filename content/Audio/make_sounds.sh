#!/usr/bin/env bash
# Makes the game's sounds with sox: every clip here is synthesised from tones, noise and sweeps.
# Run again after changing a sound: bash content/Audio/make_sounds.sh (needs sox with Ogg Vorbis).
# Clips are mono, 48 kHz, Ogg Vorbis. The background music loops without a seam: the tail that
# rings past the loop's end is mixed back onto its start, so the last sample leads into the first.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
R=48000
# Intermediate files are 32-bit float, so sums never clip before the final level is set.
gen() { sox -q -n -r $R -c 1 -e floating-point -b 32 "$@"; }
calc() { awk "BEGIN { print $1 }"; }
# mix OUT IN...: sums the inputs at half level (sox -m would divide each by the count); every
# clip is normalised at the end.
mix() {
    local out=$1
    shift
    local args=()
    for f in "$@"; do args+=(-v 0.5 "$f"); done
    sox -q -m "${args[@]}" -e floating-point -b 32 "$out"
}
# note OUT START LENGTH SEMITONES(from A4) GAIN [synth type]: one note placed at START seconds.
note() {
    local out=$1 start=$2 len=$3 semi=$4 gain=$5 type=${6:-pluck}
    gen "$out" synth "$len" "$type" "%$semi" fade q 0.004 "$len" "$(calc "$len * 0.8")" gain "$gain" pad "$start"
}
ogg() { sox -q "$1" -C 5 "$2"; }

# Placement click: a short wooden knock, a falling tone over a low thump.
gen $tmp/k1.wav synth 0.06 sine 1500-800 fade q 0.001 0.06 0.055 gain -4
gen $tmp/k2.wav synth 0.09 sine 240-130 fade q 0.002 0.09 0.08 gain -6
mix $tmp/click.wav $tmp/k1.wav $tmp/k2.wav
sox -q $tmp/click.wav $tmp/click2.wav norm -2
ogg $tmp/click2.wav ToyPlacedOnSlot.ogg

# Attach pop: a quick rising bubble with a tiny noise tick at its start.
gen $tmp/p1.wav synth 0.11 sine 380-1250 fade q 0.002 0.11 0.09 gain -3
gen $tmp/p2.wav synth 0.012 whitenoise fade q 0.001 0.012 0.01 gain -14
mix $tmp/pop.wav $tmp/p1.wav $tmp/p2.wav
sox -q $tmp/pop.wav $tmp/pop2.wav norm -2
ogg $tmp/pop2.wav PartAttached.ogg

# Packaging: a cardboard flap closing, band-passed noise over a low thud.
gen $tmp/b1.wav synth 0.22 brownnoise sinc 250-2200 fade q 0.003 0.22 0.19 gain 2
gen $tmp/b2.wav synth 0.16 sine 110-70 fade q 0.002 0.16 0.14 gain -5
mix $tmp/box.wav $tmp/b1.wav $tmp/b2.wav
sox -q $tmp/box.wav $tmp/box2.wav norm -3
ogg $tmp/box2.wav PackageComplete1.ogg

# Refusal: a short, low double buzz, soft enough to hear as "not now" rather than an error.
gen $tmp/r1.wav synth 0.07 square 185 gain -10 lowpass 1400 fade q 0.003 0.07 0.03
gen $tmp/r2.wav synth 0.07 square 165 gain -10 lowpass 1400 fade q 0.003 0.07 0.03 pad 0.095
mix $tmp/refuse.wav $tmp/r1.wav $tmp/r2.wav
sox -q $tmp/refuse.wav $tmp/refuse2.wav norm -6
ogg $tmp/refuse2.wav ToyRefused.ogg

# Slide: a soft whoosh of noise whose band rises while it swells and fades.
gen $tmp/s1.wav synth 0.55 pinknoise sinc 600-2500 fade h 0.18 0.55 0.3 tremolo 9 25
sox -q $tmp/s1.wav $tmp/slide.wav norm -6
ogg $tmp/slide.wav PackageSlide.ogg

# Win jingle: a rising major arpeggio and a held chord.
w=()
i=0
for s in 3 7 10 15; do
    note $tmp/w$i.wav "$(calc "$i * 0.11")" 0.9 $s -3
    w+=($tmp/w$i.wav)
    i=$((i + 1))
done
for s in 3 7 10 15; do
    note $tmp/w$i.wav 0.5 1.1 $s -8
    w+=($tmp/w$i.wav)
    i=$((i + 1))
done
mix $tmp/win.wav "${w[@]}"
sox -q $tmp/win.wav $tmp/win2.wav norm -2 fade q 0 1.6 0.3
ogg $tmp/win2.wav LevelWin.ogg

# Fail jingle: three falling notes and a low one that wobbles.
f=()
i=0
for s in -2 -3 -4; do
    note $tmp/f$i.wav "$(calc "$i * 0.24")" 0.26 $s -6 triangle
    f+=($tmp/f$i.wav)
    i=$((i + 1))
done
gen $tmp/f9.wav synth 0.9 triangle %-5 tremolo 6 40 fade q 0.01 0.9 0.5 gain -6 pad 0.72
f+=($tmp/f9.wav)
mix $tmp/fail.wav "${f[@]}"
sox -q $tmp/fail.wav $tmp/fail2.wav norm -3
ogg $tmp/fail2.wav LevelFail.ogg

# Background music: four bars at 120 beats a minute (8 s) over C, A minor, F and G, plucked.
# Semitones from A4: C3 -21, A2 -24, F2 -28, G2 -26; chord tones an octave and more above.
m=()
bar=2
chords=("-21 -9 -5 -2" "-24 -12 -9 -5" "-28 -16 -12 -9" "-26 -14 -10 -7")
melody=("3 7 10 7 5 3 -2 3" "0 3 7 3 2 0 -5 0" "-4 0 3 0 -2 -4 -9 -4" "-2 2 5 2 0 -2 -7 5")
n=0
for b in 0 1 2 3; do
    read -r root c1 c2 c3 <<<"${chords[$b]}"
    t0=$(calc "$b * $bar")
    for beat in 0 1 2 3; do
        note $tmp/m$n.wav "$(calc "$t0 + $beat * 0.5")" 0.6 $root -4
        m+=($tmp/m$n.wav)
        n=$((n + 1))
    done
    for c in $c1 $c2 $c3; do
        note $tmp/m$n.wav "$(calc "$t0 + 0.25")" 1.5 $c -16
        m+=($tmp/m$n.wav)
        n=$((n + 1))
    done
    k=0
    for s in ${melody[$b]}; do
        note $tmp/m$n.wav "$(calc "$t0 + $k * 0.25")" 0.35 $((s + 12)) -13
        m+=($tmp/m$n.wav)
        n=$((n + 1))
        k=$((k + 1))
    done
done
mix $tmp/raw.wav "${m[@]}"
sox -q $tmp/raw.wav $tmp/long.wav lowpass 5000
loop=8
sox -q $tmp/long.wav $tmp/head.wav trim 0 $loop
sox -q $tmp/long.wav $tmp/tail.wav trim $loop
mix $tmp/wrapped.wav $tmp/head.wav $tmp/tail.wav
sox -q $tmp/wrapped.wav $tmp/music.wav norm -4 trim 0 $loop
ogg $tmp/music.wav BGMusic.ogg

for f in *.ogg; do
    printf '%-22s %s s\n' "$f" "$(soxi -D "$f")"
done
