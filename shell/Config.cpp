#include "shell/Config.hpp"

#include "kiln/content.hpp"
#include "kiln/log.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>

namespace {

std::string overrideFile;

struct Default {
    const char* key;
    const char* address;
};
constexpr Default kDefaults[] = {
    {kConfigPrivacyPolicy, "https://wrenly.example.org/privacy-policy"},
    {kConfigGameStore, "https://store.example.org/apps/wrenly-repair-shop"},
    {kConfigMakerStore, "https://store.example.org/developer/wrenly-games"},
};

bool isWebAddress(const std::string& text) {
    return (text.rfind("http://", 0) == 0 && text.size() > 7) ||
           (text.rfind("https://", 0) == 0 && text.size() > 8);
}

// The file's text: the override as a plain path, else "config.json" through the content lookup.
std::optional<std::string> readConfigText(std::string& name) {
    if (overrideFile.empty()) {
        name = "config.json";
        return kiln::content().readFile(name);
    }
    name = overrideFile;
    std::ifstream in(overrideFile, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

void setConfigFile(const std::string& path) {
    overrideFile = path;
}

const std::string& configFile() {
    return overrideFile;
}

std::string defaultConfigValue(const std::string& key) {
    for (const Default& d : kDefaults)
        if (key == d.key) return d.address;
    return {};
}

std::string configValue(const std::string& key) {
    std::string name;
    const std::optional<std::string> text = readConfigText(name);
    if (!text) {
        kiln::log("config: \"%s\" cannot be read; using the built-in \"%s\"", name.c_str(), key.c_str());
        return defaultConfigValue(key);
    }
    const nlohmann::json root = nlohmann::json::parse(*text, nullptr, false, true);
    if (root.is_discarded() || !root.is_object()) {
        kiln::log("config: \"%s\" is not a JSON object; using the built-in \"%s\"", name.c_str(),
                  key.c_str());
        return defaultConfigValue(key);
    }
    const auto it = root.find(key);
    if (it == root.end() || !it->is_string()) {
        kiln::log("config: \"%s\" has no text \"%s\"; using the built-in one", name.c_str(), key.c_str());
        return defaultConfigValue(key);
    }
    std::string value = it->get<std::string>();
    if (!isWebAddress(value)) {
        kiln::log("config: \"%s\" in \"%s\" is not a web address; using the built-in one", key.c_str(),
                  name.c_str());
        return defaultConfigValue(key);
    }
    return value;
}

std::string PrivacyPolicyURL() {
    return configValue(kConfigPrivacyPolicy);
}

std::string GameStoreURL() {
    return configValue(kConfigGameStore);
}

std::string MakerStoreURL() {
    return configValue(kConfigMakerStore);
}
