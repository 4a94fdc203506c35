package org.wrenly.check;

import java.util.ArrayList;
import java.util.List;

// What the game called on the Java side, one line per call: "Class.method(signature) args".
public final class CallLog {
    private static final List<String> lines = new ArrayList<>();

    private CallLog() {}

    public static synchronized void add(String line) {
        lines.add(line);
    }

    // Every line since the last take, joined by newlines; the log is then empty.
    public static synchronized String take() {
        String all = String.join("\n", lines);
        lines.clear();
        return all;
    }
}
