#include "shell/Config.hpp"

#include "kiln/content.hpp"
#include "kiln/log.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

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

// Longer than any store or policy page needs; browsers themselves stop around here.
constexpr std::size_t kMaxAddressLength = 2048;

bool isHostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// Printable ASCII that may stand in a path, query or fragment as written (anything else must be
// percent-encoded): no blank, no control character, no quote, angle bracket, backslash or brace.
bool isAddressCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
    return std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
}

// "http://" or "https://", a host name (letters, digits, hyphens, dots between non-empty labels),
// an optional port, then an optional path, query or fragment of address characters; at most
// kMaxAddressLength characters in all.
bool isWebAddress(std::string_view text) {
    if (text.size() > kMaxAddressLength) return false;
    std::string_view rest;
    if (text.rfind("https://", 0) == 0)
        rest = text.substr(8);
    else if (text.rfind("http://", 0) == 0)
        rest = text.substr(7);
    else
        return false;
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    const std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        const std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        authority = authority.substr(0, colon);
    }
    if (authority.empty() || authority.front() == '.' || authority.back() == '.' ||
        authority.find("..") != std::string_view::npos ||
        !std::all_of(authority.begin(), authority.end(), isHostCharacter))
        return false;
    return std::all_of(tail.begin(), tail.end(), isAddressCharacter);
}

// A file named on the command line: only a regular file (a pipe in its place would block the game
// at the first read).
std::optional<std::string> readRegularFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's text: the override as a plain path, else "config.json" through the content lookup.
std::optional<std::string> readConfigText(std::string& name) {
    if (overrideFile.empty()) {
        name = "config.json";
        return kiln::content().readFile(name);
    }
    name = overrideFile;
    return readRegularFile(overrideFile);
}

// Why a config text cannot serve (null when it can, with its document in `root`).
const char* problemOf(const std::optional<std::string>& text, nlohmann::json& root) {
    if (!text) return "cannot be read";
    root = nlohmann::json::parse(*text, nullptr, false, true);
    if (root.is_discarded() || !root.is_object()) return "is not a JSON object";
    return nullptr;
}

} // namespace

void setConfigFile(const std::string& path) {
    overrideFile = path;
}

const std::string& configFile() {
    return overrideFile;
}

std::string configFileProblem(const std::string& path) {
    nlohmann::json root;
    const char* problem = problemOf(readRegularFile(path), root);
    return problem ? problem : "";
}

std::string defaultConfigValue(const std::string& key) {
    for (const Default& d : kDefaults)
        if (key == d.key) return d.address;
    return {};
}

std::string configValue(const std::string& key) {
    std::string name;
    nlohmann::json root;
    if (const char* problem = problemOf(readConfigText(name), root)) {
        kiln::log("config: \"%s\" %s; using the built-in \"%s\"", name.c_str(), problem, key.c_str());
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
