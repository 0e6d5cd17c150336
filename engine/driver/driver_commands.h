// DriverCommands: the automation driver's command set, run on the main thread between frames.
// Each command is one JSON object with "cmd"; each answer one JSON object with "ok" and, on
// failure, "error". Objects are addressed by "path" ("Scene/Root/Child", or "Root/Child" in any
// scene), by "ref" ("LoginPage.mobileNumber", with "index" for list fields) or by "handler"
// (the button whose click listener was registered under that name); a ref may go on through the
// component a field names ("GameplayScreen._selfPlayer.profilePic"), "index" then being the last
// field's; "within" (a path) keeps a ref or handler to the objects under it.
//   tree                      scenes with their objects (name, active, components, children)
//   find      <target>        {"found", "path", "active", "rect", "screen"} (rect: [x, y, w, h] in
//                             canvas units; screen: [x, y], where the main camera shows a world
//                             object); with a ref and "all": true, "matches": every object it
//                             names ("path", "active") and its holder ("owner")
//   text      <target>        the label's text (an input's text, else the first label below it)
//   active    <target>        active in the hierarchy (and "activeSelf")
//   focused   <target>        whether the input has focus
//   interactable <target>     the Selectable's state
//   tap       <target>        press and release at its centre through the event system
//   type      <target> text   focus the input (a tap), then type; "clear": true empties it first
//   toggle    <target>        a tap on the toggle; answers "isOn"
//   key       key             "back"/"escape" (the back key), "backspace", "return"
//   keyboard  height          the on-screen keyboard's height in screen pixels the host reports
//                             (absent: unchanged); answers "visible" and "height"
//   drag      <target>|from dx dy frames   press, move over N frames (each stepped), release
//   step      frames delta    manual clock only
//   wait      seconds         frames until the time has passed (real or manual clock)
//   screenshot path           a PNG of the current frame, inside the screenshot directory
//   log                       the log lines since the last call, with levels
//   network   on              forces the device's reachability (false/true), or "auto"
//   played    <target>        a clip player's history; state: an animator's current state
//   resize    width height    the window (screen points) or headless canvas (pixels); answers "canvas"
//   buttons                   "canvas" [w, h] and every shown button and toggle: "path", "handlers",
//                             "rect", "visible" (the part inside its masks) and "reachable" (a tap
//                             at the middle of its visible part on the screen lands on it)
//   picture   <target>        an image's picture: "svg" (its file) or "width", "height" and
//                             "digest" (PixelDigest of a picture in memory)
//   quit
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <string>

namespace Kelmir::Engine {

class AppHost;

class DriverCommands {
public:
    explicit DriverCommands(AppHost& host);
    ~DriverCommands();
    DriverCommands(const DriverCommands&) = delete;
    DriverCommands& operator=(const DriverCommands&) = delete;

    std::string Handle(const std::string& line);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Kelmir::Engine
