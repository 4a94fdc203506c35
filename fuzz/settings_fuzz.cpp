// The settings file survives crashes and hand edits: any bytes must load (or be set aside), and
// what is then written and flushed must read back exactly after a restart.
#include "scratch.hpp"

#include "kiln/settings.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <variant>

namespace {

bool validUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeScratch("settings.json", data, size);
    kiln::Settings store;
    store.open(path);
    // Every value the file gave is written back through its own setter, with the extreme of its
    // type beside it, so that what the input holds decides what the write path meets.
    const std::string text(fuzz::bytes(data, size).substr(0, 64));
    const auto loaded = store.values();
    for (const auto& entry : loaded) {
        const std::string& key = entry.first;
        const auto& value = entry.second;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) {
                    store.setBool(key, !v);
                    store.setBool("UserRatingDone", size % 2 == 0);
                } else if constexpr (std::is_same_v<T, int>) {
                    store.setInt(key, v);
                    store.setInt("SpineIndex", std::numeric_limits<int>::max());
                } else if constexpr (std::is_same_v<T, float>) {
                    store.setFloat(key, v);
                    store.setFloat("Scale_Ratio", std::numeric_limits<float>::max());
                } else if constexpr (std::is_same_v<T, double>) {
                    store.setDouble(key, v);
                    store.setDouble("fuzz.double", 1e308);
                } else {
                    store.setString(key, v);
                    store.setString("1000", text);
                }
            },
            value);
    }
    const auto written = store.values();
    if (!store.flush()) std::abort();
    store.restart();
    auto read = store.values();
    if (!validUtf8(text) || !std::all_of(written.begin(), written.end(), [](const auto& kv) {
            const auto* s = std::get_if<std::string>(&kv.second);
            return validUtf8(kv.first) && (!s || validUtf8(*s));
        })) {
        // Written with replacement characters, by design: only the keys and values that are valid
        // UTF-8 must read back exactly.
        for (const auto& [key, value] : written) {
            const auto* s = std::get_if<std::string>(&value);
            if (!validUtf8(key) || (s && !validUtf8(*s))) continue;
            auto it = read.find(key);
            if (it == read.end() || it->second != value) std::abort();
        }
    } else if (read != written) {
        std::abort();
    }
    kiln::Settings other; // what the next boot sees
    other.open(path);
    if (other.values() != store.values()) std::abort();
    return 0;
}
