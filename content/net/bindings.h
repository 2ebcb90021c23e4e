#pragma once
// Script surface of content/net (bindings.cpp): one registrar per type; boot/registrars.cpp runs
// them.
namespace script {
class Env;
}

namespace vorne {

void RegisterConnector(script::Env& env);   // Native.Connector, with Native.Connector.SocketState
void RegisterByteBuffer(script::Env& env);  // Native.ByteBuffer

}  // namespace vorne
