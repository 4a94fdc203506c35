#include "shell/SkeletonCache.hpp"

#include "shell/StoredKeys.hpp"

#include "kiln/log.hpp"

#include <algorithm>
#include <string>

std::array<std::shared_ptr<const kiln::SkeletonData>, kSkeletonSlots> mydata;

namespace {

bool usableSlot(int slot) {
    return slot >= 1 && slot < kSkeletonSlots;
}

// The slot "SpineIndex" names when it is in range and free; otherwise the first free one (the store
// and memory disagree only after a crash between writes or a store edited by hand); 0 when full.
int freeSlot() {
    const int next = storedInt(keys::SpineIndex);
    if (usableSlot(next) && !mydata[static_cast<std::size_t>(next)]) return next;
    for (int slot = 1; slot < kSkeletonSlots; ++slot)
        if (!mydata[static_cast<std::size_t>(slot)]) return slot;
    return 0;
}

std::shared_ptr<const kiln::SkeletonData> loadFromFiles(const std::string& jsonFile,
                                                        const std::string& atlasFile, float scale) {
    auto atlas = kiln::loadSkeletonAtlas(atlasFile);
    if (!atlas) return nullptr;
    auto loader = kiln::makeAttachmentLoader(atlas);
    if (!loader) return nullptr;
    return kiln::readSkeletonData(jsonFile, loader, scale);
}

void registerData(const std::string& atlasFile, int slot, std::shared_ptr<const kiln::SkeletonData> data) {
    storeBool(spineDataFlagKey(atlasFile), true);
    mydata[static_cast<std::size_t>(slot)] = std::move(data);
    storeInt(spineDataIndexKey(atlasFile), slot);
    kiln::log("%d Created From File index", slot);
    storeInt(keys::SpineIndex, slot + 1);
    const int numbered = storedInt(keys::SpineResetData);
    storeString(std::to_string(numbered), atlasFile);
    storeInt(keys::SpineResetData, numbered + 1);
}

} // namespace

std::shared_ptr<const kiln::SkeletonData> cachedSkeletonData(const std::string& jsonFile,
                                                             const std::string& atlasFile, float scale) {
    if (storedBool(spineDataFlagKey(atlasFile))) {
        const int slot = storedInt(spineDataIndexKey(atlasFile));
        if (usableSlot(slot) && mydata[static_cast<std::size_t>(slot)]) {
            kiln::log("%s Created From Cache Animations ", atlasFile.c_str());
            return mydata[static_cast<std::size_t>(slot)];
        }
        // The store says cached but the slot is empty or out of range: load the files again.
    }
    auto data = loadFromFiles(jsonFile, atlasFile, scale);
    if (!data) return nullptr; // nothing registered: the next request tries the files again
    const int slot = freeSlot();
    if (slot == 0) {
        kiln::log("Skeleton cache full: %s is loaded without caching", atlasFile.c_str());
        return data;
    }
    registerData(atlasFile, slot, data);
    return data;
}

void installSkeletonCache() {
    kiln::setSkeletonDataProvider(cachedSkeletonData);
}

void clearSkeletonCache() {
    std::fill(mydata.begin(), mydata.end(), nullptr);
}

void resetSkeletonCacheKeys() {
    // The bound comes from the store: a corrupt value must not hang start-up, and a run never
    // writes past the last numbered key.
    if (storedInt(keys::SpineResetData) >= kFirstNumberedKey) {
        for (int k = kFirstNumberedKey; k <= storedInt(keys::SpineResetData); ++k) {
            if (k > kLastNumberedKey) {
                kiln::log("SpineResetData %d is past %d; the rest is not read",
                          storedInt(keys::SpineResetData), kLastNumberedKey);
                break;
            }
            storeBool(spineDataFlagKey(storedString(std::to_string(k))), false);
        }
    }
    storeInt(keys::SpineIndex, 1);
    storeBool(keys::IsAppOpenFirsTime_Spine, false);
    storeInt(keys::SpineResetData, kFirstNumberedKey);
}
