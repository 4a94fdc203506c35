// The persistent key-value settings store. Values are typed: a key written as an int reads as
// absent through getBool or getString (floats and doubles are one kind, real numbers). Every set
// posts a `setting` event. flush() writes the whole store to its file atomically (a temporary
// file, then a rename), so a crash mid-write never leaves half a file behind; open() loads the
// file at boot and restart() reloads it, dropping whatever was not flushed, as a process restart
// would. A corrupt file is logged, copied aside to "<file>.corrupt" and the store starts empty.
//
// The file is JSON, one object whose members are the keys, each holding a one-member object
// that names the type: {"Scale_Ratio": {"float": 1.0}, "SpineIndex": {"int": 1002}}.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace kiln {

class Settings {
  public:
    using Value = std::variant<bool, int, float, double, std::string>;

    bool getBool(const std::string& key, bool fallback = false) const;
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.f) const;
    double getDouble(const std::string& key, double fallback = 0.0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);   // a value that is not finite is refused
    void setDouble(const std::string& key, double value); // likewise
    void setString(const std::string& key, const std::string& value);

    bool has(const std::string& key) const { return values_.count(key) > 0; }
    void remove(const std::string& key) { values_.erase(key); }
    const std::map<std::string, Value>& values() const { return values_; }

    // Puts a value in place without a `setting` event: for tests that start from a stored state.
    void preset(const std::string& key, Value value);

    // Uses `path` from now on: forgets what is in memory and loads the file if it exists.
    // "" keeps the store in memory only (flush writes nothing, restart empties it). The store writes
    // only over a regular file it has read, or where nothing is: a symbolic link is followed and
    // the file it names is the one replaced. Any other path (a folder, a pipe, a device, a file it
    // cannot read, a folder that does not exist) is logged and the store keeps to memory, flush
    // touching nothing on disk and answering false.
    void open(std::string path);
    // Why `path` cannot be the store's file (as the log line words it, after the quoted path), or ""
    // when it can: for a command to refuse the path before anything runs.
    static std::string refusal(const std::string& path);
    const std::string& path() const { return path_; }
    // Writes every value to the file. False (with a log line) when it could not be written; the
    // file then still holds what the last good flush wrote.
    bool flush();
    // As if the process had been restarted: memory is dropped and the file read again.
    void restart() { open(path_); }

    // A value in the text form the journal shows: "true", "5", "1.0", or the string itself.
    static std::string toText(const Value& value);

  private:
    void post(const std::string& key);
    void load();

    std::string path_;
    std::string file_; // the file read and replaced: path_ with a symbolic link followed; "" refused
    std::map<std::string, Value> values_;
};

Settings& settings();

} // namespace kiln
