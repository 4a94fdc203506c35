package com.quorvane.lattice.jni;

import org.wrenly.check.CallLog;

// The Java half of the bridge: the two methods the game calls, the native methods the game
// exports, and drivers that call those natives the way the app would.
public final class AndroidJNI {
    static {
        // The test program links the game in and declares itself a built-in library of this name,
        // so the natives below resolve against the program's own exported symbols.
        System.loadLibrary("wrenlygame");
    }

    private AndroidJNI() {}

    public static void rateThisApp() { CallLog.add("AndroidJNI.rateThisApp()V"); }
    public static void taskbarRemoveCallback() { CallLog.add("AndroidJNI.taskbarRemoveCallback()V"); }

    public static native boolean isSoundFIleExist(String path);
    public static native void getMorePath(String path);
    public static native void isMoreAppShowFromService(boolean show);
    public static native void isshowFullAdAtLevelScreenFromService(boolean show);
    public static native void FullAdClosedCallback(boolean closed);
    public static native void PauseView();
    public static native void ResumeView();
    public static native void getMoreAppImgPath(String[] pictures, String[] links);
    public static native void getMoreAppBtnImgPath(String[] pictures, String[] links);
    public static native void getMoreAppExtras(int[] extras);
    public static native void InternetFalseCallback();
    public static native void InternetTrueCallback();
    public static native void SignInSuccessfully();
    public static native void SignOutSuccessfully();
    public static native void ScaleMyView(String text);

    // Full values: strings, arrays with entries, flags set.
    public static String driveWithValues(String existingFile) {
        StringBuilder answers = new StringBuilder();
        answers.append(isSoundFIleExist(existingFile)).append(' ');
        answers.append(isSoundFIleExist("no such file.mp3"));
        getMorePath("/data/more/button.png");
        isMoreAppShowFromService(true);
        isshowFullAdAtLevelScreenFromService(true);
        FullAdClosedCallback(true);
        getMoreAppImgPath(new String[] {"a.png", "b.png"}, new String[] {"https://a.example", "https://b.example"});
        getMoreAppBtnImgPath(new String[] {"btn1.png", "btn2.png"}, new String[] {"https://one.example", "https://two.example"});
        getMoreAppBtnImgPath(new String[] {"btn3.png"}, new String[] {"https://three.example"});
        getMoreAppExtras(new int[] {7, 8, 9, 10});
        InternetFalseCallback();
        InternetTrueCallback();
        SignInSuccessfully();
        SignOutSuccessfully();
        ScaleMyView("  42px");
        return answers.toString();
    }

    // Empty arrays and strings.
    public static void driveWithEmpties() {
        getMorePath("");
        getMoreAppImgPath(new String[] {}, new String[] {});
        getMoreAppBtnImgPath(new String[] {}, new String[] {});
        getMoreAppExtras(new int[] {5});
        ScaleMyView("abc");
    }

    // Nulls everywhere Java can pass one, null elements included.
    public static String driveWithNulls() {
        String answer = String.valueOf(isSoundFIleExist(null));
        getMorePath(null);
        getMoreAppImgPath(null, null);
        getMoreAppBtnImgPath(new String[] {null, "kept.png"}, null);
        getMoreAppExtras(null);
        ScaleMyView(null);
        return answer;
    }

    // The app's calls come from a thread of its own.
    public static void driveFromAnotherThread() throws InterruptedException {
        Thread t = new Thread(() -> {
            getMorePath("/data/from/thread.png");
            PauseView();
            ResumeView();
            ScaleMyView("99999999999999999999");
        });
        t.start();
        t.join();
    }
}
