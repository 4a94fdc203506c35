/*
 * Passes the game's stored values to and from the engine's settings, and builds the two keys the
 * skeleton cache keeps per atlas. The file name goes into those keys unchanged, so another
 * spelling of the same path counts as another atlas.
 */
#include "shell/StoredKeys.hpp"

#include "kiln/settings.hpp"

std::string spineDataFlagKey(const std::string& atlasFile) {
    return "SpineDataFlag_" + atlasFile;
}

std::string spineDataIndexKey(const std::string& atlasFile) {
    return "SpineDataIndexNumber_" + atlasFile;
}

bool storedBool(const std::string& key, bool fallback) {
    return kiln::settings().getBool(key, fallback);
}

int storedInt(const std::string& key, int fallback) {
    return kiln::settings().getInt(key, fallback);
}

float storedFloat(const std::string& key, float fallback) {
    return kiln::settings().getFloat(key, fallback);
}

std::string storedString(const std::string& key) {
    return kiln::settings().getString(key);
}

void storeBool(const std::string& key, bool value) {
    kiln::settings().setBool(key, value);
    // The flush covers this one write; a caller storing several related values can still be
    // interrupted between them.
    kiln::settings().flush();
}

void storeInt(const std::string& key, int value) {
    kiln::settings().setInt(key, value);
    kiln::settings().flush();
}

void storeFloat(const std::string& key, float value) {
    kiln::settings().setFloat(key, value);
    kiln::settings().flush();
}

void storeString(const std::string& key, const std::string& value) {
    kiln::settings().setString(key, value);
    kiln::settings().flush();
}
