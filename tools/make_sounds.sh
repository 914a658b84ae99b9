#!/bin/sh
# Makes the sample sound set from nothing but synthesis and speech, for the
# sound pak Data2:
#   make_sounds.sh <output folder> <game data folder> <mission folder> [<campaigns folder>]
# Effects and music are drawn with sox, speech and barks spoken by
# espeak-ng. Without one of the two programs its sounds are left out (the
# game then stays quiet where they would play).
set -eu
out=$1
gameinit=$2
missions=$3
campaigns=${4:-}
rm -rf "$out"
mkdir -p "$out/Effects/Interface" "$out/Effects/People" "$out/Effects/Explosions/Detection" \
         "$out/Effects/Environment" "$out/Effects/Nature" "$out/Effects/Vehicles" "$out/Hudba" \
         "$out/Dialogs/AM/Exclamations" "$out/Dialogs/RU/Exclamations" "$out/Dialogs/Nature"
here=$(dirname "$0")

if command -v sox >/dev/null 2>&1; then
    s() { sox -q -n -r 22050 -b 16 -c 1 "$@"; }
    # Clicks, the radio and the detection alarm.
    s "$out/Effects/Interface/click.wav" synth 0.03 sine 1800 fade 0 0.03 0.02
    s "$out/Effects/Interface/bclick.wav" synth 0.04 sine 1200 fade 0 0.04 0.03
    # The game screen's menu, command and cancel buttons.
    s "$out/Effects/Interface/menu.wav" synth 0.06 sine 900 fade 0 0.06 0.04
    s "$out/Effects/Interface/funkce.wav" synth 0.05 sine 1500 : synth 0.04 sine 2000 fade 0 0.04 0.03
    s "$out/Effects/Interface/cancel.wav" synth 0.08 sine 700-400 fade 0 0.08 0.05
    s "$out/Effects/People/Radio.wav" synth 0.25 pinknoise band 1500 400 fade 0.01 0.25 0.05 vol 0.4
    s "$out/Effects/Explosions/Detection/Detection.wav" synth 0.15 square 880 : synth 0.15 square 660 vol 0.3
    # Medal chimes and explosions.
    s "$out/Effects/Interface/medal.wav" synth 0.6 pluck C5 pluck E5 pluck G5 fade 0 0.6 0.4 vol 0.5
    # One folder of waves per explosion kind; a blast plays one of its folder.
    for f in VehicleExpl GunHit MortarHit Materialization MineExpl Other SibRocketHit BuildingExpl; do
        mkdir -p "$out/Effects/Explosions/$f"
    done
    s "$out/Effects/Explosions/VehicleExpl/vehicle1.wav" synth 1.0 brownnoise lowpass 600 fade 0 1.0 0.9 vol 0.9
    s "$out/Effects/Explosions/VehicleExpl/vehicle2.wav" synth 1.1 brownnoise lowpass 450 fade 0 1.1 1.0 vol 0.9
    s "$out/Effects/Explosions/GunHit/hit1.wav" synth 0.2 whitenoise highpass 800 fade 0 0.2 0.18 vol 0.6
    s "$out/Effects/Explosions/GunHit/hit2.wav" synth 0.25 pinknoise highpass 600 fade 0 0.25 0.22 vol 0.6
    s "$out/Effects/Explosions/MortarHit/mortar1.wav" synth 0.8 brownnoise lowpass 800 fade 0 0.8 0.7 vol 0.8
    s "$out/Effects/Explosions/Materialization/warp1.wav" synth 0.6 sine 200-1200 fade 0.05 0.6 0.3 vol 0.4
    s "$out/Effects/Explosions/MineExpl/mine1.wav" synth 0.7 brownnoise lowpass 300 fade 0 0.7 0.6
    s "$out/Effects/Explosions/Other/other1.wav" synth 0.5 brownnoise fade 0 0.5 0.45 vol 0.8
    s "$out/Effects/Explosions/SibRocketHit/sib1.wav" synth 1.5 brownnoise lowpass 350 tremolo 12 fade 0 1.5 1.3
    s "$out/Effects/Explosions/BuildingExpl/building1.wav" synth 1.4 brownnoise lowpass 300 fade 0 1.4 1.2
    # Ambience picked by the ground under random hexes.
    s "$out/Effects/Environment/splash.wav" synth 0.4 whitenoise lowpass 2000 fade 0.02 0.4 0.35 vol 0.3
    s "$out/Effects/Environment/drip.wav" synth 0.08 sine 1200-400 fade 0 0.08 0.06 vol 0.4
    s "$out/Effects/Environment/frogs.wav" synth 0.12 square 180 tremolo 30 : synth 0.12 square 160 vol 0.2
    s "$out/Effects/Environment/crickets.wav" synth 0.5 sine 4400 tremolo 25 90 vol 0.1
    s "$out/Effects/Environment/leaves.wav" synth 0.7 pinknoise highpass 1500 fade 0.2 0.7 0.3 vol 0.2
    s "$out/Effects/Environment/birds.wav" synth 0.2 sine 2500-3500 : synth 0.15 sine 3200-2600 vol 0.3
    # An engine loop.
    s "$out/Effects/Vehicles/engine.wav" synth 1.0 sawtooth 55 tremolo 12 40 vol 0.3
    # The looped river sound of "#SND#" areas: an intro, then the region
    # between its two cue points repeats.
    # A creature's yell when it takes a person.
    s "$out/Effects/Nature/ApemanYell.wav" synth 0.5 sawtooth 300-150 tremolo 8 60 fade 0.02 0.5 0.2 vol 0.4
    s "$out/Effects/Nature/river.wav" synth 3.0 pinknoise lowpass 900 tremolo 0.5 30 vol 0.4
    python3 "$here/wav_cue.py" "$out/Effects/Nature/river.wav" 11025 55125
    # Music: the menu theme and one track for every MUSIC entry of the rules.
    tune() { # tune <file> <seconds> <notes...>
        f=$1; d=$2; shift 2
        parts=""
        for n in "$@"; do parts="$parts synth $d pluck $n fade 0 $d 0.1 :"; done
        # shellcheck disable=SC2086
        sox -q -n -r 22050 -b 16 -c 2 "$f" ${parts%:} reverb 30 vol 0.5
    }
    tune "$out/Hudba/Menu.wav" 0.5 C4 E4 G4 C5 G4 E4
    for name in $(sed -n 's/.*WAV [0-9]* [0-9]* "\([^"]*\)".*/\1/p' "$gameinit/music.txt"); do
        case $name in
            *battle*) tune "$out/Hudba/$name.wav" 0.25 A3 A3 C4 A3 E4 A3 ;;
            *tense*) tune "$out/Hudba/$name.wav" 0.4 D4 F4 D4 G#4 ;;
            *victory*) tune "$out/Hudba/$name.wav" 0.4 C4 E4 G4 C5 ;;
            *defeat*) tune "$out/Hudba/$name.wav" 0.6 A4 F4 D4 A3 ;;
            *) tune "$out/Hudba/$name.wav" 0.6 C4 G4 E4 G4 ;;
        esac
    done
fi

if command -v espeak-ng >/dev/null 2>&1; then
    # Dialogue lines of the sample missions ("$ NAME" then "- text"), as the
    # scripts name their waves: the campaign's folder (Mp for missions
    # outside a campaign), the mission number in two digits, then the
    # number again, "_" and the name without its first letter.
    # speak <texts file> <folder below Dialogs> <two-digit mission number>
    . "$here/speak_lines.sh"
    speak() { speak_lines "$1" "$out/Dialogs/$2" "$3" en; }
    for texts in "$missions"/*/texts.txt; do
        speak "$texts" Mp/00 00
    done
    # The campaign missions' texts (<side>/TxtNN.txt) under <side>/NN.
    if [ -n "$campaigns" ]; then
        for texts in "$campaigns"/*/Txt[0-9][0-9].txt; do
            [ -f "$texts" ] || continue
            side=$(basename "$(dirname "$texts")")
            nn=$(basename "$texts" .txt | sed 's/^Txt//')
            speak "$texts" "$side/$nn" "$nn"
        done
    fi
    # A bark for every exclamation set and voice: "EX_" + the set's two
    # letters + "-" + voice name + "-" + variant, for both nations' folders.
    awk '
        /EXCL [0-9]+ NAME/ { code = substr($4, 2, 2); v = 0 }
        /PROB/ { v++; for (i = 1; i <= NF; i++) if ($i == "ITEM" && $(i + 2) == 0) print code, $(i + 1), v }
    ' "$gameinit/exclamations.txt" |
    while read -r code voice variant; do
        vname=$(sed -n "s/.*ITEM $voice \"\([^\"]*\)\".*/\1/p" "$gameinit/voices.txt")
        [ -n "$vname" ] || continue
        word=$(echo "$vname" | sed 's/^vo_//')
        espeak-ng -v en+m3 -s 180 -w "$out/Dialogs/AM/Exclamations/EX_$code-$vname-$variant.wav" "$word"
        espeak-ng -v en+f2 -s 170 -w "$out/Dialogs/RU/Exclamations/EX_$code-$vname-$variant.wav" "$word"
    done
fi
