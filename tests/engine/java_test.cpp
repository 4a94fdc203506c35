// The Java bridge, without a VM (calls recorded, answered "not found") and against a real JVM made
// through the invocation API, calling the small classes in tests/java. One JVM per process: every
// JVM test lives in this program.
#include "kiln/java.hpp"
#include "kiln/journal.hpp"
#include "kiln/reset.hpp"

#include "play/recorder.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The JVM takes SIGSEGV on purpose (safepoints, implicit null checks), and it never frees what it
// allocates at start-up; ASan and LeakSanitizer must let both be.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:detect_leaks=0";
}
// One pattern per line, matched against the library names in a leak's stack. They matter when leak
// checking is switched back on through the environment, since the defaults above turn it off.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n";
}
#endif

using namespace kiln;

namespace {

const std::string kClasses = std::string(WRENLY_BINARY_DIR) + "/tests/java/classes";
// JNI names classes with slashes in place of dots.
constexpr const char* kEcho = "kiln/fixture/Echo";

// Attaching a null VM puts the bridge into its recording mode. Calls and scripted answers outlive
// a test, so both are cleared first; tests can then index the log from 0.
class JavaWithoutVm : public ::testing::Test {
  protected:
    void SetUp() override {
        java::attachJvm(nullptr);
        java::clearCalls();
        java::clearScriptedAnswers();
    }
    void TearDown() override { java::clearScriptedAnswers(); }
};

} // namespace

TEST_F(JavaWithoutVm, EveryKindOfCallIsRecordedAndAnswersItsFallback) {
    play::Recorder rec({"java"});
    // A void call has no fallback to return; its result tells whether the method was found.
    EXPECT_FALSE(java::callStaticVoid("org/lattice/cpp/AppActivity", "hideMore", "()V"));
    EXPECT_TRUE(
        java::callStaticBoolean("org/lattice/cpp/AppActivity", "CheckInstalledAppVersion", "()Z", {}, true));
    // The same call without a fallback argument answers false, which shows that the true above
    // came from the caller.
    EXPECT_FALSE(java::callStaticBoolean("org/lattice/cpp/AppActivity", "CheckInstalledAppVersion", "()Z"));
    EXPECT_EQ(java::callStaticFloat("org/lattice/cpp/MediaManager", "getTotalDuration",
                                    "(Ljava/lang/String;)F", {std::string("a.mp3")}, -1.f),
              -1.f);
    EXPECT_FALSE(java::callStaticVoid("org/lattice/cpp/AppActivity", "submitScore", "(Ljava/lang/String;I)V",
                                      {std::string("board"), 7}));
    EXPECT_EQ(java::callStaticString("a/B", "name", "()Ljava/lang/String;", {}, "none"), "none");

    std::vector<Event> events = rec.of("java");
    ASSERT_EQ(events.size(), 6u);
    // Index 4 is the fifth of the six calls above, submitScore, the one with arguments of two
    // types. The journal and the call log must hold it at the same place.
    const Event& e = events[4];
    EXPECT_EQ(e.text("class"), "org/lattice/cpp/AppActivity");
    EXPECT_EQ(e.text("method"), "submitScore");
    EXPECT_EQ(e.text("signature"), "(Ljava/lang/String;I)V");

    ASSERT_EQ(java::calls().size(), 6u);
    const java::Call& c = java::calls()[4];
    ASSERT_EQ(c.args.size(), 2u);
    EXPECT_EQ(std::get<std::string>(c.args[0]), "board");
    EXPECT_EQ(std::get<int>(c.args[1]), 7);
    EXPECT_FALSE(c.found);
}

// A boot is a new process: the log of calls starts empty, so a long run of boots stays flat.
TEST_F(JavaWithoutVm, ANewBootStartsWithNoCallsLogged) {
    for (int i = 0; i < 3; ++i)
        java::callStaticVoid("org/lattice/cpp/AppActivity", "hideMore", "()V");
    ASSERT_EQ(java::calls().size(), 3u);
    resetEngine();
    EXPECT_TRUE(java::calls().empty());
}

TEST_F(JavaWithoutVm, ScriptedAnswersAreFoundOnlyForTheirOwnSignatureAndType) {
    // An answer is stored under class, method and signature together, and its C++ type has to
    // match the kind of call that asks for it.
    java::scriptAnswer("a/B", "check", "()Z", true);
    java::scriptAnswer("a/B", "length", "(Ljava/lang/String;)F", 3.5f);
    EXPECT_TRUE(java::callStaticBoolean("a/B", "check", "()Z"));
    EXPECT_EQ(java::callStaticFloat("a/B", "length", "(Ljava/lang/String;)F", {std::string("x")}), 3.5f);
    // Another signature is another method.
    EXPECT_FALSE(java::callStaticVoid("a/B", "check", "()V"));
    // An answer of the wrong type is no answer: the fallback holds.
    java::scriptAnswer("a/B", "odd", "()F", true);
    // The scripted value is a bool while the call wants a float, so 9 comes back from the caller
    // and nothing is converted.
    EXPECT_EQ(java::callStaticFloat("a/B", "odd", "()F", {}, 9.f), 9.f);
}

TEST_F(JavaWithoutVm, SignatureThatDoesNotFitTheCallIsRefused) {
    java::scriptAnswer("a/B", "check", "()Z", true);
    struct Case {
        const char* signature;
        std::vector<java::Arg> args;
    };
    // A boolean call each time: wrong result type, missing argument, extra argument, wrong order.
    const Case cases[] = {
        {"()V", {}},
        {"(Ljava/lang/String;)Z", {}},
        {"()Z", {std::string("x")}},
        {"(ILjava/lang/String;)Z", {std::string("x"), 1}},
    };
    for (const Case& c : cases) {
        // The answer is scripted under the very signature that does not fit. A bridge that merely
        // looked up the signature would return true, so false shows that result type and arguments
        // were compared with it first.
        java::scriptAnswer("a/B", "check", c.signature, true);
        EXPECT_FALSE(java::callStaticBoolean("a/B", "check", c.signature, c.args)) << c.signature;
    }
}

TEST(JavaStrings, Utf8AndUtf16RoundTripAndBadBytesBecomeReplacements) {
    // The literal is split before the e because a hex escape takes in all hex digits that follow,
    // and e is one.
    const std::string text = "gr\xC3\xBC\xC3\x9F"
                             "e \xF0\x9F\x94\xA7"; // "grüße 🔧"
    std::u16string u = java::utf16FromUtf8(text);
    EXPECT_EQ(u.size(), 8u); // the wrench is a surrogate pair
    EXPECT_EQ(java::utf8FromUtf16(u), text);

    struct Case {
        std::string in;
        std::u16string out;
    };
    // A malformed sequence is replaced byte by byte: the overlong form of two bytes gives two
    // replacements, the encoded surrogate of three bytes gives three. The last case passes its
    // length, as a plain literal would end at the zero inside it.
    const Case cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},                           // not a lead byte
        {"\xC3", u"\uFFFD"},                     // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong "/"
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(java::utf16FromUtf8(c.in), c.out);
    // Half a surrogate pair has no UTF-8 form, so it comes out as the three bytes of U+FFFD.
    EXPECT_EQ(java::utf8FromUtf16(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD"); // a lone half
}

// ---- Against a real JVM ------------------------------------------------------------------------

namespace {

// Starts the JVM on first use and keeps it for the rest of the process, since JNI does not support
// a second one after the first. A failed start is remembered too: later calls get the same null.
JavaVM* theVm() {
    static JavaVM* vm = [] {
        JavaVM* made = nullptr;
        if (!std::filesystem::exists(kClasses + "/kiln/fixture/Echo.class")) return made;
        // The option below points into this string, so it has to live until JNI_CreateJavaVM
        // returns.
        std::string classPath = "-Djava.class.path=" + kClasses;
        // -Xrs cuts down the JVM's use of signals, which it shares with the test program, and
        // -Xcheck:jni makes it check the arguments of JNI calls. The serial collector and the 64
        // MB heap keep it small.
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr}, {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},     {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        // With JNI_FALSE an option the JVM does not know makes the start fail instead of being
        // passed over.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK) made = nullptr;
        return made;
    }();
    return vm;
}

class JavaWithVm : public ::testing::Test {
  protected:
    // A failed ASSERT here ends the setup and gtest skips the test body, but TearDown still runs.
    // That is why TearDown checks both pointers before using them.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kClasses + "/kiln/fixture/Echo.class"))
            << "the Java test classes are not built in " << kClasses
            << " (tests/java must be part of the build)";
        ASSERT_NE(theVm(), nullptr) << "JNI_CreateJavaVM failed";
        java::attachJvm(theVm());
        env_ = java::env();
        ASSERT_NE(env_, nullptr);
        echo_ = env_->FindClass(kEcho);
        ASSERT_NE(echo_, nullptr);
        // The counter is a static field of the Java class and the JVM lives on between tests, so
        // it is set back to 0 each time.
        setStatic("calls", 0);
    }
    void TearDown() override {
        // The test runs in native code with no Java caller to return to, so local references are
        // not freed by themselves and have to be deleted.
        if (env_ && echo_) env_->DeleteLocalRef(echo_);
        java::attachJvm(nullptr);
    }

    void setStatic(const char* field, int value) {
        env_->SetStaticIntField(echo_, env_->GetStaticFieldID(echo_, field, "I"), value);
    }
    int calls() { return env_->GetStaticIntField(echo_, env_->GetStaticFieldID(echo_, "calls", "I")); }
    // Reads the text the Java class keeps about its latest call, such as "score:board:-4", which
    // proves that the arguments arrived and in which order.
    std::string last() {
        auto s = static_cast<jstring>(
            env_->GetStaticObjectField(echo_, env_->GetStaticFieldID(echo_, "last", "Ljava/lang/String;")));
        std::string out = java::toString(env_, s);
        env_->DeleteLocalRef(s);
        return out;
    }

    JNIEnv* env_ = nullptr;
    jclass echo_ = nullptr;
};

} // namespace

TEST_F(JavaWithVm, CallsWithTheRightSignatureReachJavaWithTheirArguments) {
    play::Recorder rec({"java"});
    EXPECT_TRUE(java::callStaticVoid(kEcho, "ping", "()V"));
    EXPECT_EQ(last(), "ping");
    EXPECT_TRUE(java::callStaticBoolean(kEcho, "yes", "()Z"));
    EXPECT_EQ(java::callStaticFloat(kEcho, "ratio", "(Ljava/lang/String;)F", {std::string("x.mp3")}), 2.5f);
    EXPECT_EQ(last(), "ratio:x.mp3");
    EXPECT_TRUE(java::callStaticVoid(kEcho, "score", "(Ljava/lang/String;I)V", {std::string("board"), -4}));
    EXPECT_EQ(last(), "score:board:-4");
    // Text crosses as UTF-16 both ways.
    EXPECT_EQ(java::callStaticString(kEcho, "shout", "(Ljava/lang/String;)Ljava/lang/String;",
                                     {std::string("gr\xC3\xBC\xC3\x9F"
                                                  "e")}),
              "GR\xC3\x9C"
              "SSE");
    // Ping, yes, ratio, score and shout make five calls, counted on the Java side.
    EXPECT_EQ(calls(), 5);
    EXPECT_EQ(rec.count("java"), 5u); // recorded with a VM too
    EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(JavaWithVm, WrongSignatureOrUnknownNamesAreNotFoundAndReachNothing) {
    // The method exists, but a signature without its parameter names another method to JNI, so the
    // lookup fails.
    EXPECT_FALSE(java::callStaticVoid(kEcho, "take", "()V")); // takes a String
    EXPECT_FALSE(java::callStaticVoid(kEcho, "ping", "(Ljava/lang/String;)V", {std::string("x")}));
    EXPECT_FALSE(java::callStaticBoolean(kEcho, "missing", "()Z", {}, false));
    EXPECT_TRUE(java::callStaticBoolean("kiln/fixture/Nowhere", "yes", "()Z", {}, true)); // fallback
    // The counter is still 0: no Java method ran, not even one with the right name and the wrong
    // signature.
    EXPECT_EQ(calls(), 0);
    EXPECT_FALSE(env_->ExceptionCheck()); // the lookups' NoSuch... errors were cleared
    ASSERT_FALSE(java::calls().empty());
    // Looks at the last entry instead of a fixed index, because this fixture does not clear the
    // call log.
    EXPECT_FALSE(java::calls().back().found);
}

TEST_F(JavaWithVm, JavaExceptionIsClearedAndTheFallbackReturned) {
    play::Recorder logs({"log"});
    EXPECT_TRUE(java::callStaticBoolean(kEcho, "boom", "()Z", {}, true));
    EXPECT_FALSE(env_->ExceptionCheck());
    // The Java method noted its name before it threw, so the fallback above comes from the
    // exception and not from a failed lookup.
    EXPECT_EQ(last(), "boom");
    EXPECT_EQ(logs.count("log"), 1u);
    // A pending exception would make further JNI calls invalid, so a second call that works shows
    // that it was cleared. Both calls reached Java, hence the count of 2.
    EXPECT_TRUE(java::callStaticVoid(kEcho, "ping", "()V")); // the bridge still works
    EXPECT_EQ(calls(), 2);
}

TEST_F(JavaWithVm, JavaArraysAndStringsReadBack) {
    jclass stringClass = env_->FindClass("java/lang/String");
    jobjectArray arr = env_->NewObjectArray(3, stringClass, nullptr);
    jstring a = java::newString(env_, "one");
    env_->SetObjectArrayElement(arr, 0, a);
    env_->SetObjectArrayElement(arr, 2, a); // index 1 stays null
    // The null element becomes an empty string and keeps its place, so the indexes still match the
    // Java array.
    EXPECT_EQ(java::toStrings(env_, arr), (std::vector<std::string>{"one", "", "one"}));
    EXPECT_TRUE(java::toStrings(env_, nullptr).empty());

    jintArray ints = env_->NewIntArray(3);
    const jint values[] = {4, -1, 2147483647};
    env_->SetIntArrayRegion(ints, 0, 3, values);
    // The values cover a negative number and the largest 32-bit int, which must come back
    // unchanged.
    EXPECT_EQ(java::toInts(env_, ints), (std::vector<int>{4, -1, 2147483647}));
    EXPECT_TRUE(java::toInts(env_, nullptr).empty());
    EXPECT_EQ(java::toString(env_, nullptr), "");
    for (jobject o : {static_cast<jobject>(stringClass), static_cast<jobject>(arr), static_cast<jobject>(a),
                      static_cast<jobject>(ints)})
        env_->DeleteLocalRef(o);
}
