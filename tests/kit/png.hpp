#pragma once

#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace test_kit {

// A real PNG made with libspng's encoder, so the size reader meets a genuine header. Empty when
// the encoder refuses the size.
inline std::string encodePng(std::uint32_t w, std::uint32_t h) {
    spng_ctx* enc = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(enc, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = w;
    ihdr.height = h;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(enc, &ihdr);
    std::vector<unsigned char> pixels(std::size_t(w) * h * 4, 0x7f);
    std::string out;
    if (spng_encode_image(enc, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
        std::size_t len = 0;
        int error = 0;
        void* buf = spng_get_png_buffer(enc, &len, &error);
        if (buf) out.assign(static_cast<char*>(buf), len);
        std::free(buf);
    }
    spng_ctx_free(enc);
    return out;
}

} // namespace test_kit
