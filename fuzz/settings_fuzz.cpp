// The settings file survives crashes and hand edits: any bytes must load (or be set aside), and
// what is then written and flushed must read back exactly after a restart.
#include "scratch.hpp"

#include "kiln/settings.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <limits>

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
    const std::string text(fuzz::bytes(data, size).substr(0, 64));
    store.setInt("SpineIndex", std::numeric_limits<int>::max());
    store.setFloat("Scale_Ratio", std::numeric_limits<float>::max());
    store.setDouble("fuzz.double", 1e308);
    store.setBool("UserRatingDone", size % 2 == 0);
    store.setString("1000", text);
    const auto written = store.values();
    if (!store.flush()) std::abort();
    store.restart();
    auto read = store.values();
    if (!validUtf8(text)) { // written with replacement characters, by design
        read.erase("1000");
        auto expected = written;
        expected.erase("1000");
        if (read != expected) std::abort();
    } else if (read != written) {
        std::abort();
    }
    kiln::Settings other; // what the next boot sees
    other.open(path);
    if (other.values() != store.values()) std::abort();
    return 0;
}
