#pragma once
// Script surface of content/web (bindings.cpp): one registrar per type; boot/registrars.cpp runs
// them.
namespace script {
class Env;
}

namespace vorne {

void RegisterBriselWebRequest(script::Env& env);  // Native.BriselWebRequest
void RegisterOneShotRequest(script::Env& env);    // Native.OneShotRequest
void RegisterHttpInfo(script::Env& env);          // Native.HttpInfo
void RegisterSimpleHttp(script::Env& env);        // Native.SimpleHttp
void RegisterDownLoadUtil(script::Env& env);      // Native.DownLoadUtil
void RegisterResourceManager(script::Env& env);   // Native.ResourceManager

}  // namespace vorne
