#!/usr/bin/env bash
# Writes the seed inputs of fuzz_decode into the folder given (see the record
# layout at the head of fuzz_decode.cpp). Seeds are made here rather than kept
# as binary files, so each one can be read as the bench traffic it stands for.
set -euo pipefail
out=${1:?usage: make_seeds.sh OUTPUT_DIR}
mkdir -p "$out"

byte() { printf "\\x$(printf %02x $(($1 & 0xFF)))"; }
# record HEAD BYTE...: a frame, datagram or pass record with its payload
record() {
    local head=$1
    shift
    byte "$head"
    byte $#
    local b
    for b in "$@"; do byte "$b"; done
}
# pass ADVANCE_TENS_OF_MS [HEAD]: an idle pass record (no payload)
pass() {
    byte "${2:-3}"
    byte "$1"
}
# frame64 BYTE0 BYTE1 BYTE2 BYTE5 BYTE6 PAGE: a 64-byte frame, body bytes i*7
frame64() {
    local bytes=("$1" "$2" "$3" 0 0 "$4" "$5" "$6") i
    for ((i = 8; i < 64; ++i)); do bytes+=($((i * 7))); done
    record 0 "${bytes[@]}"
}

# Test frames on pages 0, 71, 72 after a pass that mapped channels 0 and 2.
{
    frame64 0 0x00 0 0x05 0x03 0
    pass 2
    frame64 7 0x00 0 0x05 0x03 0
    frame64 4 0x00 0 0x05 0x03 71
    frame64 1 0x00 0 0x05 0x03 72
    frame64 255 0x80 0 0x3F 0x3F 255
} >"$out/test-frames"

# Page 2 messages: code 2 with LPG, code 3 ("Connect") twice, the timer, code 0.
{
    frame64 0 0x01 0x21 0 0 2
    frame64 0 0x01 0x31 0 0 2
    pass 100
    frame64 0 0x01 0x31 0 0 2
    pass 250
    frame64 0 0x01 0x01 0 0 2
} >"$out/messages"

# Settings, Channel enable, Cleaning and Flow (Auto, stopped) with passes between.
{
    frame64 20 0x0F 0 0 0 0
    frame64 7 0x0E 0 0x2D 0x05 1
    pass 1
    frame64 0 0x02 200 0x3F 0x15 4
    pass 1
    frame64 0 0x21 0x21 0x3F 0x3F 3
    pass 1 0xF3
    pass 1 0x7B
} >"$out/modes"

# Datagrams: complete, four bytes, wrong signature, one byte.
{
    record 2 0xE5 0x5E 0x0F 0x00 0x02 0x00 0x00
    record 2 0xE5 0x5E 0x01 0x02
    record 2 0xE5 0x5F 0x0F 0x00 0x02 0x00 0x00
    record 2 0xE5
    pass 1
} >"$out/datagrams"

# Lengths: empty, one byte, seven bytes on page 2, a long report, no device.
{
    record 0
    record 0 3
    record 0 0 0x0F 0x21 0 0 0 0
    long=()
    for ((i = 0; i < 100; ++i)); do long+=($((i + 1))); done
    long[1]=0x00
    long[7]=5
    record 0 "${long[@]}"
    record 4 0 0x00 0x21 0 0 0x3F 0 2
    pass 0
} >"$out/lengths"
