/*
 * Turns script text into checked steps, and gathers one error for each bad line instead of
 * stopping at the first. Text goes from loadScript, which bounds what it reads, to parseScript,
 * which cuts it into lines; tokenize splits a line into words and parseStep makes a Step of them.
 * The kGrammar table ties each command word to its Op and usage text, and serves both parsing and
 * opName.
 */
#include "play/script.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

namespace play {
namespace {

// Look at error first: when it is set, words may hold only part of the line and source is empty.
// No words and no error means a blank or comment line.
struct Tokens {
    std::vector<std::string> words;
    std::string source; // the line without its comment, trimmed
    std::string error;
};

Tokens tokenize(std::string_view line) {
    Tokens t;
    std::size_t i = 0, end = line.size(), lastNonBlank = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < end) {
        while (i < end && blank(line[i]))
            ++i;
        // A # starts a comment only where a word would begin: "back # now" gives one word, while
        // "a#b" stays whole.
        if (i >= end || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            // There is no escape, so a quoted name cannot contain a quote; blanks and # inside it
            // are kept.
            std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                t.error = "unterminated quoted name";
                return t;
            }
            word.assign(line.substr(i + 1, close - i - 1));
            i = close + 1;
            // Without this check, "a"b would silently become two words.
            if (i < end && !blank(line[i])) {
                t.error = "a quoted name must be followed by a blank";
                return t;
            }
            if (word.empty()) {
                t.error = "empty quoted name";
                return t;
            }
        } else {
            std::size_t start = i;
            while (i < end && !blank(line[i]))
                ++i;
            word.assign(line.substr(start, i - start));
        }
        // The bytes are read as unsigned because, where char is signed, the bytes of a UTF-8 name
        // would be negative and pass for control characters.
        for (unsigned char c : word)
            if (c < 0x20 || c == 0x7f) {
                t.error = "control character in the line";
                return t;
            }
        t.words.push_back(std::move(word));
        // i now stands just past the word and any closing quote, which leaves trailing blanks and
        // the comment out of source. With two leading blanks, "tap 1 2 # x" has first 2 and
        // lastNonBlank 9, so source is "tap 1 2".
        lastNonBlank = i;
    }
    std::size_t first = 0;
    while (first < line.size() && blank(line[first]))
        ++first;
    if (lastNonBlank > first) t.source.assign(line.substr(first, lastNonBlank - first));
    return t;
}

std::optional<double> number(const std::string& word) {
    double v = 0;
    const char* b = word.data();
    const char* e = b + word.size();
    if (b != e && *b == '+') ++b; // from_chars does not take a leading plus
    auto [p, ec] = std::from_chars(b, e, v);
    // The whole word must be used up, so "1.5x" is refused. from_chars also accepts "inf" and
    // "nan", which the finite check turns away.
    if (ec != std::errc() || p != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

struct Grammar {
    std::string_view word;
    Op op;
    std::string_view usage;
};

// Words match exactly, case included. An Op without a row here cannot be parsed, and opName gives
// "?" for it.
constexpr Grammar kGrammar[] = {
    {"wait", Op::Wait, "wait SECONDS"},
    {"wait-scene", Op::WaitScene, "wait-scene NAME [BUDGET]"},
    {"tap", Op::Tap, "tap X Y"},
    {"tap-picture", Op::TapPicture, "tap-picture NAME"},
    {"press", Op::Press, "press X Y [FINGER]"},
    {"move", Op::Move, "move X Y [FINGER]"},
    {"jump", Op::Jump, "jump X Y [FINGER]"},
    {"release", Op::Release, "release [FINGER]"},
    {"cancel", Op::Cancel, "cancel [FINGER]"},
    {"drag", Op::Drag, "drag X1 Y1 X2 Y2 [SECONDS]"},
    {"back", Op::Back, "back"},
    {"background", Op::Background, "background"},
    {"foreground", Op::Foreground, "foreground"},
    {"level", Op::Level, "level N"},
    {"expect-scene", Op::ExpectScene, "expect-scene NAME"},
};

// Parses one command; returns the error message or "".
std::string parseStep(const std::vector<std::string>& w, Step& s) {
    // Needs at least one word; parseScript skips lines that have none before calling.
    const Grammar* g = nullptr;
    for (const auto& entry : kGrammar)
        if (entry.word == w[0]) g = &entry;
    if (!g) return "unknown command \"" + w[0] + "\"";
    s.op = g->op;
    const std::string usage = "expected \"" + std::string(g->usage) + "\"";
    // The command word is not counted, so argument k is w[k]. Each case checks this count before
    // it indexes w.
    const std::size_t args = w.size() - 1;

    auto point = [&](std::size_t at, kiln::Vec2& out) -> std::string {
        auto x = number(w[at]), y = number(w[at + 1]);
        if (!x || !y) return "coordinates must be numbers: " + usage;
        // The range is checked on the doubles, before they are narrowed to float; exactly 100000
        // still passes.
        if (std::fabs(*x) > kMaxCoordinate || std::fabs(*y) > kMaxCoordinate)
            return "coordinates out of range (at most " + std::to_string(static_cast<int>(kMaxCoordinate)) +
                   " either way)";
        out = {static_cast<float>(*x), static_cast<float>(*y)};
        return {};
    };
    auto finger = [&](std::size_t at) -> std::string {
        // Compared as text, so "01" and "1.0" are refused.
        if (w[at] == "1" || w[at] == "2") {
            s.finger = w[at][0] - '0';
            return {};
        }
        return "the finger must be 1 or 2: " + usage;
    };
    // Writes out only on success. zeroAllowed lets "wait 0" through, while a scene budget or drag
    // duration of 0 is an error.
    auto seconds = [&](std::size_t at, bool zeroAllowed, double& out) -> std::string {
        auto v = number(w[at]);
        if (!v) return "\"" + w[at] + "\" is not a number of seconds";
        if (*v < 0 || (!zeroAllowed && *v == 0))
            return "seconds must be " + std::string(zeroAllowed ? "0 or more" : "more than 0");
        if (*v > kMaxScriptWait)
            return "at most " + std::to_string(static_cast<int>(kMaxScriptWait)) + " seconds";
        out = *v;
        return {};
    };

    switch (s.op) {
    case Op::Wait:
        if (args != 1) return usage;
        return seconds(1, true, s.seconds);
    case Op::WaitScene:
        if (args != 1 && args != 2) return usage;
        s.name = w[1];
        // The default goes in first, and a given budget then overwrites it.
        s.seconds = kDefaultSceneBudget;
        return args == 2 ? seconds(2, false, s.seconds) : std::string();
    case Op::Tap:
        if (args != 2) return usage;
        return point(1, s.from);
    case Op::Press:
    case Op::Move:
    case Op::Jump:
        if (args != 2 && args != 3) return usage;
        if (auto e = point(1, s.from); !e.empty()) return e;
        return args == 3 ? finger(3) : std::string();
    case Op::Release:
    case Op::Cancel:
        if (args > 1) return usage;
        return args == 1 ? finger(1) : std::string();
    case Op::TapPicture:
    case Op::ExpectScene:
        if (args != 1) return usage;
        s.name = w[1];
        return {};
    case Op::Drag: {
        if (args != 4 && args != 5) return usage;
        if (auto e = point(1, s.from); !e.empty()) return e;
        if (auto e = point(3, s.to); !e.empty()) return e;
        s.seconds = kDefaultDragSeconds;
        return args == 5 ? seconds(5, false, s.seconds) : std::string();
    }
    case Op::Level: {
        if (args != 1) return usage;
        int n = 0;
        auto [p, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), n);
        // "2.5" fails because parsing stops at the dot, "7" because it is past kLevels, and a
        // number too big for int through ec.
        if (ec != std::errc() || p != w[1].data() + w[1].size() || n < 1 || n > kLevels)
            return "the level must be a whole number from 1 to " + std::to_string(kLevels);
        s.level = n;
        return {};
    }
    case Op::Back:
    case Op::Background:
    case Op::Foreground:
        if (args != 0) return usage;
        return {};
    }
    return usage;
}

} // namespace

Script parseScript(std::string_view text) {
    Script script;
    int lineNo = 0;
    std::size_t pos = 0;
    // The test is <= because a last line without a newline sets pos to size + 1, which ends the
    // loop. Text ending in a newline yields one more empty line, which adds no step.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counted before anything is skipped, so blank and comment lines keep the numbers in step
        // with an editor's.
        ++lineNo;
        // Drops the carriage return of a CRLF ending; tokenize would otherwise refuse it as a
        // control character.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        Tokens t = tokenize(line);
        if (!t.error.empty()) {
            script.errors.push_back({lineNo, t.error});
            continue;
        }
        if (t.words.empty()) continue;
        Step s;
        s.line = lineNo;
        s.source = t.source;
        std::string error = parseStep(t.words, s);
        // A step that failed halfway is dropped whole, and parsing goes on so that later errors
        // are reported too.
        if (!error.empty())
            script.errors.push_back({lineNo, error});
        else
            script.steps.push_back(std::move(s));
    }
    return script;
}

// A script is a few hundred lines; anything past this bound is not one, and reading it whole
// would only spend memory.
constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;

Script loadScript(const std::string& path) {
    Script s;
    auto refuse = [&](std::string why) {
        s.errors.push_back({0, "cannot read the script \"" + path + "\": " + std::move(why)});
        return s;
    };
    // Only a regular file is read: a folder reads as no lines, and a device or a pipe may never end.
    std::error_code ec;
    // The error_code overload does not throw; a status that cannot be read is not a regular file,
    // so it is refused below.
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (st.type() == std::filesystem::file_type::not_found) return refuse("no such file");
    if (!std::filesystem::is_regular_file(st)) return refuse("not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // If the size cannot be had, the read loop still keeps the bound.
    if (!ec && size > kMaxScriptBytes) return refuse("larger than 64 MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse("it cannot be opened");
    // Read up to one piece past the bound, in case the file grew after it was measured.
    std::string text;
    char piece[65536];
    // The last, short read fails but still delivers bytes, which gcount shows: a file of 70000
    // bytes comes as 65536 and then 4464.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) return refuse("larger than 64 MiB");
    }
    // Reaching the end of the file sets eof and fail but not bad, so only a real read error is
    // refused here.
    if (in.bad()) return refuse("a read error");
    return parseScript(text);
}

std::string opName(Op op) {
    for (const auto& g : kGrammar)
        if (g.op == op) return std::string(g.word);
    return "?";
}

std::string describe(const ScriptError& e) {
    if (e.line <= 0) return e.message;
    return "line " + std::to_string(e.line) + ": " + e.message;
}

} // namespace play
