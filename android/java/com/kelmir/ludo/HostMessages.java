package com.kelmir.ludo;

/**
 * The host's answers to the client: each message is addressed by method name to a named scene
 * object and carries one text argument (usually JSON). Implemented in the client's native
 * library, which queues the message for the game's main thread, so it may be called from any
 * thread and returns at once.
 */
public final class HostMessages {
    /** The scene object that carries the client's host bridge. */
    public static final String BRIDGE = "NativePlatformCommunicator";

    private HostMessages() {}

    public static native void send(String objectName, String method, String argument);

    /** Sends to the client's host bridge. */
    public static void toBridge(String method, String argument) {
        send(BRIDGE, method, argument);
    }
}
