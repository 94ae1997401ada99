#include "tools/revaraza-data/DataStamp.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/PlatformProcess.h"

namespace fs = std::filesystem;

std::string GeneratorIdentity() {
    std::ifstream in(PlatformExecutablePath(), std::ios::binary);
    if (!in) return "";
    uint64_t hash = 14695981039346656037ull;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) hash = (hash ^ uint8_t(buffer[i])) * 1099511628211ull;
        if (!in) break;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool DataSetCurrent(const fs::path& folder, const std::string& identity) {
    std::error_code ec;
    if (identity.empty() || !fs::is_directory(folder / "Data", ec)) return false;
    std::ifstream in(folder / kDataStampName, std::ios::binary);
    std::string stamp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return stamp == identity + "\n";
}

bool WriteDataStamp(const fs::path& folder, const std::string& identity) {
    std::ofstream out(folder / kDataStampName, std::ios::binary | std::ios::trunc);
    out << identity << '\n';
    out.close();
    return bool(out);
}
