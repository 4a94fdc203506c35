// The config file names the pages the game opens in the system browser: whatever it holds, each
// address handed on is a well-formed http(s) address of sane length without blanks or controls.
#include "scratch.hpp"

#include "shell/Config.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setConfigFile(fuzz::writeScratch("config.json", data, size));
    for (const char* key : {kConfigPrivacyPolicy, kConfigGameStore, kConfigMakerStore}) {
        const std::string address = configValue(key);
        if (address.size() > 2048 || (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0))
            std::abort();
        for (char c : address)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) std::abort();
    }
    setConfigFile("");
    return 0;
}
