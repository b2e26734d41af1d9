#!/usr/bin/env bash
# Frame costs per scene: builds the release game (the `bench` preset), plays every end-to-end
# script with --frames-report and prints, per scene, the frames, the median, the p99 and the worst
# frame as shares of the 16.7 ms budget of a 60 fps frame, with the worst frame (script:frame) and
# its time, for two figures:
#   cpu    the main thread's CPU time of update and draw list (thread clock);
#   frame  the wall time of the whole frame, until the driver has finished drawing it.
# It also prints each script's peak resident memory and the time from start to the first drawn
# frame. A benchmark, not a test: nothing here passes or fails.
#
#     bench/frames.sh                 # every tests/e2e/*.play
#     bench/frames.sh rescue surgery  # only these scripts
#
# FRAMES_JOBS=N plays N scripts at a time (default 1; more is quicker but the figures then share
# the machine with each other).
#
# Scripts drawn at the design's own shape (320x568 and the like) run at 640x1136, the size the aims
# are set for; the others keep the window size their taps are written for. The CSV files stay in
# build/bench/frames/ for a closer look.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench -j8 --target snugglebrook >/dev/null
runner="$root/build/bench/app/snugglebrook"
out="$root/build/bench/frames"
rm -rf "$out"
mkdir -p "$out"

if [ $# -gt 0 ]; then
  plays=()
  for name in "$@"; do plays+=("tests/e2e/$name.play"); done
else
  plays=(tests/e2e/*.play)
fi

play_one() {
  local play="$1" name args w h i
  name="$(basename "$play" .play)"
  # The script's own "# runner-args" lines, with @E2E_DIR@ filled in as the tests do.
  args="$(sed -n 's/^# runner-args //p' "$play" | sed "s|@E2E_DIR@|$root/tests/e2e|g" | tr '\n' ' ')"
  local -a extra
  read -r -a extra <<<"$args"
  for i in "${!extra[@]}"; do
    if [ "${extra[$i]}" = "--size" ] && [ $((i + 1)) -lt ${#extra[@]} ]; then
      w="${extra[$((i + 1))]%x*}"
      h="${extra[$((i + 1))]#*x}"
      if [ $((w * 1136)) -eq $((h * 640)) ]; then extra[$((i + 1))]="640x1136"; fi
    fi
  done
  mkdir -p "$out/$name/data"
  # "# data-store FILE": the run starts from that store (beside the script), as the tests do.
  local store
  store="$(sed -n 's/^# data-store //p' "$play" | tail -n 1)"
  if [ -n "$store" ]; then cp "$(dirname "$play")/$store" "$out/$name/data/store.kv"; fi
  if ! "$runner" --headless --seed 1 --script "$play" --data-dir "$out/$name/data" \
      --frames-report "$out/$name.csv" ${extra[@]+"${extra[@]}"} >/dev/null 2>"$out/$name/stderr"; then
    echo "frames: $name did not run to its end (see $out/$name/stderr)" >&2
  fi
}

jobs_at_once="${FRAMES_JOBS:-1}"
for play in "${plays[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do wait -n || true; done
  play_one "$play" &
done
wait

budget=16.6667
# One line per frame: scene, cpu ms, frame ms, where (script:frame).
for csv in "$out"/*.csv; do
  name="$(basename "$csv" .csv)"
  awk -F, -v s="$name" 'NR > 1 { printf "%s\t%.4f\t%.4f\t%s:%s\n", $2, $3 + $4, $5, s, $1 }' "$csv"
done >"$out/all.tsv"

# Per scene: n, median, p99 and worst of column `col`, shares of the budget.
summary() {
  local col="$1" label="$2"
  echo
  echo "$label (shares of the ${budget} ms budget)"
  printf '%-24s %7s %8s %8s %8s  %s\n' scene frames median p99 worst "worst frame (ms)"
  sort -t$'\t' -k1,1 -k"$col","$col"g "$out/all.tsv" |
    awk -F'\t' -v col="$col" -v b="$budget" '
      function flush() {
        if (n == 0) return
        m = int((n + 1) / 2); p = int(n * 0.99 + 0.999999); if (p < 1) p = 1
        printf "%-24s %7d %8.3f %8.3f %8.3f  %s (%.2f)\n", scene, n, v[m] / b, v[p] / b, v[n] / b, w[n], v[n]
      }
      $1 != scene { flush(); scene = $1; n = 0 }
      { n++; v[n] = $col; w[n] = $4 }
      END { flush() }'
}
summary 2 "cpu: update + draw list, main thread CPU time"
summary 3 "frame: whole frame, driver finished"

echo
printf '%-24s %12s %18s\n' script "peak RSS MB" "first frame (s)"
for csv in "$out"/*.csv; do
  awk -F, -v s="$(basename "$csv" .csv)" '
    NR == 2 { first = $8 / 1000 }
    NR > 1 && $7 > peak { peak = $7 }
    END { printf "%-24s %12.1f %18.3f\n", s, peak, first }' "$csv"
done
