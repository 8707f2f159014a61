#!/usr/bin/env bash
# Writes the seed inputs of fuzz_waveform into the folder given: a two-byte
# size of the X blob, then the X blob and the Y blob (see fuzz_waveform.cpp).
set -euo pipefail
out=${1:?usage: make_waveform_seeds.sh OUTPUT_DIR}
mkdir -p "$out"

# The doubles 0.0, 0.5 and 1.0 as stored: 8 bytes each, little-endian.
d0='\x00\x00\x00\x00\x00\x00\x00\x00'
d05='\x00\x00\x00\x00\x00\x00\xe0\x3f'
d1='\x00\x00\x00\x00\x00\x00\xf0\x3f'

printf '\x00\x00' >"$out/empty"
printf "\\x18\\x00$d0$d05$d1$d1$d05$d0" >"$out/three-points"
# Damaged: X of 20 bytes, Y of one whole value.
printf "\\x14\\x00$d0$d05\\x01\\x02\\x03\\x04$d1" >"$out/ragged"
# Marked points out of time order.
printf "\\x18\\x00$d1$d0$d05$d05$d05$d05" >"$out/unordered"
