package org.lattice.cpp;

import org.wrenly.check.CallLog;

public final class MediaManager {
    private MediaManager() {}

    public static float getTotalDuration(String file) {
        CallLog.add("MediaManager.getTotalDuration(Ljava/lang/String;)F " + file);
        return 2.5f;
    }
}
