/*
 * Rebuilds one interface side's sizes.txt: the old file is moved aside, each .tga in the folder is
 * parsed for its width and height, and the collected text is written. The inner functions report
 * failure by throwing, and RebuildImageSizes turns that into a message box and false. The backup
 * is removed as the last step, after the write has succeeded.
 */
#include "toolkit/devtools/image_sizes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/paksettings.h"
#include "graphics/tga.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "toolkit/interface_files.h"

namespace korv {

namespace {

namespace fs = std::filesystem;

// A bare ".tga" is refused by the length test, so cutting off four characters later leaves a name
// that is not empty.
bool HasTgaExtension(const std::string& name) {
    if (name.size() <= 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return ext == ".tga";
}

constexpr size_t kMaxPicture = 64u << 20;

} // namespace

std::string ImageSizesText(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && HasTgaExtension(it->path().filename().string()))
            names.push_back(it->path().filename().string());
    // A listing that broke off must not pass as complete, or the size file would silently lack
    // pictures.
    if (ec) throw Error("Cannot list the pictures of " + folder + ": " + ec.message());
    // Directory order is unspecified, so sorting keeps the output the same from run to run. The
    // comparison is by bytes: "B.tga" comes before "a.tga".
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names) {
        std::string bytes, error;
        TTgaImage image;
        if (!platform::ReadWholeFile(folder + "/" + n, kMaxPicture, bytes) ||
            !ParseTga(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, error))
            throw Error("Cannot load image " + n + (error.empty() ? "" : ": " + error));
        text += "File=" + n.substr(0, n.size() - 4) + "\r\nWidth=" + std::to_string(image.width) + "\r\nHeight=" +
                std::to_string(image.height) + "\r\n\r\n";
    }
    return text;
}

void RebuildImageSizesIn(const std::string& developerRoot, const std::string& side) {
    if (developerRoot.empty()) throw Error(kNoDeveloperRoot);
    const std::string folder = platform::FindExistingName(developerRoot + "GameData/Interface/" + side + "/edit");
    std::error_code ec;
    // Root and folder are checked before the rename, so a wrong setting leaves the existing files
    // untouched.
    if (!fs::is_directory(folder, ec)) throw Error("I/O error: the folder " + folder + " does not exist");
    const std::string sizes = folder + "/sizes.txt", backup = folder + "/sizes.bak";
    // After a failed run sizes.txt may be absent; the rename is then skipped and the earlier
    // sizes.bak stays.
    if (fs::exists(sizes, ec)) {
        fs::rename(sizes, backup, ec);
        if (ec) throw Error("I/O error: cannot rename " + sizes + " to sizes.bak: " + ec.message());
    }
    const std::string text = ImageSizesText(folder);
    std::string error;
    if (!platform::WriteFileAtomic(sizes, text, &error)) throw Error("I/O error: cannot write " + sizes + ": " + error);
    // The result is ignored on purpose of the flow: the new file is already in place, and a
    // leftover backup does not fail the rebuild.
    fs::remove(backup, ec);
}

bool RebuildImageSizes() {
    const std::string root = DeveloperRootSetting();
    try {
        RebuildImageSizesIn(root, CurrentInterfaceSide());
        return true;
    } catch (const std::exception& e) {
        platform::ShowMessageBox("Interface developer tools", e.what(), platform::TMsgButtons::Ok,
                                 platform::TMsgKind::Warning, platform::TMsgAnswer::Ok);
        return false;
    }
}

} // namespace korv
