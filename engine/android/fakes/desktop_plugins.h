#pragma once
// Every plug-in fake a desktop run answers with. The app calls RegisterDesktopPlugins once at
// start when it runs on the desktop, so the scripts meet the same plug-ins as on a phone.
namespace engine::fakes {

void RegisterDesktopPlugins();

}  // namespace engine::fakes
