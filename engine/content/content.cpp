#include "kiln/content.hpp"

#include "flat_document.hpp"
#include "kiln/journal.hpp"
#include "kiln/log.hpp"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <spng.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace fs = std::filesystem;

namespace kiln {

namespace {

// A sound "name" that is empty or only blanks is the game's way of saying "no sound".
bool isBlankName(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); });
}

template <class J> bool isSaneNumber(const J& j) {
    return j.is_number() && std::isfinite(j.template get<double>());
}

// A side or coordinate that a float holds and a layout could mean; 1e39 is neither.
template <class J> bool isPlausibleSide(const J& j) {
    return isSaneNumber(j) && j.template get<double>() >= 0 &&
           j.template get<double>() <= Content::kMaxPictureSide;
}
template <class J> bool isPlausibleCoordinate(const J& j) {
    return isSaneNumber(j) && std::fabs(j.template get<double>()) <= Content::kMaxPictureSide;
}
template <class J> bool isPlausibleLength(const J& j) {
    return isSaneNumber(j) && std::fabs(j.template get<double>()) <= Content::kMaxSeconds;
}

// Width and height from the PNG's header, read by libspng (signature and IHDR). The header's
// checksum is checked here, since reading the header alone does not check it: a header that fails
// it may hold any size.
std::optional<Size> pngSize(const std::string& path, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = "cannot be opened";
        return std::nullopt;
    }
    // Signature (8), then the header chunk: length (4), "IHDR" (4), 13 bytes, checksum (4).
    unsigned char head[33];
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    if (got == sizeof head && head[12] == 'I' && head[13] == 'H' && head[14] == 'D' && head[15] == 'R') {
        const uLong sum = crc32(crc32(0L, Z_NULL, 0), head + 12, 17);
        const uLong stored =
            (uLong(head[29]) << 24) | (uLong(head[30]) << 16) | (uLong(head[31]) << 8) | head[32];
        if (sum != stored) {
            why = "its header fails its checksum";
            std::fclose(f);
            return std::nullopt;
        }
    }
    std::rewind(f);
    spng_ctx* ctx = spng_ctx_new(0);
    std::optional<Size> size;
    if (!ctx) {
        why = "no memory for the PNG reader";
    } else {
        spng_ihdr ihdr{};
        int rc = spng_set_png_file(ctx, f);
        if (rc == 0) rc = spng_get_ihdr(ctx, &ihdr);
        if (rc != 0)
            why = spng_strerror(rc);
        else if (ihdr.width > Content::kMaxPictureSide || ihdr.height > Content::kMaxPictureSide)
            why = "larger than any picture the layouts can show";
        else
            size = Size(static_cast<float>(ihdr.width), static_cast<float>(ihdr.height));
        spng_ctx_free(ctx);
    }
    std::fclose(f);
    return size;
}

} // namespace

struct Content::Catalogue {
    template <class T> struct Entry {
        T value;
        std::size_t file = 0; // the catalogue file it came from, as its place in `files`
    };
    std::vector<std::string> files;
    std::unordered_map<std::string, Entry<Size>> pictures;
    std::unordered_map<std::string, Entry<double>> sounds;
    std::unordered_map<std::string, Entry<SkeletonInfo>> skeletons;
    std::unordered_map<std::string, Entry<PlistValue>> particles;

    template <class T>
    void put(std::unordered_map<std::string, Entry<T>>& table, const char* what, const std::string& name,
             T value, const std::string& file) {
        // One search for both outcomes. Only merge() puts, after naming its file last in `files`.
        auto [it, fresh] = table.try_emplace(name);
        if (!fresh && !(it->second.value == value))
            log("content: %s: %s \"%s\" replaces the entry from %s", file.c_str(), what, name.c_str(),
                files[it->second.file].c_str());
        it->second = {std::move(value), files.size() - 1};
    }

    // J: a FlatDocument::Value (a template so that the merge reads as the JSON it walks).
    template <class J> void merge(const J& doc, const std::string& file);
    template <class J> void pictureSection(const J& section, const std::string& file);
    template <class J> void soundSection(const J& section, const std::string& file);
    template <class J> void skeletonSection(const J& section, const std::string& file);
    template <class J> void particleSection(const J& section, const std::string& file);
};

template <class J> void Content::Catalogue::merge(const J& doc, const std::string& file) {
    if (!doc.is_object()) {
        log("content: %s is not a JSON object; skipped", file.c_str());
        return;
    }
    files.push_back(file);
    for (const auto& [key, section] : doc.items()) {
        if (!key.empty() && key.front() == '_') continue; // comments
        if (!section.is_object()) {
            log("content: %s: section \"%s\" is not an object; skipped", file.c_str(), key.c_str());
            continue;
        }
        if (key == "pictures")
            pictureSection(section, file);
        else if (key == "sounds")
            soundSection(section, file);
        else if (key == "skeletons")
            skeletonSection(section, file);
        else if (key == "particles")
            particleSection(section, file);
        else
            log("content: %s: unknown section \"%s\"; skipped", file.c_str(), key.c_str());
    }
}

template <class J> void Content::Catalogue::pictureSection(const J& section, const std::string& file) {
    for (const auto& [name, v] : section.items()) {
        if (!v.is_array() || v.size() != 2 || !isPlausibleSide(v[0]) || !isPlausibleSide(v[1])) {
            log("content: %s: picture \"%s\" needs [width, height], two numbers from 0 to %g; skipped",
                file.c_str(), name.c_str(), kMaxPictureSide);
            continue;
        }
        put(pictures, "picture", name, Size(v[0].template get<float>(), v[1].template get<float>()), file);
    }
}

template <class J> void Content::Catalogue::soundSection(const J& section, const std::string& file) {
    for (const auto& [name, v] : section.items()) {
        if (!isPlausibleLength(v) || v.template get<double>() < 0) {
            log("content: %s: sound \"%s\" needs its length in seconds, a number from 0 to %g; skipped",
                file.c_str(), name.c_str(), kMaxSeconds);
            continue;
        }
        put(sounds, "sound", name, v.template get<double>(), file);
    }
}

template <class J> void Content::Catalogue::skeletonSection(const J& section, const std::string& file) {
    auto names = [&](const J& list, const std::string& skeleton, const char* what) {
        std::vector<std::string> out;
        if (!list.is_array()) {
            log("content: %s: skeleton \"%s\": \"%s\" must be a list of names; ignored", file.c_str(),
                skeleton.c_str(), what);
            return out;
        }
        for (const auto& n : list) {
            if (n.is_string())
                out.push_back(n.template get<std::string>());
            else
                log("content: %s: skeleton \"%s\": a %s entry is not a name; ignored", file.c_str(),
                    skeleton.c_str(), what);
        }
        return out;
    };
    for (const auto& [name, v] : section.items()) {
        if (!v.is_object()) {
            log("content: %s: skeleton \"%s\" must be an object; skipped", file.c_str(), name.c_str());
            continue;
        }
        SkeletonInfo info;
        for (const auto& [key, field] : v.items()) {
            if (!key.empty() && key.front() == '_') continue;
            if (key == "animations") {
                if (!field.is_object()) {
                    log("content: %s: skeleton \"%s\": \"animations\" must map names to seconds; ignored",
                        file.c_str(), name.c_str());
                    continue;
                }
                for (const auto& [anim, seconds] : field.items()) {
                    if (!isPlausibleLength(seconds)) {
                        log("content: %s: skeleton \"%s\": animation \"%s\" needs a length in seconds, "
                            "at most %g; skipped",
                            file.c_str(), name.c_str(), anim.c_str(), kMaxSeconds);
                        continue;
                    }
                    float d = seconds.template get<float>();
                    if (!(d > 0.f)) {
                        // A zero-length animation makes every "wait for the end" loop spin; never allowed.
                        log("content: %s: skeleton \"%s\": animation \"%s\" has length %g; using 1 s",
                            file.c_str(), name.c_str(), anim.c_str(), static_cast<double>(d));
                        d = 1.f;
                    }
                    info.animations.push_back({anim, d});
                }
            } else if (key == "slots") {
                info.slots = names(field, name, "slots");
            } else if (key == "bones") {
                info.bones = names(field, name, "bones");
            } else if (key == "box") {
                if (!field.is_array() || field.size() != 4 ||
                    !std::all_of(field.begin(), field.end(), isPlausibleCoordinate<J>) ||
                    field[2].template get<double>() < 0 || field[3].template get<double>() < 0) {
                    log("content: %s: skeleton \"%s\": \"box\" needs [x, y, width, height]; ignored",
                        file.c_str(), name.c_str());
                    continue;
                }
                info.box = Rect(field[0].template get<float>(), field[1].template get<float>(),
                                field[2].template get<float>(), field[3].template get<float>());
            } else {
                log("content: %s: skeleton \"%s\": unknown field \"%s\"; ignored", file.c_str(), name.c_str(),
                    key.c_str());
            }
        }
        put(skeletons, "skeleton", name, std::move(info), file);
    }
}

template <class J> void Content::Catalogue::particleSection(const J& section, const std::string& file) {
    for (const auto& [name, v] : section.items()) {
        if (!v.is_object()) {
            log("content: %s: particle file \"%s\" must be an object of settings; skipped", file.c_str(),
                name.c_str());
            continue;
        }
        PlistValue settings = PlistValue::dict();
        for (const auto& [key, field] : v.items()) {
            if (field.is_boolean())
                settings.set(key, PlistValue::boolean(field.template get<bool>()));
            else if (field.is_number_integer() &&
                     !(field.is_number_unsigned() &&
                       field.template get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)))
                settings.set(key, PlistValue::integer(field.template get<std::int64_t>()));
            else if (isSaneNumber(field))
                settings.set(key, PlistValue::real(field.template get<double>()));
            else if (field.is_string())
                settings.set(key, PlistValue::string(field.template get<std::string>()));
            else
                log("content: %s: particle file \"%s\": \"%s\" is not a number, text or true/false; ignored",
                    file.c_str(), name.c_str(), key.c_str());
        }
        put(particles, "particle file", name, std::move(settings), file);
    }
}

// --- Content ---

namespace {

// The name under the root, as `fs::path(root) / name` spells it (absolute names as given), but
// built as one string: a lookup is made for every sprite and particle system, and splitting the
// path into components each time costs more than the lookup itself.
std::string resolve(const std::string& root, const std::string& name) {
    if (name.empty()) return {};
    if (name.front() == '/' || root.empty()) return name;
    std::string p;
    p.reserve(root.size() + 1 + name.size());
    p += root;
    if (p.back() != '/') p += '/';
    p += name;
    return p;
}

enum class Found { Nothing, Regular, Other };

// What lies under a path: one lstat answers for everything but a link, and only a link costs the
// stat that follows it. When the lstat fails a stat would too (it walks the same folders), so a
// name that is not there costs one call.
// `folder` is an open folder the path is taken in, or AT_FDCWD for a path as given.
Found lookup(int folder, const char* p) {
    if (!*p) return Found::Nothing;
    struct stat st {};
    if (::fstatat(folder, p, &st, AT_SYMLINK_NOFOLLOW) != 0) return Found::Nothing;
    if (S_ISREG(st.st_mode)) return Found::Regular;
    if (S_ISLNK(st.st_mode) && ::fstatat(folder, p, &st, 0) == 0 && S_ISREG(st.st_mode))
        return Found::Regular;
    return Found::Other; // a folder, a pipe, a link that leads nowhere or to something else
}

// The caller has made sure the path is a regular file (never a pipe, whose first read would block).
std::optional<std::string> slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    // In blocks: a character at a time costs more than the parse that follows.
    std::string data;
    char block[16384];
    while (in.read(block, sizeof block), in.gcount() > 0)
        data.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return data;
}

} // namespace

Content::~Content() {
    if (rootFolder_ >= 0) ::close(rootFolder_);
}

bool Content::isCatalogueName(std::string_view file) {
    return file.size() >= 14 && file.starts_with("catalogue") && file.ends_with(".json");
}

void Content::setRoot(std::string root) {
    root_ = std::move(root);
    if (rootFolder_ >= 0) ::close(rootFolder_);
    rootFolder_ = -1;
    // Only an absolute root: a relative one is taken from wherever the process stands at each lookup.
    if (!root_.empty() && root_.front() == '/')
        rootFolder_ = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    forgetMissing();
    warned_.clear();
    auto cat = std::make_shared<Catalogue>();
    catalogue_ = cat;
    static std::uint64_t loads = 0; // across every Content, so two never share a number
    catalogueVersion_ = ++loads;
    fs::path dir = root_.empty() ? fs::path(".") : fs::path(root_);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        log("content: the content root \"%s\" is not a folder; no catalogue", root_.c_str());
        return;
    }
    // "catalogue.json" first, then "catalogue-fan.json" and the others: sorted by the name
    // without ".json", so the shared file comes before every game folder's own.
    std::vector<std::pair<std::string, fs::path>> found;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (!isCatalogueName(file)) continue;
        std::error_code typeEc; // the listing's own file type: a stat only for a link
        if (!it->is_regular_file(typeEc)) {
            // A folder, a pipe or a link that leads nowhere in a catalogue's place is named, as a
            // broken catalogue is: its entries would otherwise go missing without a word.
            log("content: %s is not a regular file; skipped", file.c_str());
            continue;
        }
        found.emplace_back(file.substr(0, file.size() - 5), it->path());
    }
    std::sort(found.begin(), found.end());
    for (const auto& [stem, path] : found) {
        std::string file = path.filename().string();
        std::optional<std::string> text = slurp(path.string());
        if (!text) {
            log("content: %s cannot be read; skipped", file.c_str());
            continue;
        }
        std::string error;
        const std::unique_ptr<FlatDocument> doc = FlatDocument::read(*text, error);
        if (!doc) {
            log("content: %s is broken (%s); skipped", file.c_str(), error.c_str());
            continue;
        }
        // A section or entry given twice (a hand edit adding a second "pictures") keeps the entries
        // of both, and says so.
        for (std::string_view key : doc->repeatedKeys())
            log("content: %s: \"%s\" is given twice in one object; the entries of both are kept",
                file.c_str(), std::string(key).c_str());
        cat->merge(doc->root(), file);
    }
}

bool Content::regularFile(const std::string& name) const {
    // A relative name is looked up in the open root folder when there is one: the same file as
    // under the root's path, as long as the folder is not itself replaced while the game runs.
    const Found found = rootFolder_ >= 0 && !name.empty() && name.front() != '/'
                            ? lookup(rootFolder_, name.c_str())
                            : lookup(AT_FDCWD, resolve(root_, name).c_str());
    if (found == Found::Regular) return true;
    // Something else under the name (a folder, a pipe, a link that leads nowhere) is never opened:
    // a pipe would block the game at the first read. It counts as missing, and is named once.
    if (found == Found::Other && warned_.insert(name).second)
        log("content: \"%s\" is not a regular file; treated as missing", name.c_str());
    return false;
}

bool Content::fileExists(const std::string& name) const {
    return regularFile(name);
}

std::string Content::fullPath(const std::string& name) const {
    return regularFile(name) ? resolve(root_, name) : std::string();
}

std::optional<std::string> Content::readFile(const std::string& name) const {
    if (!regularFile(name)) return std::nullopt;
    return slurp(resolve(root_, name));
}

std::optional<std::vector<std::uint8_t>> Content::readBytes(const std::string& name) const {
    std::optional<std::string> data = readFile(name);
    if (!data) return std::nullopt;
    return std::vector<std::uint8_t>(data->begin(), data->end());
}

bool Content::writeFile(const std::string& name, std::string_view bytes) {
    const fs::path p = resolve(root_, name);
    if (p.empty()) {
        log("content: cannot write a file without a name");
        return false;
    }
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        log("content: cannot write \"%s\"", p.c_str());
        return false;
    }
    return true;
}

std::optional<Size> Content::pictureSize(const std::string& name) {
    if (regularFile(name)) {
        std::string why;
        if (std::optional<Size> s = pngSize(resolve(root_, name), why)) return s;
        if (warned_.insert(name).second)
            log("content: \"%s\" is not a readable PNG (%s); looking further", name.c_str(), why.c_str());
    }
    if (catalogue_) {
        auto it = catalogue_->pictures.find(name);
        if (it != catalogue_->pictures.end()) return it->second.value;
    }
    reportMissing(name);
    if (strict_) return std::nullopt;
    return Size(kDefaultPictureSide, kDefaultPictureSide);
}

bool Content::hasPicture(const std::string& name) const {
    return fileExists(name) || (catalogue_ && catalogue_->pictures.count(name) > 0);
}

double Content::soundLength(const std::string& name) {
    if (isBlankName(name)) return kDefaultSoundLength;
    // Sound files are never decoded, so an authored length wins even over a real file.
    if (catalogue_) {
        auto it = catalogue_->sounds.find(name);
        if (it != catalogue_->sounds.end()) return it->second.value;
    }
    if (!fileExists(name)) reportMissing(name);
    return kDefaultSoundLength;
}

bool Content::hasSound(const std::string& name) const {
    if (isBlankName(name)) return false;
    return (catalogue_ && catalogue_->sounds.count(name) > 0) || fileExists(name);
}

std::vector<AnimationInfo> Content::skeletonAnimations(const std::string& jsonFile) const {
    std::optional<SkeletonInfo> info = skeletonInfo(jsonFile);
    return info ? info->animations : std::vector<AnimationInfo>{};
}

std::optional<SkeletonInfo> Content::skeletonInfo(const std::string& jsonFile) const {
    if (!catalogue_) return std::nullopt;
    auto it = catalogue_->skeletons.find(jsonFile);
    if (it == catalogue_->skeletons.end()) return std::nullopt;
    return it->second.value;
}

bool Content::hasSkeleton(const std::string& jsonFile) const {
    return fileExists(jsonFile) || (catalogue_ && catalogue_->skeletons.count(jsonFile) > 0);
}

std::optional<PlistValue> Content::particleSettings(const std::string& plistFile) const {
    if (!catalogue_) return std::nullopt;
    auto it = catalogue_->particles.find(plistFile);
    if (it == catalogue_->particles.end()) return std::nullopt;
    return it->second.value;
}

void Content::reportMissing(const std::string& name) {
    if (!reportedSet_.insert(name).second) return;
    reported_.push_back(name);
    journal().post("missing", {{"file", name}});
}

void Content::forgetMissing() {
    reported_.clear();
    reportedSet_.clear();
}

std::vector<std::string> Content::catalogueFiles() const {
    return catalogue_ ? catalogue_->files : std::vector<std::string>{};
}

Content& content() {
    static Content instance;
    return instance;
}

} // namespace kiln
