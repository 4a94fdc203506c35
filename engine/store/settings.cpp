#include "kiln/settings.hpp"

#include "kiln/journal.hpp"
#include "kiln/log.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace kiln {

namespace {

// Whether a double has a float reading: it rounds to a finite float. The shortest text of the
// largest float reads back a hair above it, and must still count.
bool fitsFloat(double d) {
    constexpr double kFirstInfinite = 0x1.ffffffp+127; // halfway between the largest float and 2^128
    // Strictly less, since the halfway value itself rounds to even, which is up to infinity. NaN
    // fails the comparison too, so it never counts as fitting.
    return std::fabs(d) < kFirstInfinite;
}

// Null both for a missing key and for a value of another type, so a getter falls back in either
// case. The pointer leads into the map and holds only while that entry keeps its value.
template <class T>
const T* typed(const std::map<std::string, Settings::Value>& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Reads a float or a double alike, so the two real getters accept each other's values; an int, a
// bool or a string gives nothing.
std::optional<double> real(const std::map<std::string, Settings::Value>& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    if (const float* f = std::get_if<float>(&it->second)) return static_cast<double>(*f);
    if (const double* d = std::get_if<double>(&it->second)) return *d;
    return std::nullopt;
}

std::string withFraction(std::string s) {
    // Keeps a real apart from an int in text: 3 becomes "3.0". Text with a point or an exponent
    // such as "1e+20" stays as it is, and the "n" leaves "inf" and "nan" alone.
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return s;
}

// A float goes into the file as the shortest decimal that reads back as the same float, so
// the file says 0.8 and not 0.800000011920929.
double fileNumber(float f) {
    return std::strtod(fmt::format("{}", f).c_str(), nullptr);
}

// Wraps the value in an object of one member named after its type, such as {"int": 5}. Without the
// name, fromJson could not tell a float from a double.
Json toJson(const Settings::Value& v) {
    return std::visit(
        [](const auto& x) -> Json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) return Json{{"bool", x}};
            if constexpr (std::is_same_v<T, int>) return Json{{"int", x}};
            if constexpr (std::is_same_v<T, float>) return Json{{"float", fileNumber(x)}};
            if constexpr (std::is_same_v<T, double>) return Json{{"double", x}};
            if constexpr (std::is_same_v<T, std::string>) return Json{{"string", x}};
        },
        v);
}

std::optional<Settings::Value> fromJson(const Json& j) {
    // Exactly one member, the form toJson writes; more would leave the type ambiguous.
    if (!j.is_object() || j.size() != 1) return std::nullopt;
    const std::string& type = j.begin().key();
    const Json& v = j.begin().value();
    if (type == "bool" && v.is_boolean()) return Settings::Value(v.get<bool>());
    if (type == "string" && v.is_string()) return Settings::Value(v.get<std::string>());
    if (type == "int" && v.is_number()) {
        double d = v.get<double>();
        // A whole number written with a fraction, such as 3.0, still passes as an int, while 3.5
        // is refused rather than rounded.
        if (v.is_number_integer() || d == std::floor(d)) {
            if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
                return std::nullopt;
            // The range is checked before the cast, because converting an out-of-range double to
            // int is undefined.
            if (d >= INT32_MIN && d <= INT32_MAX) return Settings::Value(static_cast<int>(d));
        }
        return std::nullopt;
    }
    if ((type == "float" || type == "double") && v.is_number()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        if (type == "double") return Settings::Value(d);
        if (!fitsFloat(d)) return std::nullopt;
        return Settings::Value(static_cast<float>(d));
    }
    return std::nullopt;
}

// The store's file as a path names it: the file that is read and replaced (a symbolic link is
// followed, so the link stays and the file it names is the one replaced) and what it holds today.
struct Place {
    fs::path file;
    std::optional<std::string> text; // none: nothing stored there yet
    std::string refusal;             // why the path cannot be the store's file; "" when it can
};

std::string kindOf(const fs::file_status& st) {
    switch (st.type()) {
    case fs::file_type::directory:
        return "is a folder, not a file";
    case fs::file_type::fifo:
        return "is a pipe, not a file";
    case fs::file_type::character:
    case fs::file_type::block:
        return "is a device, not a file";
    case fs::file_type::socket:
        return "is a socket, not a file";
    default:
        return "is not a regular file";
    }
}

// Reads a regular file without ever opening anything else: a pipe put in its place would block the
// read and a device would feed it without end.
std::optional<std::string> readRegular(const fs::path& p, std::string& why) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = fmt::format("cannot be read ({})", std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> data;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "is not a regular file";
    } else {
        std::string bytes;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = fmt::format("cannot be read ({})", std::strerror(errno));
                break;
            }
            if (n == 0) {
                data = std::move(bytes);
                break;
            }
            bytes.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return data;
}

Place placeOf(const std::string& path) {
    Place place;
    place.file = path;
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(path, ec);
    if (link.type() == fs::file_type::not_found) {
        fs::path folder = fs::path(path).parent_path();
        if (folder.empty()) folder = ".";
        if (!fs::is_directory(folder, ec))
            place.refusal = fmt::format("is in a folder that does not exist (\"{}\")", folder.string());
        return place; // the first start: nothing stored yet
    }
    if (fs::is_symlink(link)) {
        place.file = fs::canonical(path, ec);
        if (ec) {
            place.refusal = "is a symbolic link that leads to no file";
            return place;
        }
    }
    const fs::file_status st = fs::status(place.file, ec);
    if (!fs::is_regular_file(st)) {
        place.refusal = kindOf(st);
        return place;
    }
    place.text = readRegular(place.file, place.refusal);
    return place;
}

bool writeCopy(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after the close, so that a failure while the last buffered bytes go out counts as
    // well.
    if (out) return true;
    std::error_code ec;
    fs::remove(name, ec); // a half-written copy keeps nothing
    return false;
}

constexpr int kMaxCopies = 100;

// Keeps the unreadable file's bytes next to it, so that the next flush loses nothing; the name of
// the copy, or "" when it could not be written. A copy with other bytes is not overwritten while a
// free "<file>.corrupt.N" is left; once all of them are taken, the oldest gives way to the newest
// bytes, which are the ones the player last had.
std::string keepCopy(const std::string& path, const std::string& bytes, bool& replaced) {
    replaced = false;
    std::string oldest;
    fs::file_time_type oldestTime = fs::file_time_type::max();
    for (int n = 1; n <= kMaxCopies; ++n) {
        std::string name = path + ".corrupt" + (n == 1 ? std::string() : "." + std::to_string(n));
        std::error_code ec;
        if (fs::exists(name, ec)) {
            std::string why;
            std::optional<std::string> old = readRegular(name, why);
            if (old && *old == bytes) return name;
            const fs::file_time_type t = fs::last_write_time(name, ec);
            if (!ec && fs::is_regular_file(name, ec) && t < oldestTime) {
                oldestTime = t;
                oldest = name;
            }
            continue;
        }
        return writeCopy(name, bytes) ? name : std::string();
    }
    if (oldest.empty()) return "";
    replaced = true;
    return writeCopy(oldest, bytes) ? oldest : std::string();
}

// The end of the log line that says where the unreadable bytes went.
std::string keptText(const std::string& path, const std::string& bytes) {
    bool replaced = false;
    const std::string copy = keepCopy(path, bytes, replaced);
    if (copy.empty()) return "the file could not be copied aside, so the next flush replaces it";
    if (replaced) return "the file is kept as \"" + copy + "\", in place of the oldest copy";
    return "the file is kept as \"" + copy + "\"";
}

// One write may take only part of the data: if 4 of 10 bytes go out, the next call starts at byte
// 4 with 6 left. A call interrupted by a signal is repeated.
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool Settings::getBool(const std::string& key, bool fallback) const {
    const bool* v = typed<bool>(values_, key);
    return v ? *v : fallback;
}

int Settings::getInt(const std::string& key, int fallback) const {
    const int* v = typed<int>(values_, key);
    return v ? *v : fallback;
}

float Settings::getFloat(const std::string& key, float fallback) const {
    // Goes through double, so a value stored by setDouble can be read here too, rounded to the
    // nearest float.
    std::optional<double> v = real(values_, key);
    // A double past a float's range has no float reading.
    if (!v || !fitsFloat(*v)) return fallback;
    return static_cast<float>(*v);
}

double Settings::getDouble(const std::string& key, double fallback) const {
    std::optional<double> v = real(values_, key);
    return v ? *v : fallback;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    const std::string* v = typed<std::string>(values_, key);
    return v ? *v : fallback;
}

void Settings::setBool(const std::string& key, bool value) {
    // The new value replaces the old one's type as well: after this, getInt on the same key
    // returns its fallback.
    values_[key] = value;
    post(key);
}

void Settings::setInt(const std::string& key, int value) {
    values_[key] = value;
    post(key);
}

void Settings::setFloat(const std::string& key, float value) {
    // JSON has no infinity or NaN; the library would write null, which fromJson refuses, and the
    // key would be lost at the next load.
    if (!std::isfinite(value)) {
        log("settings: \"%s\" cannot hold %f; the old value stays", key.c_str(), static_cast<double>(value));
        return;
    }
    values_[key] = value;
    post(key);
}

void Settings::setDouble(const std::string& key, double value) {
    if (!std::isfinite(value)) {
        log("settings: \"%s\" cannot hold %f; the old value stays", key.c_str(), value);
        return;
    }
    values_[key] = value;
    post(key);
}

void Settings::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    post(key);
}

// Stores a value without a journal entry, unlike the setters.
void Settings::preset(const std::string& key, Value value) {
    values_[key] = std::move(value);
}

void Settings::post(const std::string& key) {
    // Runs after the value is stored: the lookup would otherwise insert a default value for an
    // unknown key.
    journal().post("setting", {{"key", key}, {"value", toText(values_[key])}});
}

std::string Settings::toText(const Value& value) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
            if constexpr (std::is_same_v<T, int>) return std::to_string(x);
            if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                return withFraction(fmt::format("{}", x));
            if constexpr (std::is_same_v<T, std::string>) return x;
        },
        value);
}

std::string Settings::refusal(const std::string& path) {
    return path.empty() ? std::string() : placeOf(path).refusal;
}

void Settings::open(std::string path) {
    path_ = std::move(path);
    file_.clear();
    values_.clear();
    load();
}

void Settings::load() {
    if (path_.empty()) return;
    Place place = placeOf(path_);
    if (!place.refusal.empty()) {
        // Whatever is there is not ours to replace: the settings live in memory for this run.
        log("settings: \"%s\" %s; the settings are kept in memory only and nothing is written there",
            path_.c_str(), place.refusal.c_str());
        return;
    }
    file_ = place.file.string();
    if (!place.text) return;
    const std::string* text = &*place.text;
    if (text->find_first_not_of(" \t\r\n") == std::string::npos) {
        log("settings: \"%s\" is empty; starting empty", path_.c_str());
        return;
    }
    Json doc = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) {
        const std::string kept = keptText(file_, *text);
        log("settings: \"%s\" is corrupt (%s); starting empty, %s", path_.c_str(),
            doc.is_discarded() ? "not valid JSON" : "not a JSON object", kept.c_str());
        return;
    }
    std::vector<std::string> bad;
    for (const auto& [key, entry] : doc.items()) {
        if (std::optional<Value> v = fromJson(entry))
            values_[key] = std::move(*v);
        else
            bad.push_back(key);
    }
    if (bad.empty()) return;
    const std::string kept = keptText(file_, *text);
    for (const std::string& key : bad)
        log("settings: \"%s\": key \"%s\" has no readable value; skipped, %s", path_.c_str(), key.c_str(),
            kept.c_str());
}

bool Settings::flush() {
    if (path_.empty()) return true;
    if (file_.empty()) return false; // refused at open, and said so then
    std::error_code ec;
    const fs::file_status now = fs::symlink_status(file_, ec);
    if (now.type() != fs::file_type::not_found && !fs::is_regular_file(now)) {
        log("settings: \"%s\" %s now; nothing is written there", file_.c_str(), kindOf(now).c_str());
        return false;
    }
    Json doc = Json::object();
    for (const auto& [key, value] : values_)
        doc[key] = toJson(value);
    std::string text;
    try {
        text = doc.dump(2);
    } catch (const Json::type_error&) {
        log("settings: some keys or texts are not valid UTF-8; writing them with replacement characters");
        text = doc.dump(2, ' ', false, Json::error_handler_t::replace);
    }
    text += '\n';

    // The new contents go to a file of our own beside the store's file, then replace it in one
    // rename. A left-over copy from a crash is ours to remove; anything else in that place stays.
    const std::string temp = file_ + ".tmp";
    if (fs::is_regular_file(fs::symlink_status(temp, ec))) ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("settings: cannot write \"%s\" (%s); the stored settings are unchanged", temp.c_str(),
            std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), file_.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        log("settings: cannot write \"%s\" (%s); the stored settings are unchanged", path_.c_str(),
            std::strerror(err));
    }
    return ok;
}

Settings& settings() {
    // Built at the first call and shared by all callers.
    static Settings instance;
    return instance;
}

} // namespace kiln
