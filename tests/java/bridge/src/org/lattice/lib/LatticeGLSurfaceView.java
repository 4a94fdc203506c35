package org.lattice.lib;

import org.wrenly.check.CallLog;

public final class LatticeGLSurfaceView {
    private LatticeGLSurfaceView() {}

    public static void multitouchon() { CallLog.add("LatticeGLSurfaceView.multitouchon()V"); }
    public static void multitouchoff() { CallLog.add("LatticeGLSurfaceView.multitouchoff()V"); }
}
