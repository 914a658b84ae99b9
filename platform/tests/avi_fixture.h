#pragma once
// AVI test clips made by the ffmpeg command-line tool (its test pattern) and
// sound tracks made by sox, with ffprobe's count of the frames written.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace korv::testing {

// A clip of the pattern at the rate ("15", "30000/1001") in the container
// (an ffmpeg format name), coded as the codec arguments say; false when the
// tool failed.
inline bool MakeAviClip(const std::string& path, const std::string& rate, int frames, int w = 64, int h = 48,
                        const std::string& container = "avi", const std::string& codec = "-c:v mjpeg -q:v 3") {
    const std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=" + std::to_string(w) + "x" +
                            std::to_string(h) + ":rate=" + rate + " -frames:v " + std::to_string(frames) +
                            " " + codec + " -f " + container + " '" + path + "' </dev/null";
    return std::system(cmd.c_str()) == 0;
}

inline bool MakeTone(const std::string& path, double seconds) {
    const std::string cmd = "sox -q -n -r 22050 -b 16 -c 1 '" + path + "' synth " + std::to_string(seconds) +
                            " sine 440 vol 0.3";
    return std::system(cmd.c_str()) == 0;
}

// The frames ffprobe counts in the first video stream; -1 when it fails.
inline int ProbeFrameCount(const std::string& path) {
    const std::string cmd = "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
                            "-of csv=p=0 '" + path + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return -1;
    int n = -1;
    if (std::fscanf(p, "%d", &n) != 1) n = -1;
    ::pclose(p);
    return n;
}

} // namespace korv::testing
