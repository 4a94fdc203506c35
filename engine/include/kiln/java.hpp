// Calls into the app's Java side: static methods looked up by class, name and signature. With no
// Java VM attached (the headless game), every call is recorded and answers "not found", so the
// caller takes its fallback; tests may script answers. With a VM attached the call is a real JNI
// call. Every call, either way, is posted to the journal as a `java` event.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kiln::java {

using Arg = std::variant<std::string, int>;

struct Call {
    std::string className; // slashes, as JNI names classes: "org/example/Activity"
    std::string method;
    std::string signature;
    std::vector<Arg> args;
    bool found = false;
};

// The VM that calls go to. Passing nullptr detaches; calls are then recorded only.
void attachJvm(JavaVM* vm);
JavaVM* attachedJvm();
// The calling thread's environment, attaching the thread to the VM when needed (nullptr: no VM).
JNIEnv* env();

// Each returns whether the method was found (and called). A signature that does not fit the
// arguments or the result asked for is refused as not found, without calling anything. A Java
// exception thrown by the method is logged and cleared; the result is then the fallback.
bool callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                    const std::vector<Arg>& args = {});
// The method's result, or `fallback` when the method was not found.
bool callStaticBoolean(const std::string& className, const std::string& method, const std::string& signature,
                       const std::vector<Arg>& args = {}, bool fallback = false);
float callStaticFloat(const std::string& className, const std::string& method, const std::string& signature,
                      const std::vector<Arg>& args = {}, float fallback = 0.f);
std::string callStaticString(const std::string& className, const std::string& method,
                             const std::string& signature, const std::vector<Arg>& args = {},
                             const std::string& fallback = {});

// Without a VM: the answer a (class, method, signature) gives from now on. It then counts as found.
using Answer = std::variant<std::monostate, bool, float, std::string>; // monostate: a void method
void scriptAnswer(const std::string& className, const std::string& method, const std::string& signature,
                  Answer answer);
void clearScriptedAnswers();

// Every call made since the last clear, in order, with its arguments and whether it was found.
const std::vector<Call>& calls();
void clearCalls();

// --- JNI services for native entry points -------------------------------------------------------
// Raw lookup: on success `found` is true and the class reference is a local one the caller deletes.
struct StaticMethodInfo {
    JNIEnv* env = nullptr;
    jclass classId = nullptr;
    jmethodID methodId = nullptr;
};
bool getStaticMethodInfo(StaticMethodInfo& info, const char* className, const char* method,
                         const char* signature);

// Java strings are UTF-16; ours are UTF-8. Invalid UTF-8 becomes U+FFFD rather than reaching the VM.
jstring newString(JNIEnv* env, const std::string& utf8);
std::string toString(JNIEnv* env, jstring s); // "" for null
// Elements of Java arrays; null arrays (and null elements) give empty results.
std::vector<std::string> toStrings(JNIEnv* env, jobjectArray array);
std::vector<int> toInts(JNIEnv* env, jintArray array);

// UTF-8 <-> UTF-16 conversions used above, exposed for tests and for the entry points.
std::u16string utf16FromUtf8(const std::string& utf8);
std::string utf8FromUtf16(const std::u16string& utf16);

} // namespace kiln::java
