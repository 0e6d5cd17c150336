package com.kelmir.ludo;

import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** Finds the four-digit login code in the text of the service's SMS. */
final class SmsCodes {
    // Four digits standing alone: not part of a longer number such as an amount or a phone number.
    private static final Pattern CODE = Pattern.compile("(?<!\\d)(\\d{4})(?!\\d)");

    private SmsCodes() {}

    /** The code, or null when the message holds none. */
    static String find(String message) {
        if (message == null) return null;
        Matcher match = CODE.matcher(message);
        return match.find() ? match.group(1) : null;
    }
}
