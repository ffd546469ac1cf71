#!/usr/bin/env bash
# Makes the interface sounds of data-source/core/sounds from synthesised tones. Run by
# hand when a sound changes, and commit the .ogg files it writes: the build only copies
# them, so it needs no audio encoder. Needs sox with its Ogg Vorbis format
# (`scripts/setup --sound-tools` installs them).
#   select: two rising blips; cancel: a falling two-note drop; move: a short soft tick.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=data-source/core/sounds
mkdir -p "$out"
command -v sox >/dev/null || { echo "make-sounds: sox is missing; run scripts/setup --sound-tools" >&2; exit 1; }

# Mono, 44.1 kHz (the usual output rate, so no resampling), Vorbis quality 3: small files, clean enough for short tones.
fmt=(-r 44100 -c 1)
enc=(-C 3)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Two short sine blips a fifth apart, each with a quick attack and a soft release.
sox -n "${fmt[@]}" "$tmp/a.wav" synth 0.06 sine 880 fade q 0.005 0.06 0.03 vol 0.5
sox -n "${fmt[@]}" "$tmp/b.wav" synth 0.09 sine 1320 fade q 0.005 0.09 0.06 vol 0.5
sox "$tmp/a.wav" "$tmp/b.wav" "${enc[@]}" "$out/select.ogg"

# A falling pair of triangle tones.
sox -n "${fmt[@]}" "$tmp/c.wav" synth 0.07 triangle 660 fade q 0.005 0.07 0.03 vol 0.45
sox -n "${fmt[@]}" "$tmp/d.wav" synth 0.12 triangle 440 fade q 0.005 0.12 0.09 vol 0.45
sox "$tmp/c.wav" "$tmp/d.wav" "${enc[@]}" "$out/cancel.ogg"

# A short tick: a high sine under a fast decay.
sox -n "${fmt[@]}" "${enc[@]}" "$out/move.ogg" synth 0.04 sine 1200 fade q 0.002 0.04 0.035 vol 0.35

ls -l "$out"
