package com.kelmir.ludo;

/** A flat JSON object written by hand, so the host's answers need no JSON library. */
final class JsonText {
    private final StringBuilder out = new StringBuilder("{");

    JsonText put(String key, String value) {
        return key(key).string(value);
    }

    JsonText put(String key, boolean value) {
        key(key).out.append(value);
        return this;
    }

    JsonText put(String key, double value) {
        key(key).out.append(Double.isFinite(value) ? Double.toString(value) : "0");
        return this;
    }

    @Override
    public String toString() {
        return out + "}";
    }

    private JsonText key(String key) {
        if (out.length() > 1) out.append(',');
        return string(key).colon();
    }

    private JsonText colon() {
        out.append(':');
        return this;
    }

    private JsonText string(String text) {
        if (text == null) {
            out.append("null");
            return this;
        }
        out.append('"');
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\n': out.append("\\n"); break;
                case '\r': out.append("\\r"); break;
                case '\t': out.append("\\t"); break;
                default:
                    if (c < 0x20) out.append(String.format("\\u%04x", (int) c));
                    else out.append(c);
            }
        }
        out.append('"');
        return this;
    }
}
