package org.lattice.cpp;

import org.wrenly.check.CallLog;

public final class AppActivity {
    // What CheckInstalledAppVersion answers; the test sets it through JNI.
    public static boolean newerVersion = false;

    private AppActivity() {}

    private static void log(String call) {
        CallLog.add("AppActivity." + call);
    }

    public static void mainScreenTrue() { log("mainScreenTrue()V"); }
    public static void mainScreenFalse() { log("mainScreenFalse()V"); }
    public static void hideMore() { log("hideMore()V"); }
    public static void showMore() { log("showMore()V"); }
    public static void adshow() { log("adshow()V"); }
    public static void adhide() { log("adhide()V"); }
    public static boolean CheckInstalledAppVersion() {
        log("CheckInstalledAppVersion()Z");
        return newerVersion;
    }
    public static void MoreAppBTNOnClickListenerF() { log("MoreAppBTNOnClickListenerF()V"); }
    public static void getInstance() { log("getInstance()V"); }
    public static void signin() { log("signin()V"); }
    public static void signout() { log("signout()V"); }
    public static void submitScore(String board, int score) {
        log("submitScore(Ljava/lang/String;I)V " + board + " " + score);
    }
    public static void showLeaderboard(String board) {
        log("showLeaderboard(Ljava/lang/String;)V " + board);
    }
}
