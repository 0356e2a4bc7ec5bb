#!/usr/bin/env bash
# The README's pictures: the headless app over the sample data (the seed files, copied into a
# fresh documents folder for every picture), on the 1x phone profile, on the virtual clock and
# with a fixed seed, so the same build always gives the same files. Run by `make screenshots`.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build/src/pollora}
out=${2:-docs/screenshots}
device=iphone-classic

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# shot NAME LOCALE COMMANDS: start, let the loading scene finish, run COMMANDS, take NAME.png.
shot() {
  local name=$1 locale=$2 commands=$3
  rm -rf "$work/documents"
  printf 'wait 2600\n%b\nwait 400\nscreenshot %s\n' "$commands" "$work/$name.png" >"$work/script"
  "$app" --headless --device "$device" --locale "$locale" --seed 1 \
    --documents "$work/documents" --script "$work/script" >/dev/null
  # A palette of at most 256 colours keeps a picture near a third of its size.
  pngquant --quality 80-100 --speed 1 --strip --force --output "$out/$name.png" "$work/$name.png"
}

shot tab1_latest en-US ''
shot tab2_history en-US 'tap name:tab_2'
shot tab3_checking en-US 'tap name:tab_3'
shot tab4_analysis en-US 'tap name:tab_4'
picks=''
for n in 1 5 16 23 34 44; do picks+="tap name:toto_$n\n"; done
# A favourite saved first, so that the list shows one.
shot tab5_favourites en-US \
  "tap name:tab_3\nwait 300\n${picks}tap name:btn_save\nwait 300\ntap text:Okay\nwait 300\ntap name:tab_5"
shot tab6_hot_cold en-US 'tap name:tab_6'
shot check_toto en-US "tap name:tab_3\nwait 300\n${picks}tap name:btn_check\nwait 600"
shot tab1_latest_zh-Hant zh-Hant-TW ''
shot tab4_analysis_zh-Hans zh-Hans-CN 'tap name:tab_4'
ls -l "$out"
