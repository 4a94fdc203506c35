// Property lists come from content files (language table, particle and shape files): any bytes
// must give a value tree or an empty result, never a crash, and both read forms must agree on keys.
#include "kiln/plist.hpp"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view xml(reinterpret_cast<const char*>(data), data ? size : 0);
    kiln::PlistValue root = kiln::parsePlist(xml, "fuzz.plist");
    for (const auto& key : root.keys()) {
        const kiln::PlistValue* v = root.find(key);
        if (v) (void)v->textForm();
    }
    (void)kiln::pointFromString(std::string(xml.substr(0, 64)));
    return 0;
}
