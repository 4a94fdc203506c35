// The keys the game keeps in the engine's settings store, and the store access the shell uses:
// every write is followed by a flush, so nothing is lost when the process ends.
#pragma once

#include <string>

namespace keys {
inline constexpr const char* AdScaleRatio = "AdScaleRatio";             // float, 1.0 at every start
inline constexpr const char* Scale_Ratio = "Scale_Ratio";               // float, 1.0 at every start
inline constexpr const char* Ad_Gravity_Bottom = "Ad_Gravity_Bottom";   // bool, false at every start
inline constexpr const char* IsLocalAppLanguage = "IsLocalAppLanguage"; // bool, language popup
inline constexpr const char* MyMultiLanguageID = "MyMultiLanguageID";   // int, language popup
inline constexpr const char* UserRatingDone = "UserRatingDone";         // bool, read by the level map
// The skeleton-data cache's bookkeeping.
inline constexpr const char* SpineResetData = "SpineResetData"; // int: the next free numbered key
inline constexpr const char* SpineIndex = "SpineIndex";         // int: the next free slot
inline constexpr const char* IsAppOpenFirsTime_Spine = "IsAppOpenFirsTime_Spine"; // bool, read by nothing
} // namespace keys

// "SpineDataFlag_<atlas>" and "SpineDataIndexNumber_<atlas>".
std::string spineDataFlagKey(const std::string& atlasFile);
std::string spineDataIndexKey(const std::string& atlasFile);

bool storedBool(const std::string& key, bool fallback = false);
int storedInt(const std::string& key, int fallback = 0);
float storedFloat(const std::string& key, float fallback = 0.f);
std::string storedString(const std::string& key);

void storeBool(const std::string& key, bool value);
void storeInt(const std::string& key, int value);
void storeFloat(const std::string& key, float value);
void storeString(const std::string& key, const std::string& value);
