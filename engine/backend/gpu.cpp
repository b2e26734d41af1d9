#include "engine/backend/gpu.h"

#include "engine/backend/backend.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/decode.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace snug::backend {

namespace {

bool allOpaque(const uint8_t* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    return true;
}

SDL_BlendFactor toSdlFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return SDL_BLENDFACTOR_ZERO;
        case BlendFactor::One: return SDL_BLENDFACTOR_ONE;
        case BlendFactor::SrcColor: return SDL_BLENDFACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFactor::OneMinusDstColor: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha: return SDL_BLENDFACTOR_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    }
    return SDL_BLENDFACTOR_ONE;
}

// A source-alpha factor for colour becomes "one" for the alpha channel, so a transparent target
// gains coverage exactly as source-over prescribes.
SDL_BlendFactor alphaFactor(BlendFactor f) {
    if (f == BlendFactor::SrcAlpha) return SDL_BLENDFACTOR_ONE;
    return toSdlFactor(f);
}

Uint8 toByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Whether drawing these triangles changes no pixel: every vertex is fully transparent and the blend
// scales the source by its alpha while keeping the destination (source-over, additive). A hidden
// popup's dimmer, faded out, is such a draw over the whole screen, and a software rasteriser would
// still shade every one of its pixels.
bool transparentKeepsDestination(BlendFunc blend) {
    return blend.src == BlendFactor::SrcAlpha &&
           (blend.dst == BlendFactor::OneMinusSrcAlpha || blend.dst == BlendFactor::One);
}

bool changesNothing(const DrawVertex* vertices, int count, BlendFunc blend) {
    if (!transparentKeepsDestination(blend)) return false;
    for (int i = 0; i < count; ++i)
        if (vertices[i].color.a != 0) return false;
    return true;
}


}  // namespace

// Destroying a texture costs the driver little next to making one, but a scene's release lets go
// of dozens at once.
Gpu::Gpu(SDL_Renderer* renderer, bool software)
    : renderer_(renderer), software_(software), pacer_(&threadCpuSeconds), destroyCost_(0.0001, 64 * 1024) {}

Gpu::~Gpu() {
    for (auto& [id, up] : uploads_) destroy(up);
    for (const Doomed& d : doomed_) SDL_DestroyTexture(d.texture);
}

void Gpu::destroy(Upload& up) {
    if (up.texture) SDL_DestroyTexture(up.texture);
    for (Strip& strip : up.strips)
        if (strip.texture) SDL_DestroyTexture(strip.texture);
    up.texture = nullptr;
    up.strips.clear();
}

void Gpu::letGo(Upload& up) {
    auto bytesOf = [](SDL_Texture* t) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return size_t(w) * size_t(h) * 4;
    };
    if (up.texture) doomed_.push_back({up.texture, bytesOf(up.texture)});
    for (Strip& strip : up.strips)
        if (strip.texture) doomed_.push_back({strip.texture, bytesOf(strip.texture)});
    up.texture = nullptr;
    up.strips.clear();
}

double Gpu::destroyWithin(double budgetSeconds) {
    // As uploads: a texture is destroyed only while its predicted cost fits, the oldest first, and
    // at least one a frame so the backlog always shrinks.
    const double start = threadCpuSeconds();
    for (bool first = true; !doomed_.empty(); first = false) {
        const Doomed d = doomed_.front();
        const double before = threadCpuSeconds();
        if (!first && before - start + destroyCost_.predictSeconds(d.bytes) > budgetSeconds) break;
        doomed_.pop_front();
        SDL_DestroyTexture(d.texture);
        destroyCost_.measured(d.bytes, threadCpuSeconds() - before);
    }
    return threadCpuSeconds() - start;
}

void Gpu::setScaleMode(Upload& up, bool smooth) {
    up.smooth = smooth;
    const SDL_ScaleMode mode = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (up.texture) SDL_SetTextureScaleMode(up.texture, mode);
    for (Strip& strip : up.strips)
        if (strip.texture) SDL_SetTextureScaleMode(strip.texture, mode);
}

void Gpu::beginScreen(float designWidth, float designHeight, PixelBox box) {
    SDL_SetRenderTarget(renderer_, nullptr);
    onTarget_ = false;
    target_ = nullptr;
    SDL_GetRendererOutputSize(renderer_, &surfaceW_, &surfaceH_);
    box_ = box.w > 0 && box.h > 0 ? SDL_Rect{box.x, box.y, box.w, box.h} : SDL_Rect{0, 0, surfaceW_, surfaceH_};
    scaleX_ = designWidth > 0 ? float(box_.w) / designWidth : 1.0f;
    scaleY_ = designHeight > 0 ? float(box_.h) / designHeight : 1.0f;
    unitsH_ = designHeight;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool Gpu::beginTarget(const Texture* target) {
    if (!target || target->kind() != TextureKind::Target) return false;
    Upload* up = uploadFor(*target);
    if (!up || !up->texture) return false;
    if (SDL_SetRenderTarget(renderer_, up->texture) != 0) {
        log("render: cannot draw into a %dx%d target: %s", target->width(), target->height(), SDL_GetError());
        return false;
    }
    onTarget_ = true;
    target_ = target;
    surfaceW_ = target->width();
    surfaceH_ = target->height();
    scaleX_ = scaleY_ = 1.0f;
    unitsH_ = float(target->height());
    box_ = {0, 0, surfaceW_, surfaceH_};
    SDL_RenderSetClipRect(renderer_, nullptr);
    return true;
}

void Gpu::endTarget() {
    SDL_SetRenderTarget(renderer_, nullptr);
    onTarget_ = false;
    target_ = nullptr;
}

void Gpu::clear(float r, float g, float b, float a) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Targets hold premultiplied colour, so a translucent clear stores premultiplied values too.
    float k = onTarget_ ? a : 1.0f;
    SDL_SetRenderDrawColor(renderer_, toByte(r * k), toByte(g * k), toByte(b * k), toByte(a));
    SDL_RenderClear(renderer_);
    fill_.add(double(surfaceW_) * double(surfaceH_), false, onTarget_, "clear");
}

SDL_BlendMode Gpu::blendModeFor(BlendFunc blend, bool premultipliedSource) {
    BlendFactor src = blend.src;
    // A premultiplied source already carries its alpha in the colour.
    if (premultipliedSource && src == BlendFactor::SrcAlpha) src = BlendFactor::One;
    const bool replace = src == BlendFactor::One && blend.dst == BlendFactor::Zero;
    if (software_) {
        // The software renderer knows only the fixed modes; pick the nearest.
        if (replace) return SDL_BLENDMODE_NONE;
        if (blend.dst == BlendFactor::One) return SDL_BLENDMODE_ADD;
        return SDL_BLENDMODE_BLEND;
    }
    if (replace && onTarget_) {
        // Keep the target premultiplied: colour × alpha, alpha as given.
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ZERO, SDL_BLENDOPERATION_ADD);
    }
    if (!premultipliedSource && blend == BlendFunc::NORMAL) return SDL_BLENDMODE_BLEND;
    return SDL_ComposeCustomBlendMode(toSdlFactor(src), toSdlFactor(blend.dst), SDL_BLENDOPERATION_ADD,
                                      alphaFactor(src), toSdlFactor(blend.dst), SDL_BLENDOPERATION_ADD);
}

SDL_Rect Gpu::applyClip(const Rect* clip, const SDL_Rect* within) {
    SDL_Rect r = clipRect(clip);
    const SDL_Rect* narrowers[] = {within, limit_ ? &*limit_ : nullptr};
    for (const SDL_Rect* narrower : narrowers) {
        if (!narrower) continue;
        SDL_Rect both;
        if (SDL_IntersectRect(&r, narrower, &both) == SDL_TRUE) r = both;
        else r = {-2, -2, 1, 1};  // as below: nothing
    }
    const bool wholeSurface = r.x <= 0 && r.y <= 0 && r.x + r.w >= surfaceW_ && r.y + r.h >= surfaceH_;
    SDL_RenderSetClipRect(renderer_, wholeSurface ? nullptr : &r);
    return r;
}

SDL_Rect Gpu::clipRect(const Rect* clip) const {
    const bool wholeSurface = boxIsWholeSurface();
    // A letterboxed screen keeps its bars clear of whatever lies beyond the design space.
    if (!clip) return box_;
    float x0 = box_.x + clip->getMinX() * scaleX_, x1 = box_.x + clip->getMaxX() * scaleX_;
    float top = box_.y + (unitsH_ - clip->getMaxY()) * scaleY_, bottom = box_.y + (unitsH_ - clip->getMinY()) * scaleY_;
    // Far-off clip rectangles stay well inside int before rounding.
    auto px = [](float v) { return int(std::lround(std::clamp(v, -1.0e8f, 1.0e8f))); };
    SDL_Rect r;
    r.x = px(x0);
    r.y = px(top);
    r.w = std::max(0, px(x1) - r.x);
    r.h = std::max(0, px(bottom) - r.y);
    if (!wholeSurface) {
        SDL_Rect inBox;
        if (SDL_IntersectRect(&r, &box_, &inBox) == SDL_TRUE) r = inBox;
        else r.w = r.h = 0;
    }
    if (clip->isEmpty() || r.w == 0 || r.h == 0) {
        // SDL may treat an empty clip rect as "no clipping"; a one-pixel rect off the surface
        // clips everything.
        r = {-2, -2, 1, 1};
    }
    return r;
}

void Gpu::nameDraw(const Texture* texture) {
    if (!fill_.isOn()) return;
    if (!texture) drawName_ = "solid";
    else if (texture->kind() == TextureKind::File) drawName_ = texture->path();
    else if (texture->kind() == TextureKind::Target) drawName_ = "target";
    else drawName_ = "pixels " + std::to_string(texture->width()) + "x" + std::to_string(texture->height());
}

void Gpu::drawTriangles(const DrawVertex* vertices, int count, const Texture* texture, BlendFunc blend,
                        const Rect* clip) {
    if (count < 3) return;
    if (texture && texture == target_) return;  // a target cannot be sampled while drawn into
    nameDraw(texture);
    const bool invisible = changesNothing(vertices, count, blend);
    if (!texture) {
        if (!invisible) drawWith(vertices, count, nullptr, false, false, blend, clip);
        return;
    }
    // Made even when nothing shows yet, so an image goes up when it always did.
    Upload* up = uploadFor(*texture);
    // An undecodable image draws nothing (already reported), nor does one not wholly up.
    if (!up || up->failed || !up->complete || invisible) return;
    const bool opaque = up->opaque && blend == BlendFunc::NORMAL;
    if (!up->strips.empty()) drawStrips(vertices, count, *up, blend, clip);
    else if (up->texture) drawWith(vertices, count, up->texture, up->premultiplied, opaque, blend, clip);
}

namespace {

// The point where the edge a-b crosses the line where the texture coordinate `axis` (u or v) is
// `at`. Worked out from the edge's lower end, so the two strips on either side of a boundary, and
// two triangles sharing an edge, get the very same point and leave neither a gap nor a seam drawn
// twice.
DrawVertex crossing(DrawVertex a, DrawVertex b, float DrawVertex::*axis, float at) {
    if (b.*axis < a.*axis) std::swap(a, b);
    const float t = (at - a.*axis) / (b.*axis - a.*axis);
    auto mix = [t](float p, float q) { return p + (q - p) * t; };
    auto mixByte = [t](uint8_t p, uint8_t q) { return uint8_t(std::lround(p + (float(q) - float(p)) * t)); };
    DrawVertex out;
    out.x = mix(a.x, b.x);
    out.y = mix(a.y, b.y);
    out.u = mix(a.u, b.u);
    out.v = mix(a.v, b.v);
    out.*axis = at;
    out.color = {mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g), mixByte(a.color.b, b.color.b),
                 mixByte(a.color.a, b.color.a)};
    return out;
}

// The part of polygon `in` (n corners) with lo <= axis <= hi, into `out`; returns its corners. A
// convex polygon gains at most one corner per boundary.
int clipPolygon(const DrawVertex* in, int n, float DrawVertex::*axis, float lo, float hi, DrawVertex* out) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const DrawVertex& p = in[i];
        const DrawVertex& q = in[(i + 1) % n];
        if (p.*axis >= lo && p.*axis <= hi) out[m++] = p;
        // The boundaries this edge crosses, in order from p to q.
        const float first = p.*axis < q.*axis ? lo : hi, second = p.*axis < q.*axis ? hi : lo;
        for (const float at : {first, second})
            if ((p.*axis - at) * (q.*axis - at) < 0) out[m++] = crossing(p, q, axis, at);
    }
    return m;
}

void grow(UnitBox& box, const DrawVertex& v) { box.grow(v.x, v.y); }

// Grow `box` (units) to hold the part of triangle `tri` within the texture rectangle
// [left, right] x [lo, hi].
void addCovered(const DrawVertex* tri, float left, float right, float lo, float hi, UnitBox& box) {
    DrawVertex rows[5], both[7];
    const int n = clipPolygon(tri, 3, &DrawVertex::v, lo, hi, rows);
    const int m = clipPolygon(rows, n, &DrawVertex::u, left, right, both);
    for (int k = 0; k < m; ++k) grow(box, both[k]);
}

}  // namespace

void Gpu::drawStrips(const DrawVertex* vertices, int count, const Upload& up, BlendFunc blend, const Rect* clip) {
    const float rows = float(up.height);
    // Under these blends a fully transparent texel leaves its pixel as it was, so whatever samples
    // only such texels need not be drawn.
    const bool trim = transparentKeepsDestination(blend);
    // Each strip gathers the parts of the triangles over its rows, and draws them when the order
    // of the parts that overlap on the screen allows (a skeleton draws a paw over a leg from one
    // sheet).
    runs_.resize(up.strips.size());
    for (std::vector<DrawVertex>& run : runs_) run.clear();
    stripOrder_.reset(up.strips.size());
    for (int t = 0; t + 2 < count; t += 3) {
        const DrawVertex* tri = vertices + t;
        const float vMin = std::min({tri[0].v, tri[1].v, tri[2].v}), vMax = std::max({tri[0].v, tri[1].v, tri[2].v});
        for (size_t i = 0; i < up.strips.size(); ++i) {
            const Strip& strip = up.strips[i];
            if (!strip.texture || (trim && !strip.covers())) continue;
            // The first and last strips also take whatever lies beyond the image's edge (clamped).
            const float lo = i == 0 ? -HUGE_VALF : float(strip.first) / rows;
            const float hi = i + 1 == up.strips.size() ? HUGE_VALF : float(strip.first + strip.rows) / rows;
            if (vMax < lo || vMin > hi) continue;
            DrawVertex poly[PartShape::kMaxCorners];
            int corners = 3;
            if (vMin >= lo && vMax <= hi) std::copy(tri, tri + 3, poly);
            else corners = clipPolygon(tri, 3, &DrawVertex::v, lo, hi, poly);
            if (corners < 3) continue;
            PartShape shape;
            shape.source = tri;
            for (int k = 0; k < corners; ++k) shape.add(poly[k].x, poly[k].y);
            for (size_t k : stripOrder_.add(i, shape)) drawRun(up, blend, clip, k);
            // The part as a fan of triangles.
            std::vector<DrawVertex>& run = runs_[i];
            for (int k = 1; k + 1 < corners; ++k) {
                run.push_back(poly[0]);
                run.push_back(poly[k]);
                run.push_back(poly[k + 1]);
            }
        }
    }
    for (size_t k : stripOrder_.finish()) drawRun(up, blend, clip, k);
}

void Gpu::drawRun(const Upload& up, BlendFunc blend, const Rect* clip, size_t k) {
    const float rows = float(up.height), columns = float(up.width);
    const bool trim = transparentKeepsDestination(blend);
    if (k >= runs_.size()) return;
    std::vector<DrawVertex>& part = runs_[k];
    if (part.empty()) return;
    const Strip& strip = up.strips[k];
    // Where the strip's coverage can show, as a scissor: the triangles themselves stay as they
    // are, so every pixel drawn gets the very same colour. A texel of margin on each side, as
    // smooth sampling reads the texels within half a texel of a pixel's centre; the image's
    // edge (and the clamped texels beyond it) stays in when the coverage reaches near it.
    std::optional<SDL_Rect> within;
    if (trim && !strip.coversAll(up.width)) {
        const float left = strip.coverLeft > 1 ? float(strip.coverLeft - 1) / columns : -HUGE_VALF;
        const float right = strip.coverRight + 2 < up.width ? float(strip.coverRight + 2) / columns : HUGE_VALF;
        const float top = strip.coverTop > 1 ? float(strip.coverTop - 1) / rows : -HUGE_VALF;
        const float bottom = strip.coverBottom + 2 < up.height ? float(strip.coverBottom + 2) / rows : HUGE_VALF;
        UnitBox box;
        for (size_t t = 0; t + 2 < part.size(); t += 3) addCovered(part.data() + t, left, right, top, bottom, box);
        if (box.isEmpty()) {
            part.clear();
            return;
        }
        within = pixelsAround(box);
    }
    for (DrawVertex& v : part) v.v = (v.v * rows - float(strip.texFirst)) / float(strip.texRows);
    const bool opaque = strip.opaque && blend == BlendFunc::NORMAL;
    drawWith(part.data(), int(part.size()), strip.texture, false, opaque, blend, clip, within ? &*within : nullptr);
    part.clear();
}

SDL_Rect Gpu::pixelsAround(const UnitBox& units) const {
    // Whole pixels holding every pixel centre inside, and one more all round against rounding.
    const float x0 = box_.x + units.minX * scaleX_, x1 = box_.x + units.maxX * scaleX_;
    const float y0 = box_.y + (unitsH_ - units.maxY) * scaleY_, y1 = box_.y + (unitsH_ - units.minY) * scaleY_;
    auto down = [](float v) { return int(std::floor(std::clamp(v, -1.0e8f, 1.0e8f))) - 1; };
    auto up = [](float v) { return int(std::ceil(std::clamp(v, -1.0e8f, 1.0e8f))) + 1; };
    SDL_Rect r;
    r.x = down(x0);
    r.y = down(y0);
    r.w = up(x1) - r.x;
    r.h = up(y1) - r.y;
    return r;
}

void Gpu::drawWith(const DrawVertex* vertices, int count, SDL_Texture* sdlTexture, bool premultiplied, bool opaque,
                   BlendFunc blend, const Rect* clip, const SDL_Rect* within) {
    scratch_.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const DrawVertex& v = vertices[i];
        SDL_Vertex& out = scratch_[size_t(i)];
        out.position.x = box_.x + v.x * scaleX_;
        out.position.y = box_.y + (unitsH_ - v.y) * scaleY_;
        out.tex_coord.x = v.u;
        out.tex_coord.y = v.v;
        opaque = opaque && v.color.a == 255;
        if (premultiplied) {
            const unsigned a = v.color.a;
            out.color = {Uint8((v.color.r * a + 127) / 255), Uint8((v.color.g * a + 127) / 255),
                         Uint8((v.color.b * a + 127) / 255), Uint8(a)};
        } else {
            out.color = {v.color.r, v.color.g, v.color.b, v.color.a};
        }
    }
    // An opaque image drawn fully opaque gives the same pixels without blending, and software
    // rasterisers fill unblended pixels much faster (every scene has a full-screen background).
    SDL_BlendMode mode = opaque ? SDL_BLENDMODE_NONE : blendModeFor(blend, premultiplied);
    if (sdlTexture) {
        if (SDL_SetTextureBlendMode(sdlTexture, mode) != 0) SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    } else if (SDL_SetRenderDrawBlendMode(renderer_, mode) != 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    const SDL_Rect reach = applyClip(clip, within);
    if (fill_.isOn()) {
        SDL_Rect onSurface{0, 0, surfaceW_, surfaceH_};
        if (SDL_IntersectRect(&reach, &onSurface, &onSurface) != SDL_TRUE) onSurface = {0, 0, 0, 0};
        const PixelRect counted{onSurface.x, onSurface.y, onSurface.w, onSurface.h};
        auto at = [&](int i) { return PixelPoint{scratch_[size_t(i)].position.x, scratch_[size_t(i)].position.y}; };
        double pixels = 0;
        int alpha = 0;
        for (int i = 0; i + 2 < count; i += 3) pixels += coveredPixels(at(i), at(i + 1), at(i + 2), counted);
        for (int i = 0; i < count; ++i) alpha = std::max<int>(alpha, scratch_[size_t(i)].color.a);
        fill_.add(pixels, mode != SDL_BLENDMODE_NONE, onTarget_, drawName_.c_str(), alpha);
    }
    SDL_RenderGeometry(renderer_, sdlTexture, scratch_.data(), count, nullptr, 0);
}

bool Gpu::quadCoversSurface(const DrawVertex* q, BlendFunc blend) const {
    if (blend != BlendFunc::NORMAL) return false;
    for (int i = 0; i < 6; ++i)
        if (q[i].color.a != 255) return false;
    // bl, br, tr, bl, tr, tl: two triangles over one rectangle when the corners are its four.
    auto same = [](const DrawVertex& a, const DrawVertex& b) { return a.x == b.x && a.y == b.y; };
    if (!same(q[0], q[3]) || !same(q[2], q[4])) return false;
    const DrawVertex &bl = q[0], &br = q[1], &tr = q[2], &tl = q[5];
    if (bl.x == tr.x || bl.y == tr.y) return false;  // bl and tr must be opposite corners
    const bool brOnX = br.x == tr.x && br.y == bl.y, brOnY = br.x == bl.x && br.y == tr.y;
    const bool tlOnX = tl.x == bl.x && tl.y == tr.y, tlOnY = tl.x == tr.x && tl.y == bl.y;
    if (!((brOnX && tlOnX) || (brOnY && tlOnY))) return false;
    const float unitsW = scaleX_ > 0 ? float(box_.w) / scaleX_ : 0;  // drawing stays inside the box
    if (std::min(bl.x, tr.x) > 0 || std::max(bl.x, tr.x) < unitsW) return false;
    if (std::min(bl.y, tr.y) > 0 || std::max(bl.y, tr.y) < unitsH_) return false;
    return true;
}

bool Gpu::coversSurface(const DrawVertex* q, const Texture* texture, BlendFunc blend) {
    if (texture && texture == target_) return false;
    if (!quadCoversSurface(q, blend)) return false;
    if (!texture) return true;
    Upload* up = uploadFor(*texture);
    return up && !up->failed && up->complete && up->opaque && !up->premultiplied;
}

bool Gpu::mayCoverSurface(const DrawVertex* q, const Texture* texture, BlendFunc blend) {
    if (texture && !uploads_.count(texture->id())) return quadCoversSurface(q, blend);
    return coversSurface(q, texture, blend);
}

void Gpu::putFirst(const std::vector<uint64_t>& ids) {
    pacer_.putFirst(ids);
    decode::putFirst(ids);
}

bool Gpu::readPixels(std::vector<uint8_t>& rgba, int& width, int& height, int top, int rows) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    width = surfaceW_;
    top = std::clamp(top, 0, surfaceH_);
    height = rows < 0 ? surfaceH_ - top : std::min(rows, surfaceH_ - top);
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    if (width == 0 || height == 0) return true;
    const SDL_Rect band{0, top, width, height};
    if (SDL_RenderReadPixels(renderer_, &band, SDL_PIXELFORMAT_ABGR8888, rgba.data(), width * 4) != 0) {
        log("render: cannot read pixels: %s", SDL_GetError());
        return false;
    }
    if (onTarget_) {
        // Targets are premultiplied; files are straight alpha.
        for (size_t i = 0; i < rgba.size(); i += 4) {
            unsigned a = rgba[i + 3];
            if (a == 0 || a == 255) continue;
            for (int c = 0; c < 3; ++c) rgba[i + c] = uint8_t(std::min(255u, (rgba[i + c] * 255u + a / 2) / a));
        }
    } else {
        // The window has no meaningful alpha.
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    }
    return true;
}

void Gpu::present() {
    SDL_RenderPresent(renderer_);
    fill_.nextFrame();
}

void Gpu::sweep() {
    for (uint64_t id : freed_) {
        pacer_.drop(id);
        pendingImages_.erase(id);
        auto it = uploads_.find(id);
        if (it == uploads_.end()) continue;
        letGo(it->second);
        uploads_.erase(it);
    }
    freed_.clear();
}

SDL_Texture* Gpu::createFromPixels(int w, int h, const uint8_t* rgba, bool smooth) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, rgba, w * 4);
    SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

namespace {

// A PNG larger than the stored size limit, read a row at a time into the shrinker, so its full
// size is never held. False when the file cannot be read (libpng reports through a jump).
bool decodeShrinking(std::FILE* file, decode::RowShrinker& shrinker, int width) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Made before the jump point, so a read error frees them too.
    std::vector<uint8_t> row(size_t(width) * 4), all;
    std::vector<png_bytep> rows;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Every colour type and depth to 8-bit RGBA, as the whole-image reader gives them.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (interlaced) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (interlaced) {
        // Interlaced rows come in passes, so such an image is read whole (the game writes none).
        all.resize(row.size() * height);
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = all.data() + row.size() * y;
        png_read_image(png, rows.data());
        for (png_bytep r : rows) shrinker.addRow(r);
    } else {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row.data(), nullptr);
            shrinker.addRow(row.data());
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool decodePngFile(const std::string& path, SizeLimit limit, DecodedImage& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    decode::RowShrinker shrinker(int(image.width), int(image.height), limit);
    if (shrinker.shrinks()) {
        png_image_free(&image);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return false;
        const bool read = decodeShrinking(file, shrinker, int(image.width));
        std::fclose(file);
        if (!read) return false;
        out = shrinker.take();
        return true;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba = std::move(rgba);
    return true;
}

std::optional<DecodedImage> Gpu::decodeFile(const Texture& texture) {
    std::optional<DecodedImage> image = decode::take(texture, imageWait_);
    if (!image) {
        log("render: cannot decode %s", texture.path().c_str());
        traceMissing(texture.path(), "render");
    }
    return image;
}

Gpu::Strip Gpu::planStrip(const DecodedImage& image, int first, int rows, int texFirst, int texRows) {
    Strip strip;
    strip.first = first;
    strip.rows = rows;
    strip.texFirst = texFirst;
    strip.texRows = texRows;
    if (image.rows.size() != size_t(image.height)) {
        strip.coverLeft = 0;
        strip.coverRight = image.width - 1;
        strip.coverTop = texFirst;
        strip.coverBottom = texFirst + texRows - 1;
        return strip;
    }
    strip.coverLeft = image.width;
    strip.coverTop = texFirst + texRows;
    strip.opaque = true;
    for (int y = texFirst; y < texFirst + texRows; ++y) {
        const RowCoverage& row = image.rows[size_t(y)];
        strip.opaque = strip.opaque && row.opaque;
        if (row.first < 0) continue;  // nothing covered
        strip.coverLeft = std::min(strip.coverLeft, row.first);
        strip.coverRight = std::max(strip.coverRight, row.last);
        strip.coverTop = std::min(strip.coverTop, y);
        strip.coverBottom = y;
    }
    return strip;
}

Gpu::Upload Gpu::planFileUpload(const DecodedImage& image, uint64_t version, bool smooth) const {
    // Small enough for one texture to be made and filled within about a frame's upload share, big
    // enough that a full-screen image draws in a few strips and a sheet in a few runs (each strip
    // is a draw of its own, and a software driver pays for every draw).
    constexpr size_t kStripBytes = 1024 * 1024;
    Upload up;
    up.version = version;
    up.smooth = smooth;
    up.opaque = image.opaque;
    up.width = image.width;
    up.height = image.height;
    up.complete = false;
    const size_t rowBytes = size_t(image.width) * 4;
    const int perStrip = int(std::max<size_t>(1, kStripBytes / std::max<size_t>(1, rowBytes)));
    if (perStrip >= image.height) {
        up.strips.push_back(planStrip(image, 0, image.height, 0, image.height));
        return up;
    }
    for (int first = 0; first < image.height; first += perStrip) {
        const int rows = std::min(perStrip, image.height - first);
        const int texFirst = std::max(0, first - 1), texEnd = std::min(image.height, first + rows + 1);
        up.strips.push_back(planStrip(image, first, rows, texFirst, texEnd - texFirst));
    }
    return up;
}

bool Gpu::makeStrip(Upload& up, Strip& strip, const DecodedImage& image) {
    strip.texture = createFromPixels(image.width, strip.texRows,
                                     image.rgba.data() + size_t(strip.texFirst) * size_t(image.width) * 4, up.smooth);
    if (strip.texture) return true;
    log("render: cannot make a %dx%d texture: %s", image.width, strip.texRows, SDL_GetError());
    letGo(up);
    up.failed = true;
    return false;
}

bool Gpu::uploadPiece(uint64_t id, size_t piece) {
    auto up = uploads_.find(id);
    auto image = pendingImages_.find(id);
    if (up == uploads_.end() || image == pendingImages_.end() || piece >= up->second.strips.size()) return false;
    return makeStrip(up->second, up->second.strips[piece], image->second);
}

void Gpu::finished(uint64_t id, bool ok) {
    pendingImages_.erase(id);
    auto it = uploads_.find(id);
    if (it == uploads_.end()) return;
    it->second.complete = true;
    if (!ok) it->second.failed = true;
}

bool Gpu::queueNext() {
    for (;;) {
        std::optional<decode::ReadyImage> ready = decode::takeNextReady();
        if (!ready) return false;
        if (uploads_.count(ready->id)) continue;
        queueImage(ready->id, std::move(ready->image), ready->version, ready->smooth);
        return true;
    }
}

void Gpu::queueImage(uint64_t id, DecodedImage image, uint64_t version, bool smooth) {
    Upload up = planFileUpload(image, version, smooth);
    std::vector<size_t> bytes;
    for (const Strip& strip : up.strips) bytes.push_back(size_t(up.width) * size_t(strip.texRows) * 4);
    uploads_[id] = std::move(up);
    pendingImages_[id] = std::move(image);
    pacer_.add(id, std::move(bytes));
}

void Gpu::uploadAhead(double budgetSeconds) {
    // The budget is the main thread's own time: freed textures go first, as they give memory back.
    const double spent = destroyWithin(budgetSeconds);
    pacer_.uploadWithin(budgetSeconds - spent, *this);
}

void Gpu::uploadAllReady() { pacer_.finishAll(*this); }

Gpu::Upload* Gpu::uploadFor(const Texture& texture) {
    auto it = uploads_.find(texture.id());
    if (it != uploads_.end() && (it->second.version == texture.version() || it->second.failed)) {
        Upload& up = it->second;
        if (!up.complete) {
            // Wanted now: the strips still to go up go at once, as a wait.
            const auto start = std::chrono::steady_clock::now();
            pacer_.finish(texture.id(), *this);
            imageWait_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        if (up.smooth != texture.isSmooth()) setScaleMode(up, texture.isSmooth());
        return &up;
    }
    Upload up;
    if (it != uploads_.end()) {
        pacer_.drop(texture.id());
        pendingImages_.erase(texture.id());
        letGo(it->second);
        uploads_.erase(it);
    }
    up.version = texture.version();
    up.smooth = texture.isSmooth();
    switch (texture.kind()) {
        case TextureKind::File:
            if (std::optional<DecodedImage> image = decodeFile(texture)) {
                // Wanted now: every strip goes up at once.
                queueImage(texture.id(), std::move(*image), texture.version(), texture.isSmooth());
                pacer_.finish(texture.id(), *this);
                return &uploads_[texture.id()];
            }
            break;
        case TextureKind::Pixels:
            if (texture.width() > 0 && texture.height() > 0) {
                up.texture = createFromPixels(texture.width(), texture.height(), texture.pixels().data(),
                                              texture.isSmooth());
                up.opaque = allOpaque(texture.pixels().data(), size_t(texture.width()) * size_t(texture.height()));
            }
            break;
        case TextureKind::Target:
            up.premultiplied = true;
            if (texture.width() > 0 && texture.height() > 0) {
                up.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                               texture.width(), texture.height());
                if (up.texture) {
                    SDL_SetTextureScaleMode(up.texture, texture.isSmooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
                    // A new target starts transparent.
                    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
                    SDL_SetRenderTarget(renderer_, up.texture);
                    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
                    SDL_RenderClear(renderer_);
                    SDL_SetRenderTarget(renderer_, previous);
                } else {
                    log("render: cannot make a %dx%d target: %s", texture.width(), texture.height(), SDL_GetError());
                }
            }
            break;
    }
    up.failed = up.texture == nullptr;
    auto [pos, _] = uploads_.emplace(texture.id(), up);
    return &pos->second;
}

}  // namespace snug::backend
