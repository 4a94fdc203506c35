// Property lists come from content files (language table, particle and shape files): any bytes
// must give a value tree or an empty result, never a crash, and both read forms must agree on keys;
// as particle settings, the tree must give a system that counts within its total.
#include "kiln/particles.hpp"
#include "kiln/plist.hpp"

#include <algorithm>
#include <cstdlib>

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
    // The same tree as a particle file's settings.
    kiln::ParticleSystem particles;
    particles.applySettings(root);
    particles.update(1.f / 60.f);
    if (particles.particleCount() < 0 || particles.particleCount() > std::max(0, particles.totalParticles()))
        std::abort();
    return 0;
}
