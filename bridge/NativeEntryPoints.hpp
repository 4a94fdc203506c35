// The exported native functions behind the Java class com.quorvane.lattice.jni.AndroidJNI, with the
// exact names and JNI signatures the Java side binds to.
#pragma once

#include <jni.h>

extern "C" {
// Renaming or moving the Java class or method means renaming the function here and in the .cpp,
// because the name is the whole link between them.
JNIEXPORT jboolean JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_isSoundFIleExist(JNIEnv*, jclass,
                                                                                     jstring);
// JNI reads each underscore in these names as a separator. An underscore inside a Java name would
// have to be written as _1.
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_getMorePath(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_isMoreAppShowFromService(JNIEnv*, jclass,
                                                                                         jboolean);
// The exported name carries no parameter types, so a changed Java parameter list is not noticed
// when linking. Change both declarations together.
JNIEXPORT void JNICALL
Java_com_quorvane_lattice_jni_AndroidJNI_isshowFullAdAtLevelScreenFromService(JNIEnv*, jclass, jboolean);
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_FullAdClosedCallback(JNIEnv*, jclass,
                                                                                     jboolean);
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_PauseView(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_ResumeView(JNIEnv*, jclass);
// jobjectArray does not tell the element type. The definition reads the elements as strings, so
// Java has to pass String arrays.
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_getMoreAppImgPath(JNIEnv*, jclass,
                                                                                  jobjectArray, jobjectArray);
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_getMoreAppBtnImgPath(JNIEnv*, jclass,
                                                                                     jobjectArray,
                                                                                     jobjectArray);
// jintArray stands for a Java int[]. An Integer[] would arrive as a jobjectArray instead.
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_getMoreAppExtras(JNIEnv*, jclass, jintArray);
// No argument carries the result: which of the two Internet functions gets called is the answer.
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_InternetFalseCallback(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_InternetTrueCallback(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_SignInSuccessfully(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_SignOutSuccessfully(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_quorvane_lattice_jni_AndroidJNI_ScaleMyView(JNIEnv*, jclass, jstring);
}
