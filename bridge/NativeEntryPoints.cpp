// The native functions the Java class com.quorvane.lattice.jni.AndroidJNI declares. Each converts
// its Java arguments to plain values with the bridge layer's helpers (a null string reads as "",
// a null array or element as empty) and hands them to the plain C++ side, which queues the work
// for the main thread.
#include "bridge/NativeEntryPoints.hpp"

#include "bridge/AndroidJNI.hpp"

#include "kiln/java.hpp"

#include <jni.h>

namespace {

using kiln::java::toInts;
using kiln::java::toString;
using kiln::java::toStrings;

} // namespace

extern "C" {

// The JVM finds this function by its exported name alone, which spells package, class and method,
// so the odd capitals must match the Java declaration letter for letter. The jclass parameter is
// there because the Java method is static.
JNIEXPORT jboolean JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_isSoundFIleExist(JNIEnv* env, jclass,
                                                                                     jstring path) {
    // Answered on the calling thread, since Java waits for the result. The C++ bool is mapped
    // explicitly to the JNI constants.
    return AndroidJNI::isSoundFIleExist(toString(env, path)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_getMorePath(JNIEnv* env, jclass,
                                                                            jstring path) {
    // The jstring is a local reference that ends with this call, so a std::string copy is what
    // goes on to the queue.
    AndroidJNI::getMorePath(toString(env, path));
}

JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_isMoreAppShowFromService(JNIEnv*, jclass,
                                                                                         jboolean show) {
    // A jboolean is an 8-bit number, so the comparison turns each nonzero value into true instead
    // of relying on it being exactly 1.
    AndroidJNI::isMoreAppShowFromService(show != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_isshowFullAdAtLevelScreenFromService(
    JNIEnv*, jclass, jboolean show) {
    // Same conversion as above: zero is false, anything else is true.
    AndroidJNI::isshowFullAdAtLevelScreenFromService(show != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_FullAdClosedCallback(JNIEnv*, jclass,
                                                                                     jboolean closed) {
    AndroidJNI::FullAdClosedCallback(closed != JNI_FALSE);
}

// Returns before the pause has been carried out: the work waits for the next drain of the main
// thread's queue.
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_PauseView(JNIEnv*, jclass) {
    AndroidJNI::PauseView();
}

// Queued behind a PauseView that came earlier, so a quick pause and resume are performed in that
// order.
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_ResumeView(JNIEnv*, jclass) {
    AndroidJNI::ResumeView();
}

JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_getMoreAppImgPath(JNIEnv* env, jclass,
                                                                                  jobjectArray pictures,
                                                                                  jobjectArray links) {
    // Both arrays are copied here, while env and the references are still valid on this thread.
    // Their lengths are not compared, so the receiving side cannot count on one link for each
    // picture.
    AndroidJNI::getMoreAppImgPath(toStrings(env, pictures), toStrings(env, links));
}

JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_getMoreAppBtnImgPath(JNIEnv* env, jclass,
                                                                                     jobjectArray pictures,
                                                                                     jobjectArray links) {
    // Same copying as in getMoreAppImgPath, but handed to a separate call, so the two sets of
    // pictures stay apart.
    AndroidJNI::getMoreAppBtnImgPath(toStrings(env, pictures), toStrings(env, links));
}

JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_getMoreAppExtras(JNIEnv* env, jclass,
                                                                                 jintArray extras) {
    // The ints are copied out of the Java array, so later changes on the Java side do not reach
    // the queued work.
    AndroidJNI::getMoreAppExtras(toInts(env, extras));
}

JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_InternetFalseCallback(JNIEnv*, jclass) {
    AndroidJNI::InternetFalseCallback();
}

JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_InternetTrueCallback(JNIEnv*, jclass) {
    AndroidJNI::InternetTrueCallback();
}

JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_SignInSuccessfully(JNIEnv*, jclass) {
    AndroidJNI::SignInSuccessfully();
}

JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_SignOutSuccessfully(JNIEnv*, jclass) {
    AndroidJNI::SignOutSuccessfully();
}

JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_ScaleMyView(JNIEnv* env, jclass,
                                                                            jstring text) {
    AndroidJNI::ScaleMyView(toString(env, text));
}

} // extern "C"
