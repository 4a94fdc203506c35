#include "kiln/content.hpp"

#include "kiln/journal.hpp"
#include "kiln/log.hpp"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <spng.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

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
using Json = nlohmann::ordered_json;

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

// A catalogue's text read without the JSON library, for the plain text catalogues are: strings of
// printable ASCII without escapes, numbers, comments, no key twice in one object, little nesting.
// Anything else, and every fault, gives up, and the library reads the text instead (with its own
// messages). What it reads, it reads as the library does: the same values of the same types,
// numbers converted by the same calls, so that the merge that follows sees no difference.
class FlatDocument {
    enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
    struct Node {
        Kind kind = Kind::Null;
        bool flag = false;
        std::int64_t integer = 0;
        std::uint64_t whole = 0;
        double real = 0;
        std::string_view text;
        std::uint32_t first = 0, count = 0; // children, in kids_
    };
    struct Kid {
        std::string_view key; // objects only
        std::uint32_t node;
    };

  public:
    // A view of one value, answering as the library's values do for what the merge asks.
    class Value {
      public:
        Value(const FlatDocument* doc, std::uint32_t index) : doc_(doc), index_(index) {}
        bool is_object() const { return node().kind == Kind::Object; }
        bool is_array() const { return node().kind == Kind::Array; }
        bool is_string() const { return node().kind == Kind::String; }
        bool is_boolean() const { return node().kind == Kind::Bool; }
        bool is_number_unsigned() const { return node().kind == Kind::Unsigned; }
        bool is_number_integer() const { return is_number_unsigned() || node().kind == Kind::Integer; }
        bool is_number() const { return is_number_integer() || node().kind == Kind::Float; }
        std::size_t size() const {
            const Kind k = node().kind;
            return k == Kind::Array || k == Kind::Object ? node().count : k == Kind::Null ? 0 : 1;
        }
        Value operator[](std::size_t i) const { return {doc_, kid(i).node}; }
        template <class T> T get() const {
            const Node& n = node();
            if constexpr (std::is_same_v<T, std::string>) {
                return std::string(n.text);
            } else {
                switch (n.kind) {
                case Kind::Unsigned:
                    return static_cast<T>(n.whole);
                case Kind::Integer:
                    return static_cast<T>(n.integer);
                case Kind::Float:
                    return static_cast<T>(n.real);
                default:
                    return static_cast<T>(n.flag);
                }
            }
        }
        class Iterator {
          public:
            using iterator_category = std::input_iterator_tag;
            using value_type = Value;
            using difference_type = std::ptrdiff_t;
            using pointer = const Value*;
            using reference = Value;
            Iterator(const FlatDocument* doc, std::uint32_t of, std::size_t i) : doc_(doc), of_(of), i_(i) {}
            Value operator*() const { return Value(doc_, of_)[i_]; }
            Iterator& operator++() {
                ++i_;
                return *this;
            }
            bool operator==(const Iterator& o) const { return i_ == o.i_; }

          private:
            const FlatDocument* doc_;
            std::uint32_t of_;
            std::size_t i_;
        };
        Iterator begin() const { return {doc_, index_, 0}; }
        Iterator end() const { return {doc_, index_, node().count}; }
        // An object's entries in the text's order, each key as a string (the merge keeps them).
        std::vector<std::pair<std::string, Value>> items() const {
            std::vector<std::pair<std::string, Value>> out;
            out.reserve(node().count);
            for (std::size_t i = 0; i < node().count; ++i)
                out.emplace_back(std::string(kid(i).key), Value(doc_, kid(i).node));
            return out;
        }

      private:
        const Node& node() const { return doc_->nodes_[index_]; }
        const Kid& kid(std::size_t i) const { return doc_->kids_[node().first + i]; }
        const FlatDocument* doc_;
        std::uint32_t index_;
    };

    // Null when the text is not of the plain kind (or not JSON at all).
    static std::unique_ptr<FlatDocument> read(std::string_view text) {
        auto doc = std::make_unique<FlatDocument>();
        doc->text_ = text;
        std::uint32_t root = 0;
        if (!doc->value(root, 0)) return nullptr;
        if (!doc->skipSpace() || doc->at_ != text.size()) return nullptr;
        doc->root_ = root;
        return doc;
    }
    Value root() const { return {this, root_}; }

  private:
    static constexpr int kMaxDepth = 32;

    // Blanks and comments, as the library skips them; false on a comment it would refuse.
    bool skipSpace() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++at_;
            } else if (c == '/') {
                if (at_ + 1 >= text_.size()) return false;
                if (text_[at_ + 1] == '/') {
                    at_ += 2;
                    while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') {
                        if (!plain(text_[at_])) return false;
                        ++at_;
                    }
                } else if (text_[at_ + 1] == '*') {
                    const std::size_t end = text_.find("*/", at_ + 2);
                    if (end == std::string_view::npos) return false;
                    for (std::size_t i = at_ + 2; i < end; ++i)
                        if (!plain(text_[i])) return false;
                    at_ = end + 2;
                } else {
                    return false;
                }
            } else {
                break;
            }
        }
        return true;
    }
    // Printable ASCII or a blank: the library reads such bytes in strings and comments alike.
    static bool plain(char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 0x20 && u < 0x7f) || c == '\t' || c == '\n' || c == '\r';
    }
    bool next(char c) {
        if (!skipSpace() || at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    std::uint32_t add(Node n) {
        nodes_.push_back(n);
        return static_cast<std::uint32_t>(nodes_.size() - 1);
    }
    bool string(std::string_view& out) {
        if (at_ >= text_.size() || text_[at_] != '"') return false;
        const std::size_t start = ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            const auto u = static_cast<unsigned char>(text_[at_]);
            if (u < 0x20 || u >= 0x7f || u == '\\') return false;
            ++at_;
        }
        if (at_ >= text_.size()) return false;
        out = text_.substr(start, at_ - start);
        ++at_;
        return true;
    }
    bool literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    bool number(Node& n) {
        const std::size_t start = at_;
        const bool negative = text_[at_] == '-';
        if (negative) ++at_;
        if (at_ >= text_.size() || !digit(text_[at_])) return false;
        if (text_[at_] == '0')
            ++at_;
        else
            while (at_ < text_.size() && digit(text_[at_]))
                ++at_;
        bool whole = true;
        if (at_ < text_.size() && text_[at_] == '.') {
            whole = false;
            if (++at_ >= text_.size() || !digit(text_[at_])) return false;
            while (at_ < text_.size() && digit(text_[at_]))
                ++at_;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            whole = false;
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (at_ >= text_.size() || !digit(text_[at_])) return false;
            while (at_ < text_.size() && digit(text_[at_]))
                ++at_;
        }
        const std::string_view token = text_.substr(start, at_ - start);
        if (whole) {
            // The library keeps a whole number that fits as a whole number; one past 64 bits it
            // turns into a double, which is left to it.
            if (negative) {
                n.kind = Kind::Integer;
                return std::from_chars(token.data(), token.data() + token.size(), n.integer).ec ==
                       std::errc();
            }
            n.kind = Kind::Unsigned;
            return std::from_chars(token.data(), token.data() + token.size(), n.whole).ec == std::errc();
        }
        char buffer[64]; // the library's own conversion, strtod, on the same text
        if (token.size() >= sizeof buffer) return false;
        token.copy(buffer, token.size());
        buffer[token.size()] = '\0';
        n.kind = Kind::Float;
        n.real = std::strtod(buffer, nullptr);
        return std::isfinite(n.real); // the library refuses a number past a double's range
    }
    bool value(std::uint32_t& out, int depth) {
        if (!skipSpace() || at_ >= text_.size() || depth > kMaxDepth) return false;
        Node n;
        const char c = text_[at_];
        if (c == '{' || c == '[') {
            ++at_;
            const bool object = c == '{';
            const char close = object ? '}' : ']';
            // This container's children gather on top of the shared stack (a child container takes
            // its own off again before they are added), then move into kids_ side by side.
            const std::size_t base = pending_.size();
            if (!skipSpace()) return false;
            if (at_ < text_.size() && text_[at_] == close) {
                ++at_;
            } else {
                do {
                    Kid kid{{}, 0};
                    if (object && !(skipSpace() && string(kid.key) && next(':'))) return false;
                    if (!value(kid.node, depth + 1)) return false;
                    pending_.push_back(kid);
                } while (next(','));
                if (!next(close)) return false;
            }
            const auto kids = pending_.begin() + static_cast<std::ptrdiff_t>(base);
            // A key given twice is settled by the library's own rule; it is left to it.
            if (object && repeatsAKey(kids, pending_.end())) return false;
            n.kind = object ? Kind::Object : Kind::Array;
            n.first = static_cast<std::uint32_t>(kids_.size());
            n.count = static_cast<std::uint32_t>(pending_.size() - base);
            kids_.insert(kids_.end(), kids, pending_.end());
            pending_.resize(base);
        } else if (c == '"') {
            n.kind = Kind::String;
            if (!string(n.text)) return false;
        } else if (c == 't' || c == 'f') {
            n.kind = Kind::Bool;
            n.flag = c == 't';
            if (!literal(n.flag ? "true" : "false")) return false;
        } else if (c == 'n') {
            if (!literal("null")) return false;
        } else if (c == '-' || digit(c)) {
            if (!number(n)) return false;
        } else {
            return false;
        }
        out = add(n);
        return true;
    }

    bool repeatsAKey(std::vector<Kid>::const_iterator from, std::vector<Kid>::const_iterator to) {
        if (to - from <= 8) { // a few keys: each against the ones before it
            for (auto k = from; k != to; ++k)
                for (auto before = from; before != k; ++before)
                    if (before->key == k->key) return true;
            return false;
        }
        keys_.clear();
        for (auto k = from; k != to; ++k)
            keys_.push_back(k->key);
        std::sort(keys_.begin(), keys_.end());
        return std::adjacent_find(keys_.begin(), keys_.end()) != keys_.end();
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<Node> nodes_;
    std::vector<Kid> kids_;
    std::vector<Kid> pending_;
    std::vector<std::string_view> keys_;
    std::uint32_t root_ = 0;
};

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

    // J: the library's document, or a FlatDocument::Value; both answer alike.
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
        if (file.size() < 14 || file.rfind("catalogue", 0) != 0 || file.substr(file.size() - 5) != ".json")
            continue;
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
        if (std::unique_ptr<FlatDocument> flat = FlatDocument::read(*text)) {
            cat->merge(flat->root(), file);
            continue;
        }
        Json doc;
        try {
            doc = Json::parse(*text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
        } catch (const Json::exception& e) {
            log("content: %s is broken (%s); skipped", file.c_str(), e.what());
            continue;
        }
        cat->merge(doc, file);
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
