// AndroidHost: the host channel on a phone, over JNI. Host calls go by method name to the host
// activity (com.kelmir.ludo.LudoActivity, see JniCall for the Java argument types); the
// activity answers through the static native com.kelmir.ludo.HostMessages.send(object, method,
// argument), which JavaHostMessages registers and which queues the message for the main thread.
// System services ("vibrator") are the activity's getSystemService(name), called by method
// name the same way. Pages open in the activity's OpenURL(String); there is no embedded web
// view (CreateWebView gives null).
// Ownership: the composition root keeps it for the whole run and makes it current.
// Thread safety: Call/GetSystemService/OpenURL on the main thread (the SDL thread on a phone);
// the JNI env is taken per call for the calling thread, never cached across threads.
#pragma once

#include <jni.h>

#include <map>
#include <memory>
#include <string>

#include "android/jni/java_object.h"
#include "client/host/host_channel.h"

namespace Kelmir::Android {

class AndroidHost : public Native::HostChannel {
public:
    // `activity` may be a local reference of the calling thread; the host keeps a global one.
    AndroidHost(JavaVM* vm, jobject activity);

    void Call(std::string_view method, const Native::HostArguments& args) override;
    Native::HostService* GetSystemService(std::string_view name) override;
    void OpenURL(const std::string& url) override;
    std::unique_ptr<Native::HostWebView> CreateWebView() override;

private:
    JavaVM* vm;
    JavaObject activity;
    // Looked up once each; a name the device has no service for is remembered as null.
    std::map<std::string, std::unique_ptr<JavaObject>, std::less<>> services;
};

}  // namespace Kelmir::Android
