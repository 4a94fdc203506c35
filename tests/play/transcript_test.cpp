#include "play/transcript.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The time column reads as printf's "%9.3f": ties, long times, a negative zero and what is not a number.
TEST(Transcript, TimeColumnReadsAsPrintf) {
    const double times[] = {0.0,        0.0005,     0.0015,      2.0625, 2.0635, 59.9995, 1.0 / 3.0, 12345.67,
                            99999.9999, 123456.789, 1e10 + 0.25, -0.0,   -1.5,   NAN,     INFINITY};
    for (double t : times) {
        char want[64];
        std::snprintf(want, sizeof want, "%9.3f  music: m", t);
        kiln::Event music{t, 0, "music", {{"file", std::string("m.mp3")}}};
        EXPECT_EQ(play::transcriptLine(music), want) << t;
    }
}

} // namespace
