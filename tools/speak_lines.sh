# Sourced by the sound makers. Speaks the dialogue lines of a texts file
# ("$ NAME" then "- text") as the scripts name their waves: the mission
# number in two digits, "_" and the name without its first letter.
#   speak_lines <texts file> <output folder> <two-digit mission number> <espeak-ng voice>
speak_lines() {
    mkdir -p "$2"
    awk '/^\$ /{name=$2; next} /^- / && name!=""{sub(/^- /,""); print substr(name, 2) "\t" $0; name=""}' "$1" |
    while IFS="$(printf '\t')" read -r name line; do
        espeak-ng -v "$4" -s 160 -w "$2/$3_$name.wav" "$line"
    done
}
