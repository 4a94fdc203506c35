// Boots the game on the harness over a settings store the test prepares, and reboots it as a
// process restart would (what was flushed survives, memory does not).
#pragma once

#include "play/harness.hpp"
#include "shell/Install.hpp"

#include "kiln/settings.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        storeFile = std::string(WRENLY_BINARY_DIR) + "/shell_store_" + info->test_suite_name() + "_" +
                    info->name() + ".json";
        std::remove(storeFile.c_str());
        kiln::settings().open(storeFile);
    }
    void TearDown() override {
        kiln::settings().open("");
        std::remove(storeFile.c_str());
    }

    // Values the store holds before the game starts, as a device's store would after earlier runs.
    void store(const std::string& key, kiln::Settings::Value value) {
        kiln::settings().preset(key, std::move(value));
        kiln::settings().flush();
    }

    void boot(kiln::Size frame = play::kWideFrame, bool strict = false, std::string contentRoot = {}) {
        play::BootOptions options;
        options.frame = frame;
        options.settingsFile = storeFile;
        options.strictContent = strict;
        options.contentRoot = std::move(contentRoot);
        options.install = installWrenlyGame;
        h.boot(options);
    }

    // A new process over the same store file.
    void restart(kiln::Size frame = play::kWideFrame) {
        kiln::settings().restart();
        boot(frame);
    }

    play::Harness h;
    std::string storeFile;
};
