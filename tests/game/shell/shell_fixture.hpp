// Boots the game on the harness over a settings store the test prepares, and reboots it as a
// process restart would (what was flushed survives, memory does not).
#pragma once

#include "play/harness.hpp"
#include "bridge/Install.hpp"

#include "kiln/journal.hpp"
#include "kiln/settings.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A parametrised test's names hold "/": the file name keeps only what a name may hold.
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
        storeFile = std::string(WRENLY_BINARY_DIR) + "/shell_store_" + name + ".json";
        std::remove(storeFile.c_str());
        failedFlushes_ = kiln::journal().subscribe([this](const kiln::Event& e) {
            if (e.kind == "log" && e.text("text").starts_with("settings: cannot write"))
                flushFailures.push_back(e.text("text"));
        });
        kiln::settings().open(storeFile);
    }
    void TearDown() override {
        kiln::journal().unsubscribe(failedFlushes_);
        kiln::settings().open("");
        std::remove(storeFile.c_str());
        // The "after a restart" half of a test means nothing over a store that was never written.
        EXPECT_TRUE(flushFailures.empty())
            << flushFailures.size()
            << " flush(es) failed, the first: " << (flushFailures.empty() ? "" : flushFailures.front());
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
    std::vector<std::string> flushFailures; // the log lines of flushes that could not write

  private:
    int failedFlushes_ = 0;
};
