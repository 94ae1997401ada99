/*
 * Keeps one static image that grows on demand, lends a drawing context over its pixels, and blits
 * the result through a renderer it does not own. The order is SetRenderer, GetDC, draw, ReleaseDC,
 * then blit; ClearScreen runs the last four steps itself. The held surface and context are set and
 * cleared together. A separate function lists files by a wildcard pattern without regard to letter
 * case.
 */
#include "framework/nixScratchImage.h"

#include <fnmatch.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "framework/nixFrameTrace.h"

NiRenderer* nixScratchImage::sRenderer = nullptr;
RefPtr<NiImage> nixScratchImage::sImage;
int nixScratchImage::sWidth = 0;
int nixScratchImage::sHeight = 0;
// A raw pointer beside the owning sImage, so the image must not be replaced between GetDC and
// ReleaseDC.
NiImage* nixScratchImage::sHeldSurface = nullptr;
PlatformDC* nixScratchImage::sHeldDC = nullptr;

void nixScratchImage::SetRenderer(NiRenderer* renderer) { sRenderer = renderer; }

void nixScratchImage::ReleaseSurface() {
    delete sHeldDC;
    sHeldDC = nullptr;
    sHeldSurface = nullptr;
    sImage = nullptr;
    sRenderer = nullptr;
    sWidth = sHeight = 0;
}

void nixScratchImage::EnsureImage(int width, int height) {
    // A request that fits reuses the larger image. Otherwise both sides take the requested size: a
    // 200 by 50 image asked for 100 by 80 becomes 100 by 80, so neither the old pixels nor the old
    // width survive.
    if (width <= sWidth && height <= sHeight) return;
    sImage = nullptr;
    // At least one pixel each way, so a request such as 300 by 0 still makes a valid image.
    sWidth = std::max(width, 1);
    sHeight = std::max(height, 1);
    RefPtr<NiRawImageData> raw = new NiRawImageData(sWidth, sHeight, NiRawImageData::RGB24);
    sImage = new NiImage(raw);
}

NiImage* nixScratchImage::GetSurface(int width, int height) {
    if (!sRenderer) return nullptr;
    EnsureImage(width, height);
    return sImage;
}

PlatformDC* nixScratchImage::GetDC(int width, int height) {
    if (!sRenderer) return nullptr;
    if (sHeldDC) return sHeldDC;
    NiImage* surface = GetSurface(width, height);
    if (!surface || !surface->GetRawData()) return nullptr;
    sHeldSurface = surface;
    sHeldDC = new PlatformDC(surface->GetRawData()->GetPixels(), surface->GetWidth(), surface->GetHeight());
    return sHeldDC;
}

void nixScratchImage::ReleaseDC() {
    if (!sHeldSurface) return;
    nixFrameTrace::CountRedraw();
    // The context draws only within its pixels, so what it touched is all that changed.
    const PlatformRect& touched = sHeldDC->GetTouched();
    // Must come before the delete below, because the touched rectangle is a reference into the
    // context.
    sHeldSurface->MarkChanged(NiImage::Area{touched.left, touched.top, touched.right, touched.bottom});
    delete sHeldDC;
    sHeldDC = nullptr;
    sHeldSurface = nullptr;
}

void nixScratchImage::ClearScreen(int width, int height) {
    if (!sRenderer) return;
    PlatformDC* dc = GetDC(width, height);
    if (!dc) return;
    dc->FillRect({0, 0, width, height}, 0);
    ReleaseDC();
    // The context goes back first, so the image is already marked as changed when the renderer
    // reads it. Only the requested area is blitted, as the image may be larger.
    sRenderer->Blit(sImage, 0, width, 0, height, 0, 0, 0);
}

bool ForEachFile(const char* pattern, nixFileCallback callback, void* user) {
    if (!pattern || !callback) return true;
    std::string p(pattern);
    std::replace(p.begin(), p.end(), '\\', '/');
    size_t slash = p.rfind('/');
    // For "saves\*.sav" the folder is "saves" and the name "*.sav". A pattern without a slash
    // searches the current folder, and one whose only slash comes first searches the root.
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (name == "*.*") name.assign(1, '*');  // matches names without a dot too

    // Folder names are matched without regard to letter case, one component at a time.
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir = folder.front() == '/' ? fs::path("/") : fs::path(".");
    for (const auto& part : fs::path(folder)) {
        std::string s = part.string();
        if (s.empty() || s == "/" || s == ".") continue;
        // An exact match is preferred; the folder is scanned for another spelling only when that
        // fails.
        if (fs::is_directory(dir / s, ec)) {
            dir /= s;
            continue;
        }
        bool found = false;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            if (strcasecmp(e.path().filename().c_str(), s.c_str()) == 0 && e.is_directory(ec)) {
                dir = e.path();
                found = true;
                break;
            }
        }
        if (!found) return true;
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_directory(ec)) continue;
        std::string n = e.path().filename().string();
        // FNM_PERIOD keeps a leading wildcard from matching names that begin with a dot.
        if (fnmatch(name.c_str(), n.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) names.push_back(n);
    }
    // The names are all gathered before the first callback, so a callback may create or delete
    // files without disturbing the scan.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        if (!callback(n.c_str(), user)) return false;
    return true;
}
