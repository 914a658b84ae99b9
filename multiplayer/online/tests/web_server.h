#pragma once
// Starts the stand-in web services (web_services.py) on loopback for one
// test and ends them afterwards.
#include "platform/http.h"
#include "platform/process.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace korv::multiplayer::testing {

class WebServer {
public:
    WebServer() {
        folder_ = std::filesystem::temp_directory_path() / ("korv_web_" + std::to_string(::getpid()) + "_" +
                                                           std::to_string(counter_++));
        std::filesystem::create_directories(folder_);
        const std::string portFile = (folder_ / "port").string();
        std::string script = std::string(KORV_SOURCE_DIR) + "/multiplayer/online/tests/web_services.py";
        started_ = process_.Start("/usr/bin/python3", {script, portFile});
        for (int i = 0; started_ && i < 6000 && port_ == 0; ++i) { // a minute at most
            std::ifstream in(portFile);
            if (!(in >> port_)) {
                port_ = 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    }
    ~WebServer() {
        process_.Terminate();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    bool Up() const { return port_ != 0; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string LadderUrl() const { return Base() + "/cb_inbound.php"; }
    std::string MasterUrl() const { return Base() + "/index.php"; }
    // A steering request (see web_services.py).
    std::string Control(const std::vector<platform::FormField>& form) {
        return http_.PostForm(MasterUrl(), form).body;
    }
    void CannedReplies(const std::string& action, const std::string& replies) {
        Control({{"ACTION", "__REPLIES"}, {"FOR", action}, {"REPLIES", replies}});
    }
    std::string Log() { return Control({{"ACTION", "__LOG"}}); }

private:
    static inline int counter_ = 0;
    std::filesystem::path folder_;
    platform::TChildProcess process_;
    platform::HttpClient http_;
    bool started_ = false;
    int port_ = 0;
};

} // namespace korv::multiplayer::testing
