// FINALISE: started by an uninstaller as its last act, with the
// uninstaller's own path as the first parameter. It waits two seconds for
// the uninstaller to end, deletes that file (a symbolic link itself, never
// what it points to) and removes the file's folder when it is empty. It
// shows nothing; without a parameter it does nothing. With "--remove-self"
// as the second parameter (the uninstaller's temporary copy of it), it also
// deletes its own program file at the end.
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 2)
        return 0;
    namespace fs = std::filesystem;
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    std::string name = argv[1];
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    const fs::path file(name);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (!ec && fs::exists(st) && !fs::is_directory(st))
        fs::remove(file, ec);
    const fs::path folder = file.parent_path();
    if (!folder.empty() && fs::is_directory(fs::symlink_status(folder, ec)) && fs::is_empty(folder, ec) && !ec)
        fs::remove(folder, ec);
    if (argc >= 3 && std::string(argv[2]) == "--remove-self" && argv[0][0] == '/')
        fs::remove(fs::path(argv[0]), ec);
    return 0;
}
