#pragma once
// While it lives, DISPLAY names an X display no server answers (its local sockets, named and
// abstract, refuse), WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset unless a driver is given: what a
// program started with no reachable display sees. Started children inherit it; all is given back at
// the end.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class UnreachableDisplay {
public:
    explicit UnreachableDisplay(const char* videoDriver = nullptr) {
        for (int number = 4000; number < 5000 && mDisplay.empty(); ++number)
            if (!Answers("/tmp/.X11-unix/X" + std::to_string(number))) mDisplay = ":" + std::to_string(number);
        Set("DISPLAY", mDisplay.c_str());
        Set("WAYLAND_DISPLAY", nullptr);
        Set("SDL_VIDEODRIVER", videoDriver);
    }
    ~UnreachableDisplay() {
        for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }
    UnreachableDisplay(const UnreachableDisplay&) = delete;
    UnreachableDisplay& operator=(const UnreachableDisplay&) = delete;

    // ":N"; empty when no free number was found.
    const std::string& Name() const { return mDisplay; }

private:
    static bool Connects(const std::string& path, bool abstract) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return true;  // cannot tell: count it as taken
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        size_t at = abstract ? 1 : 0;
        std::memcpy(address.sun_path + at, path.c_str(), path.size());
        socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + at + path.size() + (abstract ? 0 : 1));
        bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
        ::close(fd);
        return connected;
    }
    static bool Answers(const std::string& path) { return Connects(path, true) || Connects(path, false); }

    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        mSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }

    std::string mDisplay;
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};
