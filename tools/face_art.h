#pragma once
// The sample face set: the three face types "male", "female" and "ape" with
// their five definition files each and their pictures, drawn as simple
// shaded shapes in the face picture format. Used by make_faces (the face
// archive of the sample game) and by the tests of the portrait code.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korv {

// Face data names ("male\dro", "male\oci\eyes1_1.fp", ...) with their bytes.
std::map<std::string, std::vector<uint8_t>> DrawSampleFaces();

} // namespace korv
