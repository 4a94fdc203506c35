// The skeleton-data cache: each atlas file's skeleton data is read from disk once per run and every
// later skeleton of that atlas is built from the data in memory. It is keyed by the atlas file name;
// the slots live in `mydata`, the bookkeeping in the settings store (cleared at every start, since
// the data in memory does not survive the process). The JSON file and scale of later requests for
// a cached atlas are ignored.
#pragma once

#include "kiln/skeleton.hpp"

#include <array>
#include <memory>
#include <string>

// Slot 0 is never used: at most 199 atlas files are cached in one run.
inline constexpr int kSkeletonSlots = 200;
extern std::array<std::shared_ptr<const kiln::SkeletonData>, kSkeletonSlots> mydata;

// The data for a skeleton built from (JSON file, atlas file, scale): from the cache when the atlas
// is registered, else loaded from the files and registered. A failed load registers nothing and
// gives null (or lets the loader's standard exception through); with no slot left the data is
// loaded uncached.
std::shared_ptr<const kiln::SkeletonData> cachedSkeletonData(const std::string& jsonFile,
                                                             const std::string& atlasFile, float scale);

// Plugs the cache into the engine's skeleton loader.
void installSkeletonCache();
// Empties every slot (a fresh process).
void clearSkeletonCache();
// Start-up's reset of the stored bookkeeping: clears the flag of every atlas named under the
// numbered keys "1000" up to "SpineResetData", then "SpineIndex" = 1, "IsAppOpenFirsTime_Spine" =
// false and "SpineResetData" = 1000.
void resetSkeletonCacheKeys();

// The numbered keys start here; a run writes at most one per slot.
inline constexpr int kFirstNumberedKey = 1000;
inline constexpr int kLastNumberedKey = kFirstNumberedKey + kSkeletonSlots - 1;
