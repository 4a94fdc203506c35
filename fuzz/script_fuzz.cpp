// Scripts for `wrenly run` are typed by users: any text must parse into steps or named errors.
#include "play/script.hpp"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), data ? size : 0);
    play::Script script = play::parseScript(text);
    for (const auto& e : script.errors)
        (void)play::describe(e);
    return 0;
}
