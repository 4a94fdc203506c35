// The game's configuration values: the addresses it opens in the system browser. They are read from
// "config.json" in the content root, or from the file the command line names instead. A missing or
// broken file, or a value that is not a web address, is logged and the built-in address is used.
#pragma once

#include <string>

// A file to read instead of the content root's "config.json"; "" goes back to the content root.
void setConfigFile(const std::string& path);
const std::string& configFile();
// Why the file at `path` cannot serve as the configuration ("cannot be read", "is not a JSON
// object"); "" when it can.
std::string configFileProblem(const std::string& path);

// The configuration file's keys.
inline constexpr const char* kConfigPrivacyPolicy = "privacyPolicyPage";
inline constexpr const char* kConfigGameStore = "gameStorePage";
inline constexpr const char* kConfigMakerStore = "makerStorePage";

// The value of a key, read from the file at every call (nothing is cached, so a file written while
// the game runs is seen at the next use). Only a well-formed http:// or https:// address of at
// most 2048 characters, without blanks or control characters, is accepted.
std::string configValue(const std::string& key);

std::string PrivacyPolicyURL(); // the privacy-policy page (title screen)
std::string GameStoreURL();     // the game's store page (rating and update popups)
std::string MakerStoreURL();    // the maker's store page (pause popup)

// The address used when the file gives none (also for unknown keys: "").
std::string defaultConfigValue(const std::string& key);
