#pragma once
// Script surface of platform/channel (bindings.cpp): one registrar per type; boot/registrars.cpp
// runs them.
namespace script {
class Env;
}

namespace vorne {

void RegisterChannelManager(script::Env& env);      // Native.GameChannel.ChannelManager
void RegisterBaseChannel(script::Env& env);         // Native.GameChannel.BaseChannel
void RegisterDevChannel(script::Env& env);          // Native.GameChannel.DevChannel
void RegisterTestEnChannel(script::Env& env);       // Native.GameChannel.TestEnChannel
void RegisterTestChannel(script::Env& env);         // Native.GameChannel.TestChannel
void RegisterTobrelChannel(script::Env& env);       // Native.GameChannel.TobrelChannel
void RegisterChannelType(script::Env& env);         // Native.GameChannel.ChannelType
void RegisterAndroidSDKListener(script::Env& env);  // Native.GameChannel.AndroidSDKListener
void RegisterAndroidSDKHelper(script::Env& env);    // Native.GameChannel.AndroidSDKHelper
void RegisterChannelInfo(script::Env& env);         // Native.ChannelInfo

}  // namespace vorne
