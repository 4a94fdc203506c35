/*
 * Converts text between UTF-8 and Java's UTF-16, and copies Java string and int arrays into
 * vectors. Going through UTF-16 avoids JNI's modified UTF-8, which writes U+0000 and characters
 * above U+FFFF differently from standard UTF-8. newString and toString join the two converters to
 * JNI, and toStrings builds on toString. Malformed text turns into U+FFFD instead of failing the
 * conversion.
 */
#include "kiln/java.hpp"

namespace kiln::java {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a valid code point; its caller has already replaced lone surrogates. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // U+1F600 leaves 0xF600 here. Its top bits, 0x3D, give D83D and its low ten bits, 0x200,
        // give DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

} // namespace

std::u16string utf16FromUtf8(const std::string& utf8) {
    std::u16string out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t n = utf8.size(), i = 0;
    while (i < n) {
        unsigned char b = s[i];
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // A length of 0 marks a stray continuation byte or an impossible lead byte. The second
        // test keeps the reads below inside the string: E2 82 at the very end gives two
        // replacements, one per byte.
        if (len == 0 || i + len > n) {
            appendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // c is complete only when ok is still true. C0 80 decodes to 0, below the minimum of 0x80
        // for two bytes, and is refused.
        if (ok && (c < kMin[len] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) ok = false;
        if (!ok) {
            appendUtf16(out, kReplacement);
            // Only one byte is skipped, so a good character after a broken lead survives: C3 41
            // gives U+FFFD and then "A".
            ++i;
            continue;
        }
        appendUtf16(out, c);
        i += len;
    }
    return out;
}

std::string utf8FromUtf16(const std::u16string& utf16) {
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // The reverse of appendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement; // a lone half of a pair
        }
        appendUtf8(out, c);
    }
    return out;
}

// Returns a local reference for the caller to delete, or null. When NewString fails its exception
// stays pending, and callJvm clears it.
jstring newString(JNIEnv* env, const std::string& utf8) {
    if (!env) return nullptr;
    std::u16string u = utf16FromUtf8(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

std::string toString(JNIEnv* env, jstring s) {
    if (!env || !s) return {};
    // The length counts UTF-16 units, so a character above U+FFFF counts as two.
    jsize n = env->GetStringLength(s);
    std::u16string u(static_cast<std::size_t>(n), u'\0');
    if (n > 0) env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return utf8FromUtf16(u);
}

std::vector<std::string> toStrings(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out;
    if (!env || !array) return out;
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) {
        env->ExceptionClear();
        return out;
    }
    jsize n = env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        jobject item = env->GetObjectArrayElement(array, i);
        // A failed read ends the copy but keeps the elements gathered so far.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            break;
        }
        // A null or non-string element reads as "" so indices still line up with the Java side.
        out.push_back(item && env->IsInstanceOf(item, stringClass) ? toString(env, static_cast<jstring>(item))
                                                                   : std::string());
        // Released inside the loop, because a long array could otherwise fill the local reference
        // table.
        if (item) env->DeleteLocalRef(item);
    }
    env->DeleteLocalRef(stringClass);
    return out;
}

std::vector<int> toInts(JNIEnv* env, jintArray array) {
    std::vector<int> out;
    if (!env || !array) return out;
    jsize n = env->GetArrayLength(array);
    std::vector<jint> raw(static_cast<std::size_t>(n));
    if (n > 0) env->GetIntArrayRegion(array, 0, n, raw.data());
    // A failed copy gives an empty vector, not one padded with zeros.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return out;
    }
    out.assign(raw.begin(), raw.end());
    return out;
}

} // namespace kiln::java
