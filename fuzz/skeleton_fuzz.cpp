// Skeleton JSON and atlas files are content: whatever they hold, animations have finite lengths
// no animation exceeds, and bones and the box stay finite.
#include "scratch.hpp"

#include "kiln/content.hpp"
#include "kiln/skeleton.hpp"

#include <cmath>
#include <cstdlib>

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

bool finite(float v) {
    return std::isfinite(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::bytes(data, size));
    if (auto skeleton = kiln::SkeletonData::parse(text, "fuzz.json", 1.f)) {
        for (const kiln::SkeletonAnimation& a : skeleton->animations())
            require(a.duration >= 0.f && a.duration <= kiln::Content::kMaxSeconds);
        for (const kiln::SkeletonBoneData& b : skeleton->bones())
            require(finite(b.x) && finite(b.y) && finite(b.rotation) && finite(b.scaleX) &&
                    finite(b.scaleY) && finite(b.length));
        const kiln::Rect box = skeleton->bounds();
        require(finite(box.minX()) && finite(box.maxX()) && finite(box.minY()) && finite(box.maxY()));
    }
    // The same bytes as an atlas, read through the content lookup as the game reads one.
    fuzz::writeScratch("fuzz.atlas", data, size);
    kiln::content().setRoot(fuzz::scratchDir().string());
    require(kiln::loadSkeletonAtlas("fuzz.atlas") != nullptr);
    return 0;
}
