package com.kelmir.ludo;

import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Finds the four-digit login code in the text of the service's SMS: the first four digits that
 * stand alone, so neither part of a longer number (a phone number) nor digits inside the app
 * hash the SMS Retriever appends ("FA+9qCX1234") are taken for it.
 */
final class SmsCodes {
    private static final Pattern CODE = Pattern.compile("(?<![\\p{Alnum}+/])(\\d{4})(?![\\p{Alnum}+/])");

    private SmsCodes() {}

    /** The code, or null when the message holds none. */
    static String find(String message) {
        if (message == null) return null;
        Matcher match = CODE.matcher(message);
        return match.find() ? match.group(1) : null;
    }
}
