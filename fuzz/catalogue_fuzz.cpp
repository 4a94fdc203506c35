// Catalogues are content: whatever one holds, every size and length the content lookup then
// gives is finite and plausible, and every particle system built from it counts sanely.
#include "scratch.hpp"

#include "kiln/content.hpp"
#include "kiln/particles.hpp"
#include "kiln/skeleton.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Aborts instead of using assert, so the check also holds in builds with NDEBUG and the fuzzer
// sees a crash.
void require(bool ok) {
    if (!ok) std::abort();
}

// A section that is missing or not an object gives no names. The entries themselves are not
// checked, so malformed ones reach the lookups as well.
std::vector<std::string> namesIn(const nlohmann::json& doc, const char* section) {
    std::vector<std::string> names;
    auto it = doc.find(section);
    if (it != doc.end() && it->is_object())
        for (const auto& [name, value] : it->items())
            names.push_back(name);
    return names;
}

} // namespace

// The file is written before the content root is pointed at its folder. The bytes are also parsed
// here, with comments allowed, just to learn which names to ask for.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeScratch("catalogue.json", data, size);
    kiln::Content& content = kiln::content();
    content.setRoot(fuzz::scratchDir().string());
    const nlohmann::json doc = nlohmann::json::parse(fuzz::bytes(data, size), nullptr, false, true);
    if (!doc.is_object()) return 0;

    for (const std::string& name : namesIn(doc, "pictures")) {
        const std::optional<kiln::Size> s = content.pictureSize(name);
        // A listed picture must have a size, however broken its entry. NaN fails these
        // comparisons, so it is caught without a test of its own.
        require(s && s->width >= 0.f && s->height >= 0.f && s->width <= kiln::Content::kMaxPictureSide &&
                s->height <= kiln::Content::kMaxPictureSide);
    }
    for (const std::string& name : namesIn(doc, "sounds")) {
        const double length = content.soundLength(name);
        require(length >= 0.0 && length <= kiln::Content::kMaxSeconds);
    }
    for (const std::string& name : namesIn(doc, "skeletons")) {
        const std::optional<kiln::SkeletonInfo> info = content.skeletonInfo(name);
        // Without info the stub gets null and must still give usable animations and a finite box.
        const auto data = kiln::SkeletonData::stub(name, 1.f, info ? &*info : nullptr);
        for (const kiln::SkeletonAnimation& a : data->animations())
            require(a.duration > 0.f && a.duration <= kiln::Content::kMaxSeconds);
        const kiln::Rect box = data->bounds();
        require(std::isfinite(box.minX()) && std::isfinite(box.maxX()) && std::isfinite(box.minY()) &&
                std::isfinite(box.maxY()));
    }
    for (const std::string& name : namesIn(doc, "particles")) {
        kiln::ParticleSystem p;
        if (std::optional<kiln::PlistValue> settings = content.particleSettings(name))
            p.applySettings(*settings);
        p.update(1.f / 60.f);
        // An absurdly long step after a normal one, to drive the timing and the counts to their
        // extremes.
        p.update(1e30f);
        // A negative total is taken as 0, so the count must then be exactly 0.
        require(p.particleCount() >= 0 && p.particleCount() <= std::max(0, p.totalParticles()));
        require(std::isfinite(p.startSize()) && std::isfinite(p.duration()) && std::isfinite(p.life()));
    }
    return 0;
}
