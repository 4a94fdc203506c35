package org.lattice.lib;

import org.wrenly.check.CallLog;

public final class QIVActivity {
    private QIVActivity() {}

    public static void showInterstitialAd() { CallLog.add("QIVActivity.showInterstitialAd()V"); }
    public static void isInternetAvailable() { CallLog.add("QIVActivity.isInternetAvailable()V"); }
}
