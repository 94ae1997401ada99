/*
 * Fills and blits are carried out on an RGB array in memory, top row first, while a scene only
 * yields the list of shapes that passed the drawing tests. A clear turns the camera's viewport
 * into a pixel rectangle and goes through the fill. The calls are logged as they arrive, before
 * clipping or early returns, so the log shows what was asked for rather than what changed.
 */
#include "platform/NiHeadlessRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/NiGeometry.h"
#include "platform/NiNode.h"

NI_IMPLEMENT_RTTI(NiHeadlessRenderer, NiRenderer)

NiHeadlessRenderer::NiHeadlessRenderer() : mBackBuffer(size_t(BACK_BUFFER_WIDTH) * BACK_BUFFER_HEIGHT * 3, 0) {}

void NiHeadlessRenderer::ClearViewport(const NiCamera* camera) {
    mCalls.push_back({"clear", camera});
    int l = 0, r = BACK_BUFFER_WIDTH, t = 0, b = BACK_BUFFER_HEIGHT;
    if (camera) {
        const NiViewport& v = camera->GetViewport();
        // Rounded as the GL renderer rounds, so that both clear the same pixels.
        l = int(std::lround(v.left * BACK_BUFFER_WIDTH));
        r = int(std::lround(v.right * BACK_BUFFER_WIDTH));
        // Viewport heights run upwards and buffer rows downwards, hence the 1 - v: a top of 1
        // gives row 0 and a bottom of 0 gives the full height.
        t = int(std::lround((1.0f - v.top) * BACK_BUFFER_HEIGHT));
        b = int(std::lround((1.0f - v.bottom) * BACK_BUFFER_HEIGHT));
    }
    // Clamped first so that the cast stays within a byte; adding 0.5 rounds to nearest, so 0.5
    // becomes 128.
    auto c = [](float f) { return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    FillRect(l, t, r, b, c(mBackground.r), c(mBackground.g), c(mBackground.b));
    // FillRect logs exactly one call, so this removes that one and leaves the clear on top.
    mCalls.pop_back();  // the fill is part of the clear
}

// Walks depth first, parents before children. A hidden or culled object, or one whose OnDraw
// returns false, takes its whole subtree with it.
static void CollectDrawn(const NiCamera& camera, NiAVObject* object, std::vector<const NiTriBasedGeom*>& out) {
    if (!object || object->GetHidden() || object->GetAppCulled()) return;
    if (!object->OnDraw(camera)) return;
    if (auto* geom = NiDynamicCast<NiTriBasedGeom>(object)) {
        if (geom->GetData()) {
            out.push_back(geom);
            if (auto* clod = NiDynamicCast<NiClod>(geom)) clod->ReportDrawn(nullptr);
        }
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (const auto& c : node->GetChildren()) CollectDrawn(camera, c.Get(), out);
}

void NiHeadlessRenderer::RenderScene(const NiCamera* camera, NiAVObject* scene) {
    mCalls.push_back({"scene", scene});
    mDrawn.clear();
    // The list holds plain pointers that keep no shape alive, so it must not be read after the
    // scene is freed. Without a camera it stays empty.
    if (camera) CollectDrawn(*camera, scene, mDrawn);
}

void NiHeadlessRenderer::Blit(NiImage* image, int left, int right, int top, int bottom, int x, int y, int flag) {
    mCalls.push_back({"blit", image, x, y, right - left, bottom - top, flag});
    if (!image || !image->GetRawData()) return;
    const NiRawImageData* data = image->GetRawData();
    int bpp = data->GetBytesPerPixel();
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, data->GetWidth());
    bottom = std::min(bottom, data->GetHeight());
    for (int sy = top; sy < bottom; ++sy) {
        int dy = y + (sy - top);
        if (dy < 0 || dy >= BACK_BUFFER_HEIGHT) continue;
        for (int sx = left; sx < right; ++sx) {
            int dx = x + (sx - left);
            if (dx < 0 || dx >= BACK_BUFFER_WIDTH) continue;
            const uint8_t* p = data->GetPixels() + (size_t(sy) * data->GetWidth() + sx) * bpp;
            // Flag 1 treats pure black as transparent. Under other flags black is copied too, and
            // a source's alpha byte is ignored.
            if (flag == 1 && p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            uint8_t* d = &mBackBuffer[(size_t(dy) * BACK_BUFFER_WIDTH + dx) * 3];
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
        }
    }
}

void NiHeadlessRenderer::FillRect(int left, int top, int right, int bottom, uint8_t r, uint8_t g, uint8_t b) {
    mCalls.push_back({"fill", nullptr, left, top, right - left, bottom - top});
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, BACK_BUFFER_WIDTH);
    bottom = std::min(bottom, BACK_BUFFER_HEIGHT);
    // A rectangle that is inverted or wholly outside the buffer is empty after clipping and writes
    // nothing.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            uint8_t* d = &mBackBuffer[(size_t(y) * BACK_BUFFER_WIDTH + x) * 3];
            d[0] = r;
            d[1] = g;
            d[2] = b;
        }
}

void NiHeadlessRenderer::Present() {
    mCalls.push_back({"present"});
    ++mPresents;
}

bool NiHeadlessRenderer::ReadBackBuffer(std::vector<uint8_t>& rgb) {
    rgb = mBackBuffer;
    return true;
}
