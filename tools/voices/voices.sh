#!/usr/bin/env bash
# Speaks the game's voice lines (lines.txt beside this script) with espeak-ng and tidies them with
# sox (silence trimmed from both ends, a level, a short lead-in and tail), as 22050 Hz 16-bit mono
# WAV files under OUTPUT_FOLDER/Voice/<language>/<clip reference>.wav. The same tools write the
# same bytes on every run (no dither).
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: voices.sh OUTPUT_FOLDER" >&2
  exit 2
fi
for tool in espeak-ng sox; do
  command -v "$tool" >/dev/null || { echo "voices.sh: $tool is not installed (scripts/deps installs it)" >&2; exit 3; }
done
here=$(cd "$(dirname "$0")" && pwd)
out=$1
spoken=$(mktemp --suffix=.wav)
trap 'rm -f "$spoken"' EXIT
while IFS='|' read -r language voice clip text; do
  case "$language" in '' | '#'*) continue ;; esac
  target="$out/Voice/$language/$clip.wav"
  mkdir -p "$(dirname "$target")"
  espeak-ng -v "$voice" -s 145 -p 40 -w "$spoken" "$text"
  sox -D "$spoken" -r 22050 -c 1 -b 16 "$target" \
    silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse gain -n -3 pad 0.15 0.25
done < "$here/lines.txt"
