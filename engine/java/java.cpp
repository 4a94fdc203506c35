/*
 * Calls static Java methods by class, name and signature, and hands back a fallback when no usable
 * result comes of it. The callStatic functions go through call(), which posts to the journal,
 * compares the signature with the arguments, then runs the method in the attached VM or, with no
 * VM attached, looks up a scripted answer. Both routes fill the same Outcome, so the callers need
 * not know which one ran. The VM pointer, the call log and the scripted answers are globals shared
 * by these functions.
 */
#include "kiln/java.hpp"

#include "kiln/journal.hpp"
#include "kiln/log.hpp"

#include <map>
#include <tuple>

namespace kiln::java {
namespace {

enum class Returns { Void, Boolean, Float, String };

constexpr const char* kStringType = "Ljava/lang/String;";

JavaVM* vm = nullptr;
std::vector<Call> callLog;
// Keyed by class, method and signature together, so overloads of one method can have different
// answers. A void method is scripted with std::monostate.
std::map<std::tuple<std::string, std::string, std::string>, Answer> answers;

const char* describe(Returns r) {
    switch (r) {
    case Returns::Void:
        return "V";
    case Returns::Boolean:
        return "Z";
    case Returns::Float:
        return "F";
    case Returns::String:
        return kStringType;
    }
    return "?";
}

// The signature the arguments and the result asked for would need, e.g. "(Ljava/lang/String;I)V".
std::string expectedSignature(const std::vector<Arg>& args, Returns r) {
    std::string sig = "(";
    // Whatever is not an int counts as a string, and callJvm splits the arguments the same way, so
    // a new alternative in Arg needs both places changed.
    for (const Arg& a : args)
        sig += std::holds_alternative<int>(a) ? "I" : kStringType;
    sig += ")";
    sig += describe(r);
    return sig;
}

// JNI permits few calls while an exception is pending, so this has to run before the next ordinary
// call into the VM.
void clearPendingException(JNIEnv* e, const std::string& where) {
    if (!e->ExceptionCheck()) return;
    e->ExceptionClear();
    log("java: exception in %s", where.c_str());
}

// found means the method was resolved or an answer was scripted. callStaticVoid reports found
// alone, so it returns true even for a method that threw.
struct Outcome {
    bool found = false;
    bool hasValue = false; // false when the method threw, or a scripted answer is of another type
    bool boolean = false;
    float number = 0.f;
    std::string text;
};

Outcome callJvm(const std::string& cls, const std::string& method, const std::string& sig,
                const std::vector<Arg>& args, Returns r) {
    Outcome out;
    StaticMethodInfo info;
    if (!getStaticMethodInfo(info, cls.c_str(), method.c_str(), sig.c_str())) return out;
    out.found = true;
    JNIEnv* e = info.env;
    // jvalue is a union: an int goes in i and a string reference in l, in line with the "I" and
    // the String type of the signature.
    std::vector<jvalue> values(args.size());
    std::vector<jstring> made;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (const int* n = std::get_if<int>(&args[i])) {
            values[i].i = static_cast<jint>(*n);
        } else {
            jstring s = newString(e, std::get<std::string>(args[i]));
            // Nulls are kept too, so that a string that could not be made is noticed below.
            made.push_back(s);
            values[i].l = s;
        }
    }
    const jvalue* argv = values.empty() ? nullptr : values.data();
    std::string where = cls + "." + method;
    bool madeAll = true;
    for (jstring s : made)
        madeAll = madeAll && s != nullptr;
    // One missing string stops the call. found stays true and hasValue false, so the callers that
    // return a value use their fallback.
    if (!madeAll) {
        clearPendingException(e, where + " (making its arguments)");
    } else {
        switch (r) {
        case Returns::Void:
            e->CallStaticVoidMethodA(info.classId, info.methodId, argv);
            break;
        case Returns::Boolean:
            out.boolean = e->CallStaticBooleanMethodA(info.classId, info.methodId, argv) == JNI_TRUE;
            break;
        case Returns::Float:
            out.number = e->CallStaticFloatMethodA(info.classId, info.methodId, argv);
            break;
        case Returns::String: {
            jobject res = e->CallStaticObjectMethodA(info.classId, info.methodId, argv);
            // toString makes JNI calls, so it must not run with an exception pending.
            // DeleteLocalRef is one of the calls JNI still permits then.
            if (res && !e->ExceptionCheck()) out.text = toString(e, static_cast<jstring>(res));
            if (res) e->DeleteLocalRef(res);
            break;
        }
        }
        // Read before the exception is cleared, which would wipe the evidence. What a throwing
        // method returned means nothing.
        out.hasValue = !e->ExceptionCheck();
        clearPendingException(e, where);
    }
    for (jstring s : made)
        if (s) e->DeleteLocalRef(s);
    // The local reference came from getStaticMethodInfo. On a thread that stays long in native
    // code such references would pile up.
    e->DeleteLocalRef(info.classId);
    return out;
}

// Shared by every call: check, record, then answer from the VM or the script.
Outcome call(const std::string& cls, const std::string& method, const std::string& sig,
             const std::vector<Arg>& args, Returns r) {
    // Posted before the signature check, so refused and unanswered calls reach the journal too.
    journal().post("java", {{"class", cls}, {"method", method}, {"signature", sig}});
    Call record{cls, method, sig, args, false};
    Outcome out;
    std::string expected = expectedSignature(args, r);
    // The VM takes the jvalues as the signature describes them, so a mismatch could make it read
    // an int as a reference. A string and an int with a boolean result need
    // "(Ljava/lang/String;I)Z".
    if (sig != expected) {
        log("java: %s.%s%s does not fit a call of %s", cls.c_str(), method.c_str(), sig.c_str(),
            expected.c_str());
    } else if (vm) {
        out = callJvm(cls, method, sig, args, r);
    } else if (auto it = answers.find({cls, method, sig}); it != answers.end()) {
        // A float scripted for a boolean call gives found true and hasValue false, so
        // callStaticBoolean returns its fallback.
        out.found = true;
        if (auto* b = std::get_if<bool>(&it->second)) out.boolean = *b;
        if (auto* f = std::get_if<float>(&it->second)) out.number = *f;
        if (auto* s = std::get_if<std::string>(&it->second)) out.text = *s;
        out.hasValue = (r == Returns::Void && std::holds_alternative<std::monostate>(it->second)) ||
                       (r == Returns::Boolean && std::holds_alternative<bool>(it->second)) ||
                       (r == Returns::Float && std::holds_alternative<float>(it->second)) ||
                       (r == Returns::String && std::holds_alternative<std::string>(it->second));
    }
    record.found = out.found;
    callLog.push_back(std::move(record));
    return out;
}

} // namespace

void attachJvm(JavaVM* v) {
    vm = v;
}
JavaVM* attachedJvm() {
    return vm;
}

// A JNIEnv belongs to one thread, so it is asked for anew here and not stored. A thread the VM
// does not know yet is attached on the spot.
JNIEnv* env() {
    if (!vm) return nullptr;
    void* e = nullptr;
    jint rc = vm->GetEnv(&e, JNI_VERSION_1_6);
    if (rc == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(&e, nullptr) != JNI_OK) return nullptr;
    } else if (rc != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(e);
}

// On true the caller owns the local reference in info.classId and must delete it. On false info is
// empty and there is nothing to release.
bool getStaticMethodInfo(StaticMethodInfo& info, const char* className, const char* method,
                         const char* signature) {
    info = {};
    JNIEnv* e = env();
    if (!e || !className || !method || !signature) return false;
    jclass cls = e->FindClass(className);
    if (!cls) {
        // A failed lookup leaves a Java exception pending, which would upset the next JNI call.
        if (e->ExceptionCheck()) e->ExceptionClear();
        log("java: class %s not found", className);
        return false;
    }
    jmethodID id = e->GetStaticMethodID(cls, method, signature);
    if (!id) {
        if (e->ExceptionCheck()) e->ExceptionClear();
        e->DeleteLocalRef(cls);
        log("java: static method %s.%s%s not found", className, method, signature);
        return false;
    }
    info.env = e;
    info.classId = cls;
    info.methodId = id;
    return true;
}

bool callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                    const std::vector<Arg>& args) {
    return call(className, method, signature, args, Returns::Void).found;
}

bool callStaticBoolean(const std::string& className, const std::string& method, const std::string& signature,
                       const std::vector<Arg>& args, bool fallback) {
    Outcome o = call(className, method, signature, args, Returns::Boolean);
    return o.found && o.hasValue ? o.boolean : fallback;
}

float callStaticFloat(const std::string& className, const std::string& method, const std::string& signature,
                      const std::vector<Arg>& args, float fallback) {
    Outcome o = call(className, method, signature, args, Returns::Float);
    return o.found && o.hasValue ? o.number : fallback;
}

std::string callStaticString(const std::string& className, const std::string& method,
                             const std::string& signature, const std::vector<Arg>& args,
                             const std::string& fallback) {
    Outcome o = call(className, method, signature, args, Returns::String);
    return o.found && o.hasValue ? o.text : fallback;
}

void scriptAnswer(const std::string& className, const std::string& method, const std::string& signature,
                  Answer answer) {
    answers[{className, method, signature}] = std::move(answer);
}

void clearScriptedAnswers() {
    answers.clear();
}

// The reference is to the live log: later calls extend it and clearCalls empties it, so copy what
// has to last.
const std::vector<Call>& calls() {
    return callLog;
}
void clearCalls() {
    callLog.clear();
}

} // namespace kiln::java
