package org.lattice.lib;

import org.wrenly.check.CallLog;

public final class LatticeActivity {
    private LatticeActivity() {}

    public static void showInterstitialAd() { CallLog.add("LatticeActivity.showInterstitialAd()V"); }
}
